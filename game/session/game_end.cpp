/*
 * Settles a finished game in two steps. score_game_end marks the game as scored, then adds the
 * time bonus for a win or halves the score; award_free_game judges the resulting score, so it has
 * to come second. Both change the game's score or the caller's record in place and redraw the
 * values shown.
 */
#include "game/session/game_end.h"

#include "doorkit/door/door.h"
#include "game/play/end_scoring.h"
#include "game/screens/play_screen.h"
#include "game/screens/result_boxes.h"
#include "game/screens/screen_pens.h"
#include "game/session/visit.h"

namespace {

constexpr uint32_t FREE_GAME_PAUSE_MS = 3000;

EndScore end_score(const Visit& visit) {
  return {visit.table.game.gameScore, visit.caller.playerRecord.totalPoints};
}

void set_end_score(Visit& visit, EndScore score) {
  visit.table.game.gameScore = score.gameScore;
  visit.caller.playerRecord.totalPoints = score.totalPoints;
}

// The bonus counts down on the timer's field, the scores following each second.
void count_down_bonus(Visit& visit) {
  // With 3 seconds left the field shows 2, 1, 0 and three bonus seconds are added; with none left
  // the loop does not run. The game's secondsLeft is only read.
  for (int n = visit.table.game.secondsLeft - 1; n >= 0; --n) {
    set_end_score(visit, add_bonus_second(end_score(visit)));
    draw_timer(visit_colours(visit), n);
    draw_end_scores(visit_colours(visit), end_score(visit));
  }
}

}  // namespace

void score_game_end(Visit& visit) {
  GameState& game = visit.table.game;
  const ScreenColours colours = visit_colours(visit);
  const SavedCursor cursor = remember_cursor();
  game.gameEndScored = 1;
  // A cleared board wins only if the timer has not run out; otherwise a score above zero is
  // halved, and a score of zero shows no box.
  if (!game.timerExpired && visit.table.deal.cardsLeft <= 0) {
    draw_result_box(ResultBox::Win, colours);
    count_down_bonus(visit);
    // Tested after the bonus, which may be what lifts the score to the limit.
    if (game.gameScore >= FREE_GAME_SCORE) door_sleep(FREE_GAME_PAUSE_MS);
  } else if (game.gameScore > 0) {
    draw_result_box(ResultBox::Lose, colours);
    set_end_score(visit, take_half(end_score(visit)));
    draw_end_scores(colours, end_score(visit));
  }
  put_cursor_back(cursor);
}

void award_free_game(Visit& visit) {
  PlayerRecord& record = visit.caller.playerRecord;
  // A reference, so the increment below changes the record's count for the day being played.
  uint16_t& free_games = record.freeGamesByDay[visit.caller.playDay];
  const FreeGame award =
      judge_free_game(visit.table.deal.cardsLeft <= 0, visit.table.game.gameScore, int(free_games),
                      int(visit.settings.freeGameLimit));
  if (award != FreeGame::None) {
    draw_result_box(award == FreeGame::Refused ? ResultBox::Refusal : ResultBox::FreeGame,
                    visit_colours(visit));
    if (award == FreeGame::Granted) ++free_games;
    // Counted for a refused free game too; only the day's free game count depends on Granted.
    ++record.gamesWon;
  }
  draw_panel_values(play_view(visit));
}
