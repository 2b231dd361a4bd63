/*
 * Asks what to do after a game and hands the key to its handler. Before the question the timer is
 * paused, the record saved and the card faces hidden. The outcome stays in the shared commandKey:
 * No becomes 'Q', while a refused Yes and any Abort leave a blank.
 */
#include "game/play/play_again.h"

#include "doorkit/door.h"
#include "game/play/deck.h"
#include "game/play/game_loop.h"
#include "game/play/game_state.h"
#include "game/play/game_timer.h"
#include "game/play/play_game.h"
#include "game/play/play_screen.h"
#include "game/play/screen_pens.h"
#include "game/records/player_state.h"
#include "game/records/records.h"
#include "game/session/game_config.h"
#include "game/session/session_state.h"

namespace {

constexpr int QUESTION_COLUMN = 15;
constexpr int MAXIMUM_COLUMN = 11;
constexpr int FINISH_COLUMN = 23;
constexpr uint32_t REFUSAL_MS = 2000;
constexpr uint32_t ABORT_REFUSAL_MS = 1000;

void print_question() {
  const char* bg = gameConfig.backgroundColor;
  door_goto(PROMPT_ROW, 1);
  select_line_colour();
  door_clear_to_eol();
  door_goto(PROMPT_ROW, QUESTION_COLUMN);
  // Each colour run takes its background from one %s, so the bg arguments must match the runs in
  // number: nine here, two in the next call.
  door_print(
      "`bright white %s`Play another game [`bright yellow %s`Y`bright white %s`es/`bright "
      "yellow %s`N`bright white %s`o/`bright yellow %s`A`bright white %s`bort/`bright yellow "
      "%s`M`bright white %s`akeup",
      bg, bg, bg, bg, bg, bg, bg, bg, bg);
  door_print("/`bright yellow %s`P`bright white %s`lay Ahead]?", bg, bg);
}

void answer_yes() {
  // Tested before reset_deck, so a refusal leaves the finished deal untouched.
  if (day_games_used_up(playDay)) {
    door_goto(PROMPT_ROW, MAXIMUM_COLUMN);
    door_print("You have played the Maximum amount of Games allowed Today!");
    door_sleep(REFUSAL_MS);
    commandKey = ' ';
    return;
  }
  reset_deck();
  start_new_game();
}

void answer_calendar(CalendarMode mode) {
  // The reverse of answer_yes: today's games must be used up before another day can be picked. A
  // result of 0 from pick_calendar_day starts a game; any other only redraws the play screen.
  if (day_games_used_up(playDay)) {
    if (pick_calendar_day(mode) == 0) {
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

void answer_abort() {
  // With a move left and time remaining, the same game goes on and its hidden cards are drawn
  // again. With the time run out the caller is refused, and with no move left only the key is
  // blanked.
  if (!game.timerExpired && selection.movesLeft == 1) {
    clear_message_line();
    draw_tableau();
    resume_game_timer_when_seen();
  } else if (selection.movesLeft == 1) {
    show_message("Can Not Abort, the Timer Ran Out for Your Game!");
    door_sleep(ABORT_REFUSAL_MS);
  }
  commandKey = ' ';
}

}  // namespace

void ask_play_again() {
  clear_pending_digits();
  pause_game_timer();
  save_player_record();
  hide_card_faces();
  // A cleared tableau has no moves either, so cardsLeft keeps the message from a game that was
  // won.
  if (selection.movesLeft == 0 && deal.cardsLeft > 0) show_message("No More Moves!");
  print_question();
  commandKey = int16_t(door_get_answer("MPYNA"));
  switch (commandKey) {
    case 'Y': answer_yes(); break;
    case 'N': commandKey = 'Q'; break;
    case 'M': answer_calendar(CalendarMode::MakeUp); break;
    case 'P': answer_calendar(CalendarMode::PlayAhead); break;
    case 'A': answer_abort(); break;
    default: break;
  }
}
