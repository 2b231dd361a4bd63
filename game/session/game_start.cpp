/*
 * Starts a game by clearing the shared game state, counting the game on the caller's record and
 * setting the timer going. For a game on a fresh screen, the timer is paused as soon as that is
 * done, the cards are dealt and drawn, and it runs again after the output is delivered.
 */
#include "game/session/game_start.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/session/card_picks.h"
#include "game/session/timer_pause.h"
#include "game/session/visit.h"

void clear_pending_digits(GameState& game) {
  game.pendingCount = 0;
  std::memset(game.pendingDigits, 0, sizeof game.pendingDigits);
}

void start_game(Visit& visit) {
  GameState& game = visit.table.game;
  PlayerRecord& record = visit.caller.playerRecord;
  game.gameStartTime = game_clock_seconds();
  game.timerExpired = 0;
  game.gameEndScored = 0;
  visit.table.selection.movesLeft = 1;
  game.pauseStartTime = 0;
  game.resumeTime = 0;
  game.pausedSeconds = 0;
  // Counted at the start rather than the end, so a game left halfway still counts for its day.
  ++record.gamesPlayedByDay[visit.caller.playDay];
  ++record.gamesPlayed;
  game.gameScore = 0;
  throw_away_selection(visit, false);
  game.secondsLeft = visit.settings.secondsPerGame;
  game.timerRunning = 1;
}

void start_new_game(Visit& visit) {
  start_game(visit);
  pause_game_timer(visit.table.game);
  door_print("`bright white %s`", visit_colours(visit).background);
  door_clear_screen();
  // The seed is the low 16 bits of the clock's seconds, so deals within one second share it.
  deal_from_seed(visit.table.deal, uint16_t(door_clock().now_seconds() & 0xFFFF));
  draw_play_screen(play_view(visit));
  resume_game_timer_when_seen(visit.table.game);
}
