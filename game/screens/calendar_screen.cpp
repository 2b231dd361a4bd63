// The make-up and play-ahead calendar: offers the earliest open day of the
// month in the asked direction and returns the caller's answer.
#include "game/screens/calendar_screen.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/play/calendar.h"

namespace {

constexpr int TITLE_WIDTH = 42;
constexpr uint32_t REFUSAL_MS = 2000;

// The enum value doubles as the length of the title's fixed text: "Make Up Calendar for " has 21
// characters, "Play Ahead Calendar for " has 24. Rewording a title in print_title means changing
// its value too.
int mode_length(CalendarMode mode) { return int(mode); }

bool is_make_up(CalendarMode mode) { return mode == CalendarMode::MakeUp; }

// A refusal before the question: no key was asked for.
void refuse(int row, int column, const char* text) {
  door_goto(row, column);
  door_print("%s", text);
  // pick_calendar_day returns right after a refusal, so the pause is what keeps the message
  // readable.
  door_sleep(REFUSAL_MS);
}

// Reaching the allowance is enough: with 3 days allowed and 3 used the answer is true, and an
// allowance of 0 refuses from the start.
bool allowance_used(CalendarMode mode, const PlayerRecord& record, const GameConfig& settings) {
  if (is_make_up(mode)) return record.makeUpDaysUsedToday >= settings.makeUpDays;
  return record.playAheadDaysUsedToday >= settings.playAheadDays;
}

void refuse_allowance(CalendarMode mode) {
  if (is_make_up(mode)) {
    refuse(12, 13, "`bright white black`You are NOT allowed anymore make-up days today, Sorry!");
  }
  refuse(12, 12, "`bright white black`You are NOT allowed anymore play ahead days today, Sorry!");
}

// Play ahead searches from tomorrow; on the 31st that asks for 32 to 31, an empty stretch. A
// result of 0 means there is no day to offer.
int offered_day(CalendarMode mode, const LocalDateTime& today, const PlayerRecord& record,
                int16_t gamesPerDay) {
  if (is_make_up(mode)) return first_open_day(record, gamesPerDay, 1, today.day);
  return first_open_day(record, gamesPerDay, today.day + 1, days_in_month(today.year, today.month));
}

void refuse_no_day(CalendarMode mode) {
  if (is_make_up(mode)) {
    refuse(12, 26, "`bright white black`You have NO Days to Make Up!");
  } else {
    refuse(12, 25, "`bright white black`You have NO Days to Play Ahead!");
  }
}

void print_title(CalendarMode mode, const char* month) {
  // Splits the blanks around the title so that the bar fills 42 columns. Play ahead in May leaves
  // 42 - 24 - 3 = 15: 7 go right and the odd one goes left, making 8.
  const int free = TITLE_WIDTH - mode_length(mode) - int(std::strlen(month));
  const int right = free / 2;
  const int left = free - right;
  door_goto(4, 20);
  if (is_make_up(mode)) {
    door_print("`bright white white`%*sMake Up Calendar for %s%*s", left, "", month, right, "");
  } else {
    door_print("`bright white white`%*sPlay Ahead Calendar for %s%*s", left, "", month, right, "");
  }
}

const char* mark_text(CalendarMark mark) {
  switch (mark) {
    case CalendarMark::Full:
      return "`black white`O";
    case CalendarMark::NotPlayed:
      return "`bright yellow white`X";
    case CalendarMark::PartlyPlayed:
      return "`bright cyan white`P";
  }
  // A day with another mark prints nothing and keeps what the calendar screen shows there.
  return "";
}

void print_marks(const LocalDateTime& today, const PlayerRecord& record, int16_t gamesPerDay) {
  const int days = days_in_month(today.year, today.month);
  for (int day = 1; day <= days; ++day) {
    // Ten days to a row, 4 rows and 7 columns apart: day 23 lands on row 16, column 23.
    door_goto(8 + 4 * ((day - 1) / 10), 9 + 7 * ((day - 1) % 10));
    door_print("%s", mark_text(calendar_mark(record, gamesPerDay, day)));
    // Follows the mark at the cursor, or takes the mark's own place when the day has none.
    if (day == today.day) door_print("`blue white`T");
  }
}

void ask(const LocalDateTime& today, int day, bool calendar_shown) {
  const char* month = month_name(today.month);
  if (calendar_shown) {
    door_goto(19, 15);
    door_print("`bright white white`Do you want to play %s %d, %d [y/n]?", month, day, today.year);
  } else {
    door_goto(12, 16);
    door_print("`bright white black`Do you want to play %s %d, %d [y/n]? ", month, day, today.year);
  }
}

}  // namespace

CalendarAnswer pick_calendar_day(CalendarMode mode, const LocalDateTime& today,
                                 const PlayerRecord& record, const GameConfig& settings) {
  door_print("`bright white black`");
  door_clear_screen();
  if (allowance_used(mode, record, settings)) {
    refuse_allowance(mode);
    return {0, 0, false};
  }
  const int day = offered_day(mode, today, record, settings.gamesPerDay);
  if (day == 0) {
    refuse_no_day(mode);
    return {0, 0, true};
  }
  // Off while the screen file and the question are drawn; the refusals above return before this,
  // so they have nothing to switch back.
  door_info().page_pausing = 0;
  const bool shown = door_show_screen_file("CALENDAR") != 0;
  if (shown) {
    print_title(mode, month_name(today.month));
    print_marks(today, record, settings.gamesPerDay);
  }
  // Without the screen file the same question is asked alone on the cleared screen.
  ask(today, day, shown);
  door_info().page_pausing = 1;
  return {int16_t(uint8_t(door_get_answer("YN"))), day, true};
}
