// A caller on a modem-speed line, on the fake clock: the door's bytes leave
// at 240 or 960 bytes a second through a few KB of buffers, as through a
// modem bridge. A reading caller is never taken for gone, idle time counts
// from when the screen arrived, and a caller who has gone is still cut.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/codecs/line_progress.h"
#include "tests/support/door_harness.h"
#include "tests/support/slow_caller.h"

namespace {

constexpr size_t BRIDGE_BUFFER = 4096;

struct Speed {
  const char* name;
  int bytes_per_second;
  uint32_t bps;
  int screens_over_20_s;  // screens of print_screens that take longer than 20 s
};
constexpr Speed SPEEDS[] = {{"2400 bps", 240, 2400, 2}, {"9600 bps", 960, 9600, 6}};

void start_slow(DoorHarness& door, const Speed& speed) {
  door.session.connection_speed = speed.bps;
  door.line.set_slow_line(speed.bytes_per_second, BRIDGE_BUFFER);
  door.line.set_hangup_when_done(false);
  door.start();
  door_settings().inactivity_warning_lead = 30;
}

// Runs check on a fresh door over the slow line at each speed.
template <class Check>
void at_each_speed(Check check) {
  for (const Speed& speed : SPEEDS) {
    SCOPED_TRACE(speed.name);
    DoorHarness door;
    start_slow(door, speed);
    check(door, speed);
  }
}

// Screens' worth of text on rows 1 to 22, a colour change every five
// characters: about 3 KB each, each sent before the next is drawn (as each
// wait for the caller would).
void print_screens(int screens) {
  for (int s = 0; s < screens; ++s) {
    door_clear_screen();
    for (int row = 1; row <= 22; ++row) {
      door_goto(row, 1);
      for (int part = 0; part < 15; ++part) {
        door_print("`bright %s`%c%c%c%c%c", part % 2 ? "yellow" : "cyan", 'a' + s, 'a' + row,
                   'a' + part, 'a' + s, 'a' + row);
      }
    }
    door_flush();
  }
}

// When the caller had received everything sent so far.
int64_t all_arrived_ms(const DoorHarness& door) {
  const std::string& sent = door.sent();
  return door.line.arrival_ms(sent.substr(sent.size() - 1), sent.size() - 1);
}

TEST(SlowLine, AReadingCallerIsNeverDroppedAndIdleTimeStartsWhenTheScreenArrived) {
  at_each_speed([](DoorHarness& door, const Speed& speed) {
    door_config().inactivity_timeout = 20;
    print_screens(speed.screens_over_20_s);  // more than the bridge holds: writes wait for room
    door_flush();
    const int64_t arrived = all_arrived_ms(door);
    ASSERT_GT(arrived, 20000);  // longer than InactivityTimeout since the last key
    // A key 15 s after the screens arrived is in time.
    door.line.arrive_at(arrived + 15000, "k");
    int key = 0;
    EXPECT_EQ(door.run([&] { key = door_get_key(true); }), -1);
    EXPECT_EQ(key, 'k');
  });
}

// A pty cannot show its queue, and a host may give its DTE rate for a
// slower modem: idle time then allows the screen a modem's time to arrive.
TEST(SlowLine, APtyCallerBehindAFasterDropFileRateIsNotCutWhileTheScreenArrives) {
  DoorHarness door;
  start_slow(door, SPEEDS[0]);
  door.line.set_queue_counted(false);
  door_info().connection_speed = 38400;
  door_config().inactivity_timeout = 20;
  print_screens(2);
  door_flush();
  const int64_t arrived = all_arrived_ms(door);
  ASSERT_GT(arrived, 20000);
  door.line.arrive_at(arrived + 15000, "k");
  int key = 0;
  EXPECT_EQ(door.run([&] { key = door_get_key(true); }), -1);
  EXPECT_EQ(key, 'k');
}

TEST(SlowLine, TheWarningReachesTheCallerWithItsWholeLeadBeforeTheCut) {
  at_each_speed([](DoorHarness& door, const Speed&) {
    door_config().inactivity_timeout = 60;
    print_screens(3);
    EXPECT_EQ(door.run([] { door_get_key(true); }), 4);
    const int64_t cut = door.clock.now_ms();
    const int64_t warned = door.line.arrival_ms(door_settings().inactivity_warning_text);
    ASSERT_GE(warned, 0);
    EXPECT_GE(cut - warned, 28000) << "warned at " << warned << ", cut at " << cut;
    EXPECT_LE(cut - warned, 31000);
  });
}

TEST(SlowLine, ACallerWhoStopsReadingIsCutAfterTheStallLimit) {
  const struct {
    const char* name;
    int screens;  // 3 fill the bridge, so a write waits; 0 leaves one line in the queue
  } cases[] = {{"a write waiting for room", 3}, {"bytes left in the queue", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    at_each_speed([&](DoorHarness& door, const Speed& speed) {
      door_config().inactivity_timeout = 0;  // only the stall can end it
      door_config().stall_timeout = 90;
      door.line.stop_reading_at(5000);
      door.clock.advance_ms(4990);
      const int level = door.run([&] {
        print_screens(c.screens);
        door_print("Last line, still in the queue when the caller went.\r\n");
        door_get_key(true);
      });
      EXPECT_EQ(level, 1);
      // The last byte left at 5 s at the latest. The limit runs from when the
      // bytes on their way could have crossed at the caller's speed: the
      // bridge's worth, and the write that was waiting for room.
      EXPECT_GE(door.clock.now_ms(), 5000 + 90000 - 1000);
      EXPECT_LE(door.clock.now_ms(),
                5000 + 90000 + transfer_ms(speed.bps, 2 * long(BRIDGE_BUFFER)) + 1000);
    });
  }
}

TEST(SlowLine, AHangUpWhileAScreenDrainsIsSeenAtOnce) {
  at_each_speed([](DoorHarness& door, const Speed&) {
    door.line.hang_up_at(6000);
    int exits = 0;
    door_settings().hooks.before_exit = [](void*) {};
    const int level = door.run([&] {
      print_screens(4);
      ++exits;
      door_get_key(true);
    });
    EXPECT_EQ(level, 1);
    EXPECT_EQ(door.clock.now_ms(), 6000);
    EXPECT_EQ(exits, 0);  // the write that waited for room ended the door
  });
}

TEST(SlowLine, WaitingForDeliveryEndsWhenTheQueueHasDrainedKeepingTypedKeys) {
  at_each_speed([](DoorHarness& door, const Speed&) {
    print_screens(1);
    door.line.arrive_at(1000, "ab");
    door_wait_delivered();
    const int64_t arrived = all_arrived_ms(door);
    EXPECT_GE(door.clock.now_ms(), arrived);
    EXPECT_LE(door.clock.now_ms(), arrived + 250);
    EXPECT_FALSE(door_output_waiting());
    EXPECT_EQ(door_get_key(false), 'a');
    EXPECT_EQ(door_get_key(false), 'b');
  });
}

// Whichever comes later ends the wait: the queue the line counts draining,
// or the bytes' time at the caller's speed.
TEST(SlowLine, WaitingForDeliveryLastsUntilTheLaterOfTheDrainedQueueAndTheLinesRate) {
  const struct {
    const char* name;
    uint32_t drop_file_bps;  // the line moves 240 bytes a second
    bool counted;            // false: a queue that drains at once into the far side's buffer
  } cases[] = {
      {"a drop file faster than the line", 9600, true},
      {"a queue that drains into a far buffer", 2400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorHarness door;
    start_slow(door, SPEEDS[0]);
    door.line.set_queue_counted(c.counted);
    door_info().connection_speed = c.drop_file_bps;
    print_screens(1);
    door_flush();
    door_wait_delivered();
    const int64_t arrived = all_arrived_ms(door);
    EXPECT_GE(door.clock.now_ms(), arrived);
    EXPECT_LE(door.clock.now_ms(), arrived + 250);
    EXPECT_FALSE(door_output_waiting());
  }
}

TEST(SlowLine, OutputDrawnWhileTheCallerIsStillReceivingGoesOutAsItStandsOnceDrained) {
  // A count the door redraws every second, as the game's timer, while a
  // screen drains: the caller must see the value current when it has
  // drained, then one a second, never a burst of the values on the way.
  at_each_speed([](DoorHarness& door, const Speed& speed) {
    print_screens(speed.screens_over_20_s);
    for (int second = 0; second < 40; ++second) {
      door_get_key_within(uint32_t(door.clock.ms_to_next_second()));
      if (door_output_waiting()) continue;
      door_goto(25, 1);
      door_print("count %02d", int(door.clock.now_ms() / 1000));
    }
    door_flush();
    std::vector<SeenValue> seen = values_seen(door.line, 25, 7, 2, 0, door.clock.now_ms(), 10, 100);
    ASSERT_GE(seen.size(), 3u);
    ASSERT_EQ(seen[0].text, "  ");
    // The first value is the second in which it arrived.
    EXPECT_NEAR(std::stoi(seen[1].text), seen[1].at_ms / 1000, 1);
    for (size_t i = 2; i < seen.size(); ++i) {
      EXPECT_EQ(std::stoi(seen[i].text), std::stoi(seen[i - 1].text) + 1) << seen[i].at_ms;
      EXPECT_GE(seen[i].at_ms - seen[i - 1].at_ms, 900) << seen[i].text;
    }
    EXPECT_NEAR(std::stoi(seen.back().text), door.clock.now_ms() / 1000, 1);
  });
}

}  // namespace

namespace {

// What other parts of the kit wait for a line's bytes (the charset probe's
// answer): the drop file's speed, an assumed modem when there is none, nothing
// for the sysop's own terminal.
TEST(SlowLine, TheTimeForBytesAtTheLinesRate) {
  const struct {
    uint32_t bps;
    bool local;
    int64_t ms_for_240;
  } cases[] = {{2400, false, 1000}, {300, false, 8000}, {0, false, 1000}, {0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bps) + (c.local ? " local" : ""));
    DoorHarness door;
    door.session.connection_speed = c.bps;
    door.session.local_mode = c.local;
    door.start();
    EXPECT_EQ(door_line_transfer_ms(240), c.ms_for_240);
  }
}

}  // namespace
