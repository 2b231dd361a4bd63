// The month's days as the calendar counts them: lengths, names, full and open days (calendar.h).
#include <cstdint>

#include "game/play/calendar.h"

namespace {

// Ten bytes each, as the month names have always been stored.
constexpr char MONTH_NAMES[12][10] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

}  // namespace

int days_in_month(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return year % 4 == 0 ? 29 : 28;
    default:
      return 31;
  }
}

const char* month_name(int month) {
  if (month < 1 || month > 12) return "";
  return MONTH_NAMES[month - 1];
}

bool calendar_day_full(const PlayerRecord& record, int16_t gamesPerDay, int day) {
  // The sum is cut to 16 bits before comparing: 3 games a day plus 2 free makes the day full at 5,
  // while -1 plus 3 wraps from 65538 to 2. The caller must pass a day of at least 1.
  const uint16_t limit = uint16_t(uint16_t(gamesPerDay) + record.freeGamesByDay[day - 1]);
  return record.gamesPlayedByDay[day - 1] >= limit;
}

CalendarMark calendar_mark(const PlayerRecord& record, int16_t gamesPerDay, int day) {
  if (calendar_day_full(record, gamesPerDay, day)) return CalendarMark::Full;
  // Free games count as use: 0 played and 2 free still mark the day partly played.
  const uint16_t used = uint16_t(record.gamesPlayedByDay[day - 1] + record.freeGamesByDay[day - 1]);
  return used == 0 ? CalendarMark::NotPlayed : CalendarMark::PartlyPlayed;
}

int first_open_day(const PlayerRecord& record, int16_t gamesPerDay, int first, int last) {
  // Clamping keeps day - 1 inside the record's arrays. A range left empty skips the loop and
  // returns 0, the same answer as when each day is full.
  if (first < 1) first = 1;
  if (last > DAYS_IN_RECORD) last = DAYS_IN_RECORD;
  for (int day = first; day <= last; ++day) {
    if (!calendar_day_full(record, gamesPerDay, day)) return day;
  }
  return 0;
}
