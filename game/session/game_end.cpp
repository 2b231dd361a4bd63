#include "game/session/game_end.h"

#include "doorkit/door/door.h"
#include "game/play/end_scoring.h"
#include "game/screens/play_screen.h"
#include "game/screens/result_boxes.h"
#include "game/screens/screen_pens.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

namespace {

constexpr uint32_t FREE_GAME_PAUSE_MS = 3000;

EndScore end_score() { return {game.gameScore, playerRecord.totalPoints}; }

void set_end_score(EndScore score) {
  game.gameScore = score.gameScore;
  playerRecord.totalPoints = score.totalPoints;
}

// The bonus counts down on the timer's field, the scores following each second.
void count_down_bonus() {
  for (int n = game.secondsLeft - 1; n >= 0; --n) {
    set_end_score(add_bonus_second(end_score()));
    draw_timer(n);
    draw_end_scores();
  }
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
    set_end_score(take_half(end_score()));
    draw_end_scores();
  }
  put_cursor_back(cursor);
}

void award_free_game() {
  uint16_t& free_games = playerRecord.freeGamesByDay[playDay];
  const FreeGame award = judge_free_game(deal.cardsLeft <= 0, game.gameScore, int(free_games),
                                         int(gameConfig.freeGameLimit));
  if (award != FreeGame::None) {
    draw_result_box(award == FreeGame::Refused ? ResultBox::Refusal : ResultBox::FreeGame);
    if (award == FreeGame::Granted) ++free_games;
    ++playerRecord.gamesWon;
  }
  draw_panel_values();
}
