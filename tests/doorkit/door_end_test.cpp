// Where the door meets its end: the output and the input only note a lost
// line or a limit, and the operation the program called ends the door, once,
// with the errorlevel and the session log's reason, before the program's next
// statement runs. (Drawing alone sends nothing: the end comes with the send.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/door_harness.h"

namespace {

std::vector<std::string> logged;
int exit_hook_runs = 0;
int key_in_hook = -1;

void log_reason(void*, const char* text) { logged.emplace_back(text); }
void count_exit(void*) { ++exit_hook_runs; }
int64_t hook_slept_ms = -1;
// The caller types a key while the exit hook pauses; the hook looks for it.
void look_for_key_in_hook(void*) {
  ++exit_hook_runs;
  const int64_t before = door_clock().now_ms();
  door_sleep(100);
  hook_slept_ms = door_clock().now_ms() - before;
  key_in_hook = door_get_key(false);
}

enum class Cause { LostLine, StoppedReading, TimeUp, Idle };

// When the end comes on the clock: at once for a lost line, on its minute
// for the time limit, at the timeout for an idle caller; a caller who stopped
// reading is cut after the stall limit (30 s) and the time the bytes in the
// queue would have taken.
struct Window {
  int64_t from_ms, to_ms;
};
Window end_window(Cause cause) {
  switch (cause) {
    case Cause::LostLine:
      return {0, 0};
    case Cause::StoppedReading:
      return {30000, 32000};
    case Cause::TimeUp:
      return {60000, 60000};
    case Cause::Idle:
      return {30000, 30000};
  }
  return {-1, -1};
}

void bring_about(DoorHarness& door, Cause cause) {
  door_config().inactivity_timeout = 0;
  door.line.set_hangup_when_done(false);
  switch (cause) {
    case Cause::LostLine:
      door.line.hang_up_now();
      break;
    case Cause::StoppedReading:
      // A few bytes stay in the line's queue for good.
      door_config().stall_timeout = 30;
      door.line.set_slow_line(100, 4096);
      door.line.stop_reading_at(0);
      door_print("Still on its way.");
      door_flush();
      break;
    case Cause::TimeUp:
      door_info().minutes_left = 1;
      break;
    case Cause::Idle:
      door_config().inactivity_timeout = 30;
      break;
  }
}

uint8_t saved[DOOR_SAVED_SCREEN_SIZE];

TEST(DoorEnd, EachOperationThatMeetsTheEndEndsTheDoorBeforeTheProgramGoesOn) {
  const struct {
    const char* operation;
    Cause cause;
    void (*run)();
    int errorlevel;
    const char* reason;
  } cases[] = {
      {"door_flush", Cause::LostLine,
       [] {
         door_print("x");
         door_flush();
       },
       1, "User lost carrier"},
      {"door_save_screen", Cause::LostLine,
       [] {
         door_print("x");
         door_save_screen(saved);
       },
       1, "User lost carrier"},
      {"door_restore_screen", Cause::LostLine,
       [] {
         std::memset(saved, 0, sizeof saved);
         saved[0] = saved[1] = 1;
         saved[2] = 0x07;
         saved[3] = DOOR_ROWS;
         door_restore_screen(saved);
       },
       1, "User lost carrier"},
      {"door_sleep", Cause::LostLine,
       [] {
         door_print("x");
         door_sleep(60000);
       },
       1, "User lost carrier"},
      {"door_show_screen_file", Cause::LostLine, [] { door_show_screen_file("MAIN"); }, 1,
       "User lost carrier"},
      {"door_service", Cause::LostLine, [] { door_service(); }, 1, "User lost carrier"},
      {"door_get_key", Cause::LostLine, [] { door_get_key(true); }, 1, "User lost carrier"},
      {"door_get_key_within", Cause::LostLine, [] { door_get_key_within(5000); }, 1,
       "User lost carrier"},
      {"door_get_answer", Cause::LostLine, [] { door_get_answer("YN"); }, 1, "User lost carrier"},
      {"door_input_line", Cause::LostLine,
       [] {
         char name[36];
         door_input_line(name, 35);
       },
       1, "User lost carrier"},
      {"door_wait_delivered", Cause::StoppedReading, [] { door_wait_delivered(); }, 1,
       "User lost carrier (nothing reached the caller any more)"},
      {"door_output_waiting", Cause::StoppedReading,
       [] {
         while (door_output_waiting()) door_clock().sleep_ms(1000);
       },
       1, "User lost carrier (nothing reached the caller any more)"},
      {"door_get_key at the time limit", Cause::TimeUp, [] { door_get_key(true); }, 3,
       "User's time limit ran out"},
      {"door_input_line at the time limit", Cause::TimeUp,
       [] {
         char name[36];
         door_input_line(name, 35);
       },
       3, "User's time limit ran out"},
      {"door_get_key_within when idle", Cause::Idle,
       [] {
         for (;;) door_get_key_within(7000);
       },
       4, "User was inactive too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    logged.clear();
    exit_hook_runs = 0;
    DoorHarness door;
    door.install_screen("MAIN.ANS");
    door.start();
    door_settings().hooks.log_line = log_reason;
    door_settings().hooks.before_exit = count_exit;
    door_settings().hooks.kit_message = [](void*, const char*) {};
    bring_about(door, c.cause);
    bool went_on = false;
    const int level = door.run([&] {
      c.run();
      went_on = true;
    });
    EXPECT_EQ(level, c.errorlevel);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(exit_hook_runs, 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], c.reason);
    EXPECT_TRUE(door_exiting());
    const Window window = end_window(c.cause);
    EXPECT_GE(door.clock.now_ms(), window.from_ms);
    EXPECT_LE(door.clock.now_ms(), window.to_ms);
  }
}

// An exit a wait began runs its hook as the wait's own exit always has: the
// hook's waits wait, but no longer read the line. The program's own exit
// reads it.
TEST(DoorEnd, TheHookOfAnExitAWaitBeganReadsNoMoreOfTheLine) {
  const struct {
    const char* how;
    void (*run)();
    int errorlevel;
    int key_in_hook;
  } cases[] = {
      {"time up in a key wait", [] { door_get_key(true); }, 3, 0},
      {"the program's own exit", [] { door_exit(10, false); }, 10, 'k'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    exit_hook_runs = 0;
    key_in_hook = -1;
    hook_slept_ms = -1;
    DoorHarness door;
    door.start();
    door_config().inactivity_timeout = 0;
    door_info().minutes_left = 1;
    door.line.set_hangup_when_done(false);
    door_settings().hooks.before_exit = look_for_key_in_hook;
    // The key comes while the hook runs, after the minute ran out.
    door.line.arrive_at(60050, "k");
    if (c.errorlevel == 10) door.clock.advance_ms(60000);
    EXPECT_EQ(door.run(c.run), c.errorlevel);
    EXPECT_EQ(exit_hook_runs, 1);
    EXPECT_EQ(hook_slept_ms, 100);
    EXPECT_EQ(key_in_hook, c.key_in_hook);
  }
}

}  // namespace
