// The game timer's count on given clock seconds: what is left, and the
// pauses credited back once each, without a door or a screen.
#include "game/play/timer_count.h"

#include <gtest/gtest.h>

namespace {

GameState started_at(int32_t start) {
  GameState game{};
  game.gameStartTime = start;
  game.timerRunning = 1;
  return game;
}

TEST(TimerCount, TheSecondsLeftAreTheGamesLengthLessTheTimeNotPaused) {
  struct {
    int16_t secondsPerGame;
    int32_t start, paused, now;
    int16_t left;
  } cases[] = {
      {300, 1000, 0, 1000, 300},
      {300, 1000, 0, 1299, 1},
      {300, 1000, 0, 1301, -1},                  // below 0: the game loop's time is up
      {60, 1000, 25, 1070, 15},                  // paused seconds come back
      {600, 0, 0, 70000, int16_t(600 - 70000)},  // as 16 bits, as the game keeps it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    GameState game = started_at(c.start);
    game.pausedSeconds = c.paused;
    EXPECT_EQ(seconds_left_at(game, c.secondsPerGame, c.now), c.left);
  }
}

TEST(TimerCount, APauseInsideAPauseAndAResumeWhileRunningCreditNothingTwice) {
  GameState game = started_at(1000);
  pause_timer_at(game, 1010);
  pause_timer_at(game, 1020);  // already paused: the first start stays
  EXPECT_EQ(game.pauseStartTime, 1010);
  EXPECT_EQ(game.timerRunning, 0);
  resume_timer_at(game, 1050);
  EXPECT_EQ(game.pausedSeconds, 40);
  resume_timer_at(game, 1060);  // running: nothing more
  EXPECT_EQ(game.pausedSeconds, 40);
  EXPECT_EQ(game.timerRunning, 1);
  EXPECT_EQ(seconds_left_at(game, 300, 1100), 300 - 100 + 40);
  pause_timer_at(game, 1100);
  resume_timer_at(game, 1130);
  EXPECT_EQ(game.pausedSeconds, 70);
}

}  // namespace
