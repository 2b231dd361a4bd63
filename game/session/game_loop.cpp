/*
 * Runs the play screen one key at a time. Each pass writes the prompt, obtains a key or a Q that
 * stands for the end of the game, and acts on it; digits gather in pairs until they name a card
 * position. Leaving goes through the play-again question, whose answer replaces the key and
 * decides whether the loop ends. Commands that cover the play screen run with the timer paused and
 * have the screen redrawn afterwards.
 */
#include "game/session/game_loop.h"

#include <cstdio>
#include <cstring>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/screens/score_list_screens.h"
#include "game/screens/screen_pens.h"
#include "game/session/card_picks.h"
#include "game/session/colour_change.h"
#include "game/session/door_session.h"
#include "game/session/game_end.h"
#include "game/session/game_start.h"
#include "game/session/play_again.h"
#include "game/session/sysop_page.h"
#include "game/session/timer_pause.h"
#include "game/session/visit.h"

namespace {

constexpr int16_t BACKSPACE = 8;
// Many terminals send DEL for their backspace key.
constexpr int16_t DELETE = 127;

bool loop_ends(int16_t key) { return key == 'Q' || key == 'G'; }

// The first two rules end a game once; afterwards every pass asks the question.
int16_t next_command(Visit& visit) {
  const DealState& deal = visit.table.deal;
  const SelectionState& selection = visit.table.selection;
  GameState& game = visit.table.game;
  // Cards remain but no move does. The Q is returned on every such pass, while the guard keeps the
  // score from being halved and recorded again.
  if (selection.movesLeft == 0 && deal.cardsLeft > 0) {
    pause_game_timer(game);
    if (!game.gameEndScored) {
      score_game_end(visit);
      record_single_game(visit.caller.playerRecord, game.gameScore);
    }
    return 'Q';
  }
  // The board is cleared or the time is up. The bonus or halving comes first, because the free
  // game and the recorded score both use its result.
  if ((deal.cardsLeft <= 0 || game.timerExpired) && !game.gameEndScored) {
    pause_game_timer(game);
    score_game_end(visit);
    award_free_game(visit);
    record_single_game(visit.caller.playerRecord, game.gameScore);
    return 'Q';
  }
  if (selection.movesLeft == 0 || game.gameEndScored) return 'Q';
  const PolledKey polled =
      read_command_key(visit.timerField, game, visit.settings.secondsPerGame, visit_colours(visit));
  game.secondsLeft = polled.secondsLeft;
  // The timer running out is only noted here: this pass still acts on the key, and the next one
  // ends the game.
  if (polled.ranOut) game.timerExpired = 1;
  return polled.key;
}

void erase_digit(GameState& game, ScreenColours colours) {
  if (game.pendingCount == 0) return;
  // Steps back, prints a blank over the digit and steps back again. The yellow selected here also
  // colours the next digit's echo.
  door_print("\b`bright yellow %s` \b", colours.background);
  game.pendingDigits[--game.pendingCount] = '\0';
}

void take_digit(Visit& visit, char digit) {
  GameState& game = visit.table.game;
  if (game.pendingCount >= 2) return;
  game.pendingDigits[game.pendingCount++] = digit;
  game.pendingDigits[game.pendingCount] = '\0';
  // No markup: the echo takes the colour selected last.
  door_print("%c", digit);
  if (game.pendingCount < 2) return;
  // Both digits are needed, so position 7 is typed 07. With 16 positions, 16 is passed on, while
  // 00 and 17 get the message.
  const int position = (game.pendingDigits[0] - '0') * 10 + (game.pendingDigits[1] - '0');
  if (position > TABLEAU_SIZE || position < 1) {
    show_message(visit_colours(visit), "Number Entered is Out of Range!");
  } else {
    select_card(visit, position);
  }
  // Cleared after a refused number as well, so the next digit starts a new one.
  clear_pending_digits(game);
}

void page_from_game(Visit& visit) {
  door_print("`bright white black`");
  page_sysop_and_log();
  door_print("`bright white %s`", visit_colours(visit).background);
}

// A command that leaves the play screen: the timer stops while it runs.
void run_paused(Visit& visit, void (*command)(Visit&)) {
  pause_game_timer(visit.table.game);
  // A half-typed number is dropped, since the redrawn screen would no longer show its digit.
  clear_pending_digits(visit.table.game);
  command(visit);
  draw_play_screen(play_view(visit));
  resume_game_timer_when_seen(visit.table.game);
}

// Acts on one key; returns it, or the play-again answer that replaced it.
int16_t act_on_game_key(Visit& visit, int16_t key) {
  switch (key) {
    case BACKSPACE:
    case DELETE:
      erase_digit(visit.table.game, visit_colours(visit));
      return key;
    case 'C':
      run_paused(visit, change_colours);
      return key;
    case 'D':
      run_paused(visit, [](Visit& v) { show_help_screen(visit_colours(v)); });
      return key;
    case 'P':
      run_paused(visit, page_from_game);
      return key;
    case 'R':
      // An empty command: the redraw that run_paused does afterwards is all that R needs.
      run_paused(visit, [](Visit&) {});
      return key;
    case 'V':
      run_paused(visit, [](Visit& v) {
        // Saved first, because the lists are read from files and would otherwise lack the points
        // won since the last save.
        save_player_record(v.caller);
        show_score_lists();
      });
      return key;
    case 'T':
      throw_away_selection(visit, true);
      return key;
    case 'Q':
    case 'G':
      // The answer takes the key's place, so play_games stops only if the answer itself is Q or G.
      return ask_play_again(visit);
    default:
      break;
  }
  if (key >= '0' && key <= '9') take_digit(visit, char(key));
  return key;
}

// One key's round; returns what act_on_game_key made of it.
int16_t play_pass(Visit& visit) {
  // Skipped while a digit is waiting, because rewriting the line would wipe its echo.
  if (visit.table.game.pendingCount == 0) write_prompt_line(visit_colours(visit));
  const int16_t key = next_command(visit);
  // Cleared only after a key has arrived, so a message from the previous pass stays readable until
  // then, and before the key is acted on, so a new message is not wiped.
  clear_message_line(visit_colours(visit));
  return act_on_game_key(visit, key);
}

}  // namespace

void write_prompt_line(ScreenColours colours) {
  door_goto(PROMPT_ROW, 1);
  select_line_colour(colours);
  door_clear_to_eol();
  char text[80];
  // Four blanks and two backspaces leave the cursor two columns behind the colon, where the digits
  // are echoed.
  std::snprintf(text, sizeof text, "Enter Card Number (%d minutes left):    \b\b",
                int(door_info().minutes_left));
  const int length = int(std::strlen(text));
  // Centres the text around column 40. With 30 minutes left the length is 42, backspaces included,
  // so the line starts at column 40 - 22 = 18.
  door_goto(PROMPT_ROW, 40 - (length + 2) / 2);
  door_print("`bright yellow %s`%s", colours.background, text);
}

// Returns Q or G, the only keys that end the loop.
int16_t play_games(Visit& visit) {
  start_new_game(visit);
  clear_pending_digits(visit.table.game);
  int16_t key = 0;
  do {
    key = play_pass(visit);
  } while (!loop_ends(key));
  return key;
}
