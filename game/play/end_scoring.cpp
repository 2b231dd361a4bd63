/*
 * Works out the points at a game's end as pure functions: they return new values, and storing them
 * is up to the caller.
 */
#include "game/play/end_scoring.h"

EndScore add_bonus_second(EndScore score) {
  return {uint16_t(score.gameScore + POINTS_PER_SECOND), score.totalPoints + POINTS_PER_SECOND};
}

EndScore take_half(EndScore score) {
  const uint16_t half = uint16_t(score.gameScore / 2);
  return {half, score.totalPoints - half};
}

FreeGame judge_free_game(bool board_cleared, uint16_t game_score, int free_games_today,
                         int free_game_limit) {
  if (!board_cleared || game_score < FREE_GAME_SCORE) return FreeGame::None;
  // With a limit of 1, the first is granted and the next refused.
  return free_games_today >= free_game_limit ? FreeGame::Refused : FreeGame::Granted;
}
