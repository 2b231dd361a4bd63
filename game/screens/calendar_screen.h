#pragma once
// The make-up and play-ahead calendar: the caller takes a day or declines.
#include <cstdint>

enum class CalendarMode { MakeUp = 21, PlayAhead = 24 };
// The key the screen ended on: 'Y' when the caller took the day (playDay set,
// deck reset, record saved), the other answer, or 0 when refused before asking.
int16_t pick_calendar_day(CalendarMode mode);
