#pragma once
// Records what the caller's screen showed at each moment the door stood
// still: every door_sleep (with its length) and every wait for input. A
// message that the door shows and erases again can then be checked where it
// stood and for how long.
//
//   ScreenRecorder rec(door.clock, door.line);
//   DoorPlatform p = door.platform();
//   p.clock = &rec.clock();
//   p.connection = &rec.line();
//   ... run the door ...
//   rec.find_sleep(2000, 22, 19, "WARNING")   // a 2-second pause showing it there
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"
#include "tests/support/bbs_terminal.h"

struct ScreenMoment {
  int64_t at_ms;                     // the clock when the door stood still
  int64_t sleep_ms;                  // the door_sleep's length; 0 for a wait for input
  std::array<std::string, 25> rows;  // 80 CP437 bytes each, row 1 first
  TerminalPosition cursor;
  // length bytes from (row, column), 1-based.
  std::string text_at(int row, int column, size_t length) const;
  bool shows(int row, int column, std::string_view text) const;
};

class ScreenRecorder {
 public:
  ScreenRecorder(FakeClock& clock, Connection& line);
  ~ScreenRecorder();
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  // Put these in the door's platform in place of the harness's.
  Clock& clock();
  Connection& line();

  // Called with each moment as it is recorded, before the door goes on
  // (to change what the door sees, or raise a signal, in the middle of a run).
  std::function<void(const ScreenMoment&)> on_moment;
  // Called with every block of bytes the door sends, as the caller gets it
  // (to show the same stream to another terminal, say).
  std::function<void(std::string_view)> on_write;

  const std::vector<ScreenMoment>& moments() const { return moments_; }
  const BbsTerminal& terminal() const { return terminal_; }
  // The first sleep of ms milliseconds whose screen shows text at (row, column).
  const ScreenMoment* find_sleep(int64_t ms, int row, int column, std::string_view text) const;
  // The first moment of any kind that shows it.
  const ScreenMoment* find(int row, int column, std::string_view text) const;

 private:
  class RecordingClock;
  class RecordingLine;
  void record(int64_t sleep_ms);

  FakeClock& fake_;
  BbsTerminal terminal_;
  std::unique_ptr<RecordingClock> clock_;
  std::unique_ptr<RecordingLine> line_;
  std::vector<ScreenMoment> moments_;
  bool written_since_wait_ = true;
  bool written_since_record_ = true;
};
