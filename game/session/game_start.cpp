#include "game/session/game_start.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/session/card_picks.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"

void clear_pending_digits() {
  game.pendingCount = 0;
  std::memset(game.pendingDigits, 0, sizeof game.pendingDigits);
}

void start_game() {
  game.gameStartTime = game_clock_seconds();
  game.timerExpired = 0;
  game.gameEndScored = 0;
  selection.movesLeft = 1;
  game.pauseStartTime = 0;
  game.resumeTime = 0;
  game.pausedSeconds = 0;
  ++playerRecord.gamesPlayedByDay[playDay];
  ++playerRecord.gamesPlayed;
  game.gameScore = 0;
  throw_away_selection(false);
  game.secondsLeft = gameConfig.secondsPerGame;
  game.timerRunning = 1;
}

void start_new_game() {
  start_game();
  pause_game_timer();
  door_print("`bright white %s`", sessionColours.backgroundColor);
  door_clear_screen();
  deal_from_seed(deal, uint16_t(door_clock().now_seconds() & 0xFFFF));
  draw_play_screen();
  resume_game_timer_when_seen();
}
