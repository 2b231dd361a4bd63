// The game for a caller on a modem-speed line (the fake line at 240 and 960
// bytes a second through a bridge's 4 KB): drawing a screen costs no game
// time, the caller sees one current timer value, and a caller who is reading
// a redraw is never cut for inactivity.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/session/game_loop.h"
#include "game/state/game_state.h"
#include "tests/game/play_fixture.h"
#include "tests/support/slow_caller.h"

namespace {

struct Speed {
  const char* name;
  int bytes_per_second;
  uint32_t bps;
  bool counted;  // the line tells its queue (a socket, a serial port), or not (a pty)
};

void PrintTo(const Speed& speed, std::ostream* out) { *out << speed.name; }

constexpr size_t BRIDGE_BUFFER = 4096;
// The play screen is about 3.3 KB: the time it takes at the caller's speed.
int64_t screen_ms(const Speed& speed) { return 3300 * 1000 / speed.bytes_per_second; }

class SlowCaller : public PlayFixture, public ::testing::WithParamInterface<Speed> {
 protected:
  void SetUp() override {
    door.line.set_slow_line(GetParam().bytes_per_second, BRIDGE_BUFFER);
    door.line.set_queue_counted(GetParam().counted);
    door_info().connection_speed = GetParam().bps;
  }
  int play() {
    return door.run([this] {
      reset_deck(deal);
      play_games(visit);
    });
  }
  // The timer field's values as the caller saw them, each from when it appeared.
  std::vector<SeenValue> timer_seen() {
    door_flush();
    return values_seen(door.line, 21, 23, 3, 0, door.clock.now_ms(), 5, 30);
  }
  // The values from the first that is not blank at or after from_ms.
  static std::vector<SeenValue> shown_from(const std::vector<SeenValue>& seen, int64_t from_ms) {
    std::vector<SeenValue> shown;
    for (const SeenValue& v : seen) {
      if (v.at_ms >= from_ms && v.text != "   ") shown.push_back(v);
    }
    return shown;
  }
  // Counting down as the clock does: each value one or two below the last
  // (one is dropped when the caller was still receiving as it came due).
  // Whole seconds and a prompt line in front can put three values in one
  // second after a resume, never more: nothing is replayed.
  static void expect_counting_down(const std::vector<SeenValue>& shown) {
    for (size_t i = 1; i < shown.size(); ++i) {
      const int step = std::stoi(shown[i - 1].text) - std::stoi(shown[i].text);
      EXPECT_TRUE(step == 1 || step == 2) << shown[i].at_ms << ": " << shown[i].text;
      if (i >= 3) {
        EXPECT_GE(shown[i].at_ms - shown[i - 3].at_ms, 1000) << shown[i].text;
      }
    }
  }
  // The value shown at at_ms.
  static std::string shown_at(const std::vector<SeenValue>& shown, int64_t at_ms) {
    std::string text;
    for (const SeenValue& v : shown) {
      if (v.at_ms <= at_ms) text = v.text;
    }
    return text;
  }
};

TEST_P(SlowCaller, TheFirstDealsTimerStartsWhenThePlayScreenHasArrived) {
  door.line.arrive_at(60000, "Q");
  door.line.arrive_at(61000, "N");
  ASSERT_EQ(play(), -1);
  const std::vector<SeenValue> shown = shown_from(timer_seen(), 0);
  ASSERT_GE(shown.size(), 10u);
  // The screen took most of a game's minute at 2400 bps; none of it was game time.
  EXPECT_GE(shown[0].at_ms, screen_ms(GetParam()) / 2);
  EXPECT_EQ(shown[0].text, "300");
  expect_counting_down(shown);
  EXPECT_NEAR(std::stoi(shown_at(shown, shown[0].at_ms + 10000)), 290, 1);
}

TEST_P(SlowCaller, TheTimerShowsTheSameValueBeforeAndAfterARedraw) {
  const int64_t redraw_at = 40500;  // mid-second: R is read before the next tick
  door.line.arrive_at(redraw_at, "R");
  door.line.arrive_at(redraw_at + screen_ms(GetParam()) + 10000, "Q");
  door.line.then(1000, "N");
  ASSERT_EQ(play(), -1);
  const std::vector<SeenValue> seen = timer_seen();
  // The last value before R, then the redraw's clear, then the values after it.
  const SeenValue* before = nullptr;
  size_t cleared = seen.size();
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i].at_ms < redraw_at) before = &seen[i];
    if (seen[i].at_ms >= redraw_at && seen[i].text == "   ") {
      cleared = i;
      break;
    }
  }
  ASSERT_NE(before, nullptr);
  ASSERT_LT(cleared, seen.size());
  const std::vector<SeenValue> after = shown_from(seen, seen[cleared].at_ms);
  ASSERT_GE(after.size(), 5u);
  EXPECT_EQ(after[0].text, before->text);
  expect_counting_down(after);
  // Up to Q the caller sees the value the game has.
  EXPECT_NEAR(std::stoi(after.back().text), game.secondsLeft, 1);
}

TEST_P(SlowCaller, ACallerReadingRedrawsIsNotCutWithAShortInactivityTimeout) {
  door_config().inactivity_timeout = 20;
  // Ten seconds after the play screen has arrived, well inside the limit.
  const int64_t first = screen_ms(GetParam()) + 10000;
  door.line.arrive_at(first, "R");
  door.line.arrive_at(first + 5000, "R");
  // Eight seconds after the second redraw has arrived.
  door.line.arrive_at(first + 2 * screen_ms(GetParam()) + 8000, "Q");
  door.line.then(1000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(std::string(door.line.output()).find(door_settings().inactivity_timeout_text),
            std::string::npos);
}

TEST_P(SlowCaller, TheWarningReachesACallerWhoTypedRedrawsAheadWithItsWholeLead) {
  // Three redraws typed at once: idle time counts from when the last of
  // them has arrived, not from the keys.
  door_config().inactivity_timeout = 60;
  door_settings().inactivity_warning_lead = 30;
  door.line.set_hangup_when_done(false);
  door.line.arrive_at(25000, "RRR");
  EXPECT_EQ(play(), 4);
  const int64_t warned = door.line.arrival_ms(door_settings().inactivity_warning_text);
  ASSERT_GE(warned, 0);
  EXPECT_GE(door.clock.now_ms() - warned, 28000);
  EXPECT_GE(door.clock.now_ms(), 25000 + 3 * screen_ms(GetParam()) + 60000 - 2000);
}

INSTANTIATE_TEST_SUITE_P(Modem, SlowCaller,
                         ::testing::Values(Speed{"Socket2400", 240, 2400, true},
                                           Speed{"Socket9600", 960, 9600, true},
                                           Speed{"Pty2400", 240, 2400, false},
                                           Speed{"Pty9600", 960, 9600, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
