// Keys, waits and the limits the kit applies while the game waits, on the
// fake clock: minutes of door time run in microseconds.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "doorkit/lines/line_openers.h"
#include "tests/support/door_harness.h"

namespace {

std::vector<std::string> messages;
std::vector<int64_t> message_ms;  // when each message came
int exit_hook_runs = 0;

void record_message(void*, const char* text) {
  messages.emplace_back(text);
  message_ms.push_back(door_clock().now_ms());
}
void count_exit(void*) { ++exit_hook_runs; }
int key_in_hook = -1;
void wait_for_key_in_hook(void*) { key_in_hook = door_get_key(true); }
void exit_again_from_hook(void*) {
  ++exit_hook_runs;
  door_exit(12, false);  // an error inside the hook must not cut the exit short
}

class DoorKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    message_ms.clear();
    exit_hook_runs = 0;
    door.start();
    door_settings().hooks.kit_message = record_message;
    door_settings().hooks.before_exit = count_exit;
  }
  DoorHarness door;
};

TEST_F(DoorKeys, AnswerTakesOnlyAllowedKeysWithoutRegardToCase) {
  door.line.then(10, "xq7n");
  EXPECT_EQ(door_get_answer("YN"), 'N');
  door.line.then(10, "\ry");
  EXPECT_EQ(door_get_answer("\rY"), '\r');
  EXPECT_EQ(door_get_answer("\rY"), 'Y');
}

TEST_F(DoorKeys, CursorAndFunctionKeysNeverArriveAsLetters) {
  // An up-arrow in the menu must not start a game (A), nor F1 (ESC O P) page the sysop.
  door.line.then(10, "\x1b[A\x1bOP\x1b[11~\x1b[1;5Cq");
  EXPECT_EQ(door_get_key(true), 'q');
}

TEST_F(DoorKeys, LoneEscapeBecomesAKeyAfterAShortWait) {
  door.line.set_hangup_when_done(false);
  door.line.then(10, "\x1b");
  const int64_t before = door.clock.now_ms();
  EXPECT_EQ(door_get_key(true), 27);
  EXPECT_LT(door.clock.now_ms() - before, 200);
}

TEST_F(DoorKeys, GetKeyWithoutWaitReturnsZeroAndTimedWaitTimesOut) {
  door.line.set_hangup_when_done(false);
  EXPECT_EQ(door_get_key(false), 0);
  const int64_t before = door.clock.now_ms();
  EXPECT_EQ(door_get_key_within(50), 0);
  EXPECT_EQ(door.clock.now_ms() - before, 50);
  door.line.then(20, "5");
  EXPECT_EQ(door_get_key_within(50), '5');
}

TEST_F(DoorKeys, ClearInputThrowsAwayTypedAheadKeys) {
  door.line.set_hangup_when_done(false);
  door.line.arrive_at(0, "abc");
  door_service();
  door_clear_input();
  EXPECT_EQ(door_get_key(false), 0);
}

TEST_F(DoorKeys, AClearBetweenTheBytesOfAKeySequenceDoesNotLetItsTailThrough) {
  // On a slow line an up-arrow can be half in when the menu clears typed-ahead
  // keys; its last byte must not then arrive as the letter A.
  door.line.set_hangup_when_done(false);
  door.line.arrive_at(0, "\x1b[");
  door_service();
  door_clear_input();
  door.line.arrive_at(10, "A");
  door.line.arrive_at(20, "q");
  EXPECT_EQ(door_get_key(true), 'q');
  // An ESC typed ahead of the clear never becomes a key either.
  door.line.arrive_at(door.clock.now_ms(), "\x1b");
  door_service();
  door_clear_input();
  door.line.then(200, "z");
  EXPECT_EQ(door_get_key(true), 'z');
}

TEST_F(DoorKeys, AClearInsideATerminalReplyDoesNotLetItsRestThrough) {
  // A reply the caller's terminal sends unasked can be half in when the game
  // clears typed-ahead keys: its rest must not arrive as keys (P pages the sysop).
  struct Reply {
    const char* head;
    const char* rest;
  };
  const Reply replies[] = {
      {"\x1bP1$", "r0m\x1b\\"},
      {"\x1b]11;rgb:0000", "/0000/0000\a"},
      {"\x1b_G", "i=1;OK\x1b\\"},
  };
  door.line.set_hangup_when_done(false);
  for (const Reply& r : replies) {
    const int64_t at = door.clock.now_ms();
    door.line.arrive_at(at, r.head);
    door_service();
    door_clear_input();
    door.line.arrive_at(at + 10, r.rest);
    door.line.arrive_at(at + 20, "q");
    EXPECT_EQ(door_get_key(true), 'q') << r.head;
  }
}

TEST_F(DoorKeys, AReplyWhoseStartOnlyTheClearReadsStaysOne) {
  // The clear itself may be first to read a reply's start (a cursor report
  // late after the charset probe, a terminal's long string): what it throws
  // away still goes through the decoder, so the rest is never keys.
  const std::string long_string(200000, 'q');
  struct Reply {
    const char* name;
    std::string head;
    std::string rest;
  };
  const Reply replies[] = {
      {"report cut after ESC [", "\x1b[", "12;40R"},
      {"report cut in its row", "\x1b[12", ";40R"},
      {"200 KB string", "\x1bP" + long_string, long_string + "\x1b\\"},
  };
  door.line.set_hangup_when_done(false);
  for (const Reply& r : replies) {
    const int64_t at = door.clock.now_ms();
    door.line.arrive_at(at, r.head);
    door_clear_input();
    door.line.arrive_at(at + 10, r.rest);
    door.line.arrive_at(at + 20, "x");
    EXPECT_EQ(door_get_key(true), 'x') << r.name;
    EXPECT_EQ(door_get_key(false), 0) << r.name;
  }
}

TEST_F(DoorKeys, InactivityWarnsThenEndsTheDoorWithHangUp) {
  door.line.set_hangup_when_done(false);
  door_settings().inactivity_warning_lead = 30;
  const int level = door.run([] { door_get_key(true); });
  EXPECT_EQ(level, 4);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], door_settings().inactivity_warning_text);
  EXPECT_EQ(messages[1], door_settings().inactivity_timeout_text);
  EXPECT_TRUE(door.line.was_hung_up());
  EXPECT_EQ(exit_hook_runs, 1);
  // 200 seconds of silence, give or take one service slice.
  EXPECT_GE(door.clock.now_ms(), 200000);
  EXPECT_LE(door.clock.now_ms(), 201000);
}

// Every cut is warned of: at the lead before it, or half-way when the limit
// is too short for the lead.
TEST(DoorInactivity, TheWarningComesAtTheLeadOrHalfWayWhicheverLeavesTheCallerTime) {
  const struct {
    int timeout, lead;
    int64_t warned_ms;
  } cases[] = {{200, 30, 170000}, {60, 30, 30000},   {30, 30, 15000},
               {20, 30, 10000},   {200, 10, 190000}, {1, 30, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout) + " s, lead " + std::to_string(c.lead));
    messages.clear();
    message_ms.clear();
    DoorHarness door;
    door.start();
    door_settings().hooks.kit_message = record_message;
    door_config().inactivity_timeout = c.timeout;
    door_settings().inactivity_warning_lead = c.lead;
    door.line.set_hangup_when_done(false);
    EXPECT_EQ(door.run([] { door_get_key(true); }), 4);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], door_settings().inactivity_warning_text);
    EXPECT_EQ(message_ms[0], c.warned_ms);
    EXPECT_EQ(message_ms[1], int64_t(c.timeout) * 1000);
  }
}

TEST_F(DoorKeys, AKeyResetsTheInactivityTimer) {
  door.line.set_hangup_when_done(false);
  door.line.then(195000, "a");
  door.line.then(195000, "b");
  EXPECT_EQ(door_get_key(true), 'a');
  EXPECT_EQ(door_get_key(true), 'b');
  EXPECT_EQ(messages.size(), 2u);  // a warning before each key, no timeout
}

TEST_F(DoorKeys, TimeLimitWarnsAtThreeTwoOneMinutesThenEnds) {
  door.line.set_hangup_when_done(false);
  door_info().minutes_left = 4;
  door_config().inactivity_timeout = 0;  // only the time limit here
  char expected[80];
  const int level = door.run([] { door_get_key(true); });
  EXPECT_EQ(level, 3);
  ASSERT_EQ(messages.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    std::snprintf(expected, sizeof expected, door_settings().time_warning_text, 3 - i);
    EXPECT_EQ(messages[size_t(i)], expected);
  }
  EXPECT_EQ(messages[3], door_settings().time_up_text);
  EXPECT_FALSE(door.line.was_hung_up());
}

TEST_F(DoorKeys, CarrierLossEndsWithErrorlevelOneAfterTheHook) {
  door.line.then(10, "a");
  EXPECT_EQ(door_get_key(true), 'a');
  const int level = door.run([] { door_get_answer("Q"); });
  EXPECT_EQ(level, 1);
  EXPECT_EQ(exit_hook_runs, 1);
}

TEST_F(DoorKeys, AfterAHangUpAKeyWaitInsideTheExitReturnsAtOnce) {
  door_settings().hooks.before_exit = wait_for_key_in_hook;
  door.line.hang_up_now();
  EXPECT_EQ(door.run([] { door_get_key(true); }), 1);
  EXPECT_EQ(key_in_hook, 0);
}

TEST_F(DoorKeys, ExitInsideTheExitHookKeepsTheFirstErrorlevel) {
  door_settings().hooks.before_exit = exit_again_from_hook;
  const int level = door.run([] { door_exit(10, false); });
  EXPECT_EQ(level, 10);
  EXPECT_EQ(exit_hook_runs, 1);
}

TEST_F(DoorKeys, TerminateSignalEndsTheDoorFromTheServiceLoop) {
  install_door_signal_handlers();
  std::raise(SIGTERM);
  const int level = door.run([] { door_service(); });
  EXPECT_EQ(level, 1);
  EXPECT_EQ(exit_hook_runs, 1);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
