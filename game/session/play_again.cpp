#include "game/session/play_again.h"

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_again_question.h"
#include "game/screens/play_screen.h"
#include "game/session/calendar_day.h"
#include "game/session/game_start.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

namespace {

constexpr int MAXIMUM_COLUMN = 11;
constexpr int FINISH_COLUMN = 23;
constexpr uint32_t REFUSAL_MS = 2000;
constexpr uint32_t ABORT_REFUSAL_MS = 1000;
// Goes on with the game loop, which asks again while the game stays over.
constexpr int16_t GO_ON = ' ';

int16_t answer_yes() {
  if (day_games_used_up(playDay)) {
    door_goto(PROMPT_ROW, MAXIMUM_COLUMN);
    door_print("You have played the Maximum amount of Games allowed Today!");
    door_sleep(REFUSAL_MS);
    return GO_ON;
  }
  reset_deck(deal);
  start_new_game();
  return 'Y';
}

void answer_calendar(CalendarMode mode) {
  if (day_games_used_up(playDay)) {
    if (take_calendar_day(mode) == 'Y') {
      start_new_game();
    } else {
      draw_play_screen();
    }
    return;
  }
  const int row = door_cursor_row();
  door_goto(row, 1);
  door_clear_to_eol();
  door_goto(row, FINISH_COLUMN);
  door_print("Please Finish Today's Games First!");
  door_sleep(REFUSAL_MS);
}

int16_t answer_abort() {
  if (!game.timerExpired && selection.movesLeft == 1) {
    clear_message_line();
    draw_tableau();
    resume_game_timer_when_seen();
  } else if (selection.movesLeft == 1) {
    show_message("Can Not Abort, the Timer Ran Out for Your Game!");
    door_sleep(ABORT_REFUSAL_MS);
  }
  return GO_ON;
}

}  // namespace

int16_t ask_play_again() {
  clear_pending_digits();
  pause_game_timer();
  save_player_record();
  hide_card_faces();
  if (selection.movesLeft == 0 && deal.cardsLeft > 0) show_message("No More Moves!");
  const int16_t answer = ask_play_again_question();
  switch (answer) {
    case 'Y':
      return answer_yes();
    case 'N':
      return 'Q';
    case 'M':
      answer_calendar(CalendarMode::MakeUp);
      return answer;
    case 'P':
      answer_calendar(CalendarMode::PlayAhead);
      return answer;
    case 'A':
      return answer_abort();
    default:
      return answer;
  }
}
