#pragma once
// A make-up or play-ahead day: the calendar asked, and the day the caller
// takes made the playing day.
#include <cstdint>

#include "game/screens/calendar_screen.h"

struct Visit;

// The calendar's key: 'Y' when the caller took the day (playDay set, its
// allowance counted, deck reset, record saved), the other answer, or 0 when
// refused before asking.
int16_t take_calendar_day(Visit& visit, CalendarMode mode);
