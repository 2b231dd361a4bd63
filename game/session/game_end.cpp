#include "game/session/game_end.h"

#include "doorkit/door/door.h"
#include "game/screens/play_screen.h"
#include "game/screens/result_boxes.h"
#include "game/screens/screen_pens.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

namespace {

constexpr int POINTS_PER_SECOND = 10;
constexpr int FREE_GAME_SCORE = 2500;
constexpr uint32_t FREE_GAME_PAUSE_MS = 3000;

void count_down_bonus() {
  for (int n = game.secondsLeft - 1; n >= 0; --n) {
    game.gameScore = uint16_t(game.gameScore + POINTS_PER_SECOND);
    playerRecord.totalPoints += POINTS_PER_SECOND;
    draw_timer(n);
    draw_end_scores();
  }
}

// The record keeps the odd point: 45 leaves the game 22 and takes 22 away.
void take_half() {
  const uint16_t half = uint16_t(game.gameScore / 2);
  playerRecord.totalPoints -= half;
  game.gameScore = half;
  draw_end_scores();
}

}  // namespace

void score_game_end() {
  const SavedCursor cursor = remember_cursor();
  game.gameEndScored = 1;
  if (!game.timerExpired && deal.cardsLeft <= 0) {
    draw_result_box(ResultBox::Win);
    count_down_bonus();
    if (game.gameScore >= FREE_GAME_SCORE) door_sleep(FREE_GAME_PAUSE_MS);
  } else if (game.gameScore > 0) {
    draw_result_box(ResultBox::Lose);
    take_half();
  }
  put_cursor_back(cursor);
}

void award_free_game() {
  if (deal.cardsLeft <= 0 && game.gameScore >= FREE_GAME_SCORE) {
    uint16_t& free_games = playerRecord.freeGamesByDay[playDay];
    const bool refused = int(free_games) >= int(gameConfig.freeGameLimit);
    draw_result_box(refused ? ResultBox::Refusal : ResultBox::FreeGame);
    if (!refused) ++free_games;
    ++playerRecord.gamesWon;
  }
  draw_panel_values();
}
