#pragma once
// The make-up and play-ahead calendar: the caller takes a day or declines.
#include <cstdint>

#include "doorkit/lines/clock.h"
#include "game/state/game_config.h"
#include "shared/player_record.h"

enum class CalendarMode { MakeUp = 21, PlayAhead = 24 };

// What the calendar came to; the screen changes nothing but the screen.
struct CalendarAnswer {
  // 'Y' when the caller takes the day, the other answer, or 0 when refused
  // before asking.
  int16_t key;
  int day;     // the day offered, 1-based; 0 when none was
  bool dated;  // the screen went past the allowance: today is the record's date
};

// Offers the earliest open day of the month before today (make-up) or after
// it (play ahead), within the day's allowance, as the caller's record and
// the settings have them.
CalendarAnswer pick_calendar_day(CalendarMode mode, const LocalDateTime& today,
                                 const PlayerRecord& record, const GameConfig& settings);
