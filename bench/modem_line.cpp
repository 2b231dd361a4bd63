// A caller on a modem-speed line, on the fake clock: the in-memory line
// passes 240 or 960 bytes a second (2400 and 9600 bps) through a bridge's
// 4 KB, with a queue the line counts (a socket, a serial port) or one it
// cannot (a pty, estimated at the caller's speed). For each: what the first
// deal and a redraw cost the game's timer, what the caller saw of the timer,
// whether a reading caller survives InactivityTimeout 20, how long before
// the cut the inactivity warning reaches the caller, when a caller who stops
// reading is cut, and how soon a hang-up during a screen is seen.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_door.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/memory_connection.h"
#include "game/play/deck.h"
#include "game/session/game_loop.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/slow_caller.h"

namespace {

constexpr size_t BRIDGE_BUFFER = 4096;

struct LineKind {
  const char* name;
  int bytes_per_second;
  uint32_t bps;
  bool counted;
};

const LineKind KINDS[] = {
    {"2400 bps, socket or serial", 240, 2400, true},
    {"2400 bps, pty", 240, 2400, false},
    {"9600 bps, socket or serial", 960, 9600, true},
    {"9600 bps, pty", 960, 9600, false},
};

// One run of games on a fresh door over a fresh slow line.
class Run {
 public:
  explicit Run(const LineKind& kind) : line_(clock_) {
    line_.set_slow_line(kind.bytes_per_second, BRIDGE_BUFFER);
    line_.set_queue_counted(kind.counted);
    line_.set_hangup_when_done(false);
    set_up_caller(session_, false);
    session_.connection_speed = kind.bps;
    start_door(clock_, line_, session_, dir_.path(), visit_);
    door_config().inactivity_timeout = 200;
    door_settings().inactivity_warning_lead = 30;
    copy_text_field(door_settings().inactivity_warning_text,
                    sizeof door_settings().inactivity_warning_text,
                    "WARNING: You have 30 seconds to hit a key!");
  }
  ~Run() { door_kit_reset(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The games until the script's keys are used up; the errorlevel of a kit
  // exit, -1 when the games ended by the caller's N.
  int play() {
    try {
      reset_deck(visit_.table.deal);
      play_games(visit_);
    } catch (const DoorExitRequest& exit) {
      return exit.errorlevel;
    }
    return -1;
  }
  // The timer field as the caller saw it, each value from when it appeared.
  std::vector<SeenValue> timer_seen() {
    door_flush();
    return values_seen(line_, 21, 23, 3, 0, clock_.now_ms(), 5, 30);
  }

  FakeClock clock_;
  MemoryConnection line_;

 private:
  SessionInfo session_{};
  ScratchDir dir_{"morvante-bench"};
  Visit visit_;
};

std::string first_shown(const std::vector<SeenValue>& seen, int64_t from_ms, int64_t* at_ms) {
  for (const SeenValue& v : seen) {
    if (v.at_ms >= from_ms && v.text != "   ") {
      if (at_ms) *at_ms = v.at_ms;
      return v.text;
    }
  }
  return "none";
}

void first_deal(const LineKind& kind) {
  Run run(kind);
  run.line_.arrive_at(90000, "Q");
  run.line_.then(1000, "N");
  run.play();
  int64_t at = 0;
  const std::string first = first_shown(run.timer_seen(), 0, &at);
  std::printf("  first deal: the play screen took %5.1f s; the timer first showed %s\n",
              double(at) / 1000.0, first.c_str());
}

void redraw(const LineKind& kind) {
  Run run(kind);
  const int64_t r_at = 40500;
  run.line_.arrive_at(r_at, "R");
  run.line_.arrive_at(r_at + 40000, "Q");
  run.line_.then(1000, "N");
  run.play();
  const std::vector<SeenValue> seen = run.timer_seen();
  std::string before = "none";
  int64_t cleared = -1;
  for (const SeenValue& v : seen) {
    if (v.at_ms < r_at) before = v.text;
    if (v.at_ms >= r_at && v.text == "   " && cleared < 0) cleared = v.at_ms;
  }
  int64_t after_at = 0;
  const std::string after = first_shown(seen, cleared, &after_at);
  int changes = 0;
  for (const SeenValue& v : seen) changes += v.at_ms > after_at && v.at_ms <= after_at + 5000;
  std::printf(
      "  R: timer %s before, %s when the redraw had arrived %.1f s later; "
      "%d changes in the 5 s after\n",
      before.c_str(), after.c_str(), double(after_at - r_at) / 1000.0, changes);
}

void short_inactivity(const LineKind& kind) {
  Run run(kind);
  door_config().inactivity_timeout = 20;
  // The play screen is about 3.7 KB; the first R comes 10 s after it arrived.
  const int64_t screen_ms = 3700 * 1000 / kind.bytes_per_second;
  const int64_t first = screen_ms + 10000;
  run.line_.arrive_at(first, "R");
  run.line_.arrive_at(first + 5000, "R");
  run.line_.arrive_at(first + 2 * screen_ms + 8000, "Q");
  run.line_.then(1000, "N");
  const int level = run.play();
  if (level < 0) {
    std::printf("  InactivityTimeout 20, R then R 5 s later: played on to the end\n");
  } else {
    std::printf("  InactivityTimeout 20, R then R 5 s later: cut at %.1f s, errorlevel %d\n",
                double(run.clock_.now_ms()) / 1000.0, level);
  }
}

void warning_lead(const LineKind& kind) {
  Run run(kind);
  door_config().inactivity_timeout = 60;
  run.line_.arrive_at(25000, "RRR");
  const int level = run.play();
  const int64_t warned = run.line_.arrival_ms(door_settings().inactivity_warning_text);
  std::printf(
      "  InactivityTimeout 60, RRR then nothing: errorlevel %d at %.1f s, the warning "
      "reached the caller %.1f s before the cut\n",
      level, double(run.clock_.now_ms()) / 1000.0, double(run.clock_.now_ms() - warned) / 1000.0);
}

void stops_reading(const LineKind& kind) {
  // On a pty only a write that waits for room in a full bridge tells.
  Run run(kind);
  door_config().inactivity_timeout = 0;
  const int64_t stop = 30000;
  run.line_.stop_reading_at(stop);
  run.line_.arrive_at(stop, "R");
  const int level = run.play();
  std::printf("  stops reading at %.0f s: errorlevel %d, %.1f s later (StallTimeout %d)\n",
              double(stop) / 1000.0, level, double(run.clock_.now_ms() - stop) / 1000.0,
              int(door_config().stall_timeout));
}

void hang_up_while_drawing(const LineKind& kind) {
  Run run(kind);
  const int64_t hang_up = 40600;
  run.line_.arrive_at(40500, "R");
  run.line_.hang_up_at(hang_up);
  const int level = run.play();
  std::printf("  hang-up 0.1 s into a redraw: errorlevel %d, seen after %lld ms\n", level,
              static_cast<long long>(run.clock_.now_ms() - hang_up));
}

}  // namespace

int main() {
  std::printf("a modem caller on the fake clock (bridge buffer %zu bytes)\n", BRIDGE_BUFFER);
  for (const LineKind& kind : KINDS) {
    std::printf("%s\n", kind.name);
    first_deal(kind);
    redraw(kind);
    short_inactivity(kind);
    warning_lead(kind);
    stops_reading(kind);
    hang_up_while_drawing(kind);
  }
  return 0;
}
