/*
 * Keeps the game's time by arithmetic on the clock values passed in, holding no clock itself.
 */
#include "game/play/timer_count.h"

int16_t seconds_left_at(const GameState& game, int16_t secondsPerGame, int32_t now) {
  const int32_t elapsed = now - game.gameStartTime;
  // A running pause is not credited yet: paused at 100 and resumed at 130, the 30 seconds return
  // only on resume.
  return int16_t(secondsPerGame + game.pausedSeconds - elapsed);
}

void pause_timer_at(GameState& game, int32_t now) {
  if (!game.timerRunning) return;
  game.pauseStartTime = now;
  game.timerRunning = 0;
  game.resumeTime = 0;
}

void resume_timer_at(GameState& game, int32_t now) {
  if (game.timerRunning) return;
  game.resumeTime = now;
  game.timerRunning = 1;
  game.pausedSeconds += game.resumeTime - game.pauseStartTime;
}
