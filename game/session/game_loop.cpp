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
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"

namespace {

constexpr int16_t BACKSPACE = 8;
// Many terminals send DEL for their backspace key.
constexpr int16_t DELETE = 127;

bool loop_ends(int16_t key) { return key == 'Q' || key == 'G'; }

// The first two rules end a game once; afterwards every pass asks the question.
int16_t next_command(TimerField& timer) {
  if (selection.movesLeft == 0 && deal.cardsLeft > 0) {
    pause_game_timer();
    if (!game.gameEndScored) {
      score_game_end();
      record_single_game();
    }
    return 'Q';
  }
  if ((deal.cardsLeft <= 0 || game.timerExpired) && !game.gameEndScored) {
    pause_game_timer();
    score_game_end();
    award_free_game();
    record_single_game();
    return 'Q';
  }
  if (selection.movesLeft == 0 || game.gameEndScored) return 'Q';
  return read_command_key(timer);
}

void erase_digit() {
  if (game.pendingCount == 0) return;
  door_print("\b`bright yellow %s` \b", sessionColours.backgroundColor);
  game.pendingDigits[--game.pendingCount] = '\0';
}

void take_digit(char digit) {
  if (game.pendingCount >= 2) return;
  game.pendingDigits[game.pendingCount++] = digit;
  game.pendingDigits[game.pendingCount] = '\0';
  // No markup: the echo takes the colour selected last.
  door_print("%c", digit);
  if (game.pendingCount < 2) return;
  const int position = (game.pendingDigits[0] - '0') * 10 + (game.pendingDigits[1] - '0');
  if (position > TABLEAU_SIZE || position < 1) {
    show_message("Number Entered is Out of Range!");
  } else {
    select_card(position);
  }
  clear_pending_digits();
}

void page_from_game() {
  door_print("`bright white black`");
  page_sysop_and_log();
  door_print("`bright white %s`", sessionColours.backgroundColor);
}

// A command that leaves the play screen: the timer stops while it runs.
void run_paused(void (*command)()) {
  pause_game_timer();
  clear_pending_digits();
  command();
  draw_play_screen();
  resume_game_timer_when_seen();
}

// Acts on one key; returns it, or the play-again answer that replaced it.
int16_t act_on_game_key(int16_t key) {
  switch (key) {
    case BACKSPACE:
    case DELETE:
      erase_digit();
      return key;
    case 'C':
      run_paused(change_colours);
      return key;
    case 'D':
      run_paused(show_help_screen);
      return key;
    case 'P':
      run_paused(page_from_game);
      return key;
    case 'R':
      run_paused([] {});
      return key;
    case 'V':
      run_paused([] { show_score_lists(); });
      return key;
    case 'T':
      throw_away_selection(true);
      return key;
    case 'Q':
    case 'G':
      return ask_play_again();
    default:
      break;
  }
  if (key >= '0' && key <= '9') take_digit(char(key));
  return key;
}

// One key's round; returns what act_on_game_key made of it.
int16_t play_pass(TimerField& timer) {
  if (game.pendingCount == 0) write_prompt_line();
  const int16_t key = next_command(timer);
  clear_message_line();
  return act_on_game_key(key);
}

}  // namespace

void write_prompt_line() {
  door_goto(PROMPT_ROW, 1);
  select_line_colour();
  door_clear_to_eol();
  char text[80];
  std::snprintf(text, sizeof text, "Enter Card Number (%d minutes left):    \b\b",
                int(door_info().minutes_left));
  const int length = int(std::strlen(text));
  door_goto(PROMPT_ROW, 40 - (length + 2) / 2);
  door_print("`bright yellow %s`%s", sessionColours.backgroundColor, text);
}

int16_t play_games(TimerField& timer) {
  start_new_game();
  clear_pending_digits();
  int16_t key = 0;
  do {
    key = play_pass(timer);
  } while (!loop_ends(key));
  return key;
}
