/*
 * Runs the calendar and, on a Y, makes the chosen day the playing day in the caller's state, with
 * the allowance counted, the deck reset and the record saved in that order.
 */
#include "game/session/calendar_day.h"

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/session/visit.h"

namespace {

void take_day(Visit& visit, CalendarMode mode, int day) {
  CallerState& caller = visit.caller;
  // Calendar days count from 1 and playDay from 0, so day 15 is kept as 14.
  caller.playDay = day - 1;
  if (mode == CalendarMode::MakeUp) {
    ++caller.playerRecord.makeUpDaysUsedToday;
  } else {
    ++caller.playerRecord.playAheadDaysUsedToday;
  }
  reset_deck(visit.table.deal);
  // The choice and its count reach the disk before the game starts.
  save_player_record(caller);
  door_print("`bright white %s`", visit_colours(visit).background);
}

}  // namespace

int16_t take_calendar_day(Visit& visit, CalendarMode mode) {
  const LocalDateTime today = door_clock().local_time();
  const CalendarAnswer answer =
      pick_calendar_day(mode, today, visit.caller.playerRecord, visit.settings);
  // The date is taken over whatever key was pressed, as long as the answer is dated.
  if (answer.dated) visit.caller.recordDate = today;
  if (answer.key == 'Y') take_day(visit, mode, answer.day);
  return answer.key;
}
