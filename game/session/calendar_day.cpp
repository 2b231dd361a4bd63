#include "game/session/calendar_day.h"

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"

namespace {

void take_day(CalendarMode mode, int day) {
  playDay = day - 1;
  if (mode == CalendarMode::MakeUp) {
    ++playerRecord.makeUpDaysUsedToday;
  } else {
    ++playerRecord.playAheadDaysUsedToday;
  }
  reset_deck(deal);
  // The choice and its count reach the disk before the game starts.
  save_player_record();
  door_print("`bright white %s`", sessionColours.backgroundColor);
}

}  // namespace

int16_t take_calendar_day(CalendarMode mode) {
  const LocalDateTime today = door_clock().local_time();
  const CalendarAnswer answer = pick_calendar_day(mode, today);
  if (answer.dated) recordDate = today;
  if (answer.key == 'Y') take_day(mode, answer.day);
  return answer.key;
}
