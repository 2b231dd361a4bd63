// The arithmetic of a game's end on plain numbers: the bonus, the halving
// and the free game, without a screen or a record.
#include "game/play/end_scoring.h"

#include <gtest/gtest.h>

namespace {

TEST(EndScoring, EachBonusSecondAddsTenToTheGameAndTheMonth) {
  EndScore score{2480, 90000};
  score = add_bonus_second(score);
  EXPECT_EQ(score.gameScore, 2490);
  EXPECT_EQ(score.totalPoints, 90010u);
  // The game's 16 bits wrap as the record's format has them; the month goes on.
  score = add_bonus_second({65530, 70000});
  EXPECT_EQ(score.gameScore, 4);
  EXPECT_EQ(score.totalPoints, 70010u);
}

TEST(EndScoring, ALostGameKeepsHalfAndTheMonthLosesTheSameHalf) {
  struct {
    uint16_t game;
    uint32_t total;
    uint16_t kept;
    uint32_t total_after;
  } cases[] = {
      {45, 1045, 22, 1023},  // the odd point stays with the month
      {44, 44, 22, 22},
      {1, 500, 0, 500},
      {0, 7, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    const EndScore after = take_half({c.game, c.total});
    EXPECT_EQ(after.gameScore, c.kept);
    EXPECT_EQ(after.totalPoints, c.total_after);
  }
}

TEST(EndScoring, AFreeGameNeedsAClearedBoardAScoreOf2500AndRoomUnderTheLimit) {
  struct {
    bool cleared;
    uint16_t score;
    int today;
    int limit;
    FreeGame award;
  } cases[] = {
      {true, 2500, 0, 9999, FreeGame::Granted}, {true, 2499, 0, 9999, FreeGame::None},
      {false, 3000, 0, 9999, FreeGame::None},   {true, 3000, 2, 3, FreeGame::Granted},
      {true, 3000, 3, 3, FreeGame::Refused},    {true, 3000, 0, 0, FreeGame::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.cleared << " " << c.score << " " << c.today << "/" << c.limit);
    EXPECT_EQ(judge_free_game(c.cleared, c.score, c.today, c.limit), c.award);
  }
}

}  // namespace
