/*
 * Stops the game's clock, saves the caller's record, hides the cards and then acts on one answer.
 * A new game, today's or a calendar day's, goes through start_new_game, while an abort puts the
 * hidden table back and lets the timer run on. The key returned steers the game loop.
 */
#include "game/session/play_again.h"

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_again_question.h"
#include "game/screens/play_screen.h"
#include "game/session/calendar_day.h"
#include "game/session/game_start.h"
#include "game/session/timer_pause.h"
#include "game/session/visit.h"
#include "game/state/player_state.h"

namespace {

constexpr int MAXIMUM_COLUMN = 11;
constexpr int FINISH_COLUMN = 23;
constexpr uint32_t REFUSAL_MS = 2000;
constexpr uint32_t ABORT_REFUSAL_MS = 1000;
// Goes on with the game loop, which asks again while the game stays over.
constexpr int16_t GO_ON = ' ';

bool day_used_up(const Visit& visit) {
  return day_games_used_up(visit.caller.playerRecord, visit.settings, visit.caller.playDay);
}

// With the day used up no game starts, and GO_ON sends the loop round to ask again.
int16_t answer_yes(Visit& visit) {
  if (day_used_up(visit)) {
    door_goto(PROMPT_ROW, MAXIMUM_COLUMN);
    door_print("You have played the Maximum amount of Games allowed Today!");
    door_sleep(REFUSAL_MS);
    return GO_ON;
  }
  reset_deck(visit.table.deal);
  start_new_game(visit);
  return 'Y';
}

// The reverse of answer_yes: another day is offered only when the current playDay is used up. If
// no day is taken, the play screen is drawn again.
void answer_calendar(Visit& visit, CalendarMode mode) {
  if (day_used_up(visit)) {
    if (take_calendar_day(visit, mode) == 'Y') {
      start_new_game(visit);
    } else {
      draw_play_screen(play_view(visit));
    }
    return;
  }
  // Written on whatever row the cursor stands on after the question, which is cleared from column
  // 1 first.
  const int row = door_cursor_row();
  door_goto(row, 1);
  door_clear_to_eol();
  door_goto(row, FINISH_COLUMN);
  door_print("Please Finish Today's Games First!");
  door_sleep(REFUSAL_MS);
}

// Takes back the wish to quit. The game goes on only if its time has not run out and movesLeft is
// still 1, the value start_game gives it; with no moves left, nothing is shown and the question
// simply returns.
int16_t answer_abort(Visit& visit) {
  GameState& game = visit.table.game;
  const SelectionState& selection = visit.table.selection;
  if (!game.timerExpired && selection.movesLeft == 1) {
    clear_message_line(visit_colours(visit));
    draw_tableau(play_view(visit));
    resume_game_timer_when_seen(game);
  } else if (selection.movesLeft == 1) {
    show_message(visit_colours(visit), "Can Not Abort, the Timer Ran Out for Your Game!");
    door_sleep(ABORT_REFUSAL_MS);
  }
  return GO_ON;
}

}  // namespace

int16_t ask_play_again(Visit& visit) {
  TableState& table = visit.table;
  const ScreenColours colours = visit_colours(visit);
  clear_pending_digits(table.game);
  // Time spent on the question is not charged to the game, which answer_abort may still resume.
  pause_game_timer(table.game);
  save_player_record(visit.caller);
  hide_card_faces(table, colours);
  if (table.selection.movesLeft == 0 && table.deal.cardsLeft > 0)
    show_message(colours, "No More Moves!");
  const int16_t answer = ask_play_again_question(colours);
  switch (answer) {
    case 'Y':
      return answer_yes(visit);
    case 'N':
      // N becomes Q, the key that ends the games.
      return 'Q';
    case 'M':
      answer_calendar(visit, CalendarMode::MakeUp);
      return answer;
    case 'P':
      answer_calendar(visit, CalendarMode::PlayAhead);
      return answer;
    case 'A':
      return answer_abort(visit);
    default:
      return answer;
  }
}
