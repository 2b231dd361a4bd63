#pragma once
// The month as the make-up and play-ahead calendar sees it.
#include <cstdint>

#include "shared/player_record.h"

// 28 to 31; February has 29 days in every year divisible by 4.
int days_in_month(int year, int month);

// English month name, month 1-12.
const char* month_name(int month);

enum class CalendarMark : uint8_t { Full, NotPlayed, PartlyPlayed };

// A day (1-based) is full when its games reach GAMESPERDAY plus its free
// games, counted in 16-bit unsigned arithmetic.
bool calendar_day_full(const PlayerRecord& record, int16_t gamesPerDay, int day);
CalendarMark calendar_mark(const PlayerRecord& record, int16_t gamesPerDay, int day);

// The earliest day from first to last (1-based, inclusive) that is not full;
// 0 when every one is.
int first_open_day(const PlayerRecord& record, int16_t gamesPerDay, int first, int last);
