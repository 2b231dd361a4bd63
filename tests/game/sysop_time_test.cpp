// Time the sysop takes is not the caller's: the game's timer stands still
// through the chat and shell hooks, and the door's minutes and inactivity
// clock stand still while a chat or shell runs.
#include <gtest/gtest.h>

#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"
#include "game/records/session_log.h"
#include "game/screens/game_timer.h"
#include "game/session/sysop_pause.h"
#include "game/session/timer_pause.h"
#include "tests/game/play_fixture.h"

namespace {

class SysopTime : public PlayFixture {};

TEST_F(SysopTime, TheGameTimerLosesNoSecondsToAChat) {
  door.clock.advance_ms(20000);
  const int16_t before = game_seconds_left(game, settings.secondsPerGame);
  SysopPause pause;
  pause_for_sysop(pause, game);
  door.clock.advance_ms(95000);
  resume_after_sysop(pause, game);
  EXPECT_EQ(game_seconds_left(game, settings.secondsPerGame), before);
  EXPECT_EQ(game.timerRunning, 1);
  door.clock.advance_ms(5000);
  EXPECT_EQ(game_seconds_left(game, settings.secondsPerGame), before - 5);
}

TEST_F(SysopTime, ATimerTheGameHadPausedStaysPausedAfterTheChat) {
  // A page from the game pauses the timer; the chat inside the page must not
  // start it again behind the game's back.
  const int16_t before = game_seconds_left(game, settings.secondsPerGame);
  pause_game_timer(game);
  SysopPause pause;
  pause_for_sysop(pause, game);
  door.clock.advance_ms(30000);
  resume_after_sysop(pause, game);
  EXPECT_EQ(game.timerRunning, 0);
  door.clock.advance_ms(10000);
  resume_game_timer(game);
  EXPECT_EQ(game_seconds_left(game, settings.secondsPerGame), before);
}

TEST_F(SysopTime, TheDoorsMinutesAndInactivityStandStillDuringAnAction) {
  for (ConsoleAction action : {ConsoleAction::Chat, ConsoleAction::Shell}) {
    const int16_t minutes = door_info().minutes_left;
    door.clock.advance_ms(30000);
    door_service();
    console_begin_action(action);
    // Longer than a minute and than the inactivity timeout (200 s).
    for (int i = 0; i < 30; ++i) {
      door.clock.advance_ms(10000);
      door_service();
    }
    console_end_action();
    EXPECT_EQ(door_info().minutes_left, minutes);
    EXPECT_FALSE(door_exiting());
    // Counting goes on where it stood: 30 s were gone before, 30 s more end the minute.
    door.clock.advance_ms(29000);
    door_service();
    EXPECT_EQ(door_info().minutes_left, minutes);
    door.clock.advance_ms(1500);
    door_service();
    EXPECT_EQ(door_info().minutes_left, minutes - 1);
  }
}

}  // namespace
