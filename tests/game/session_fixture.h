#pragma once
// A whole door session run in-process: the harness's fake clock and scripted
// line, a screen recorder between them and the door, a configuration file and
// small screen files of our own that name themselves on their first row.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/session/door_session.h"
#include "game/session/visit.h"
#include "shared/player_record.h"
#include "tests/support/door_harness.h"
#include "tests/support/record_bytes.h"
#include "tests/support/screen_recorder.h"

inline constexpr char kOpeningScreen[] = "OPENING SCREEN\r\n\r\n";
inline constexpr char kAdoptedScreen[] = "ADOPTED SCREEN\r\n";
inline constexpr char kMainScreen[] = "MAIN MENU SCREEN\r\n";
inline constexpr char kHelpScreen[] = "HELP SCREEN\r\n";

class DoorSessionTest : public ::testing::Test {
 public:
  DoorSessionTest() {
    door.write_file("OPENING.ASC", kOpeningScreen);
    door.write_file("MAIN.ASC", kMainScreen);
    door.write_file("HELP.ASC", kHelpScreen);
  }
  // The kit still points at the recorder's line: let go of it first.
  ~DoorSessionTest() override { door_kit_reset(); }

  // Keys that arrive delay_ms after the previous ones.
  void keys(int64_t delay_ms, const std::string& bytes) { door.line.then(delay_ms, bytes); }

  // Runs a session on a fresh visit, which stays to be looked at (visit).
  int run_session() {
    if (write_config) door.write_file("MORVANTE.CFG", config);
    DoorPlatform platform = door.platform();
    platform.clock = &screen.clock();
    platform.connection = &screen.line();
    visit = std::make_unique<Visit>();
    return run_visit(platform, *visit);
  }

  // A stored caller in MORVANTE.DAT, written "today" so no month rollover runs.
  void store_records(const std::vector<PlayerRecord>& records) {
    door.write_file("MORVANTE.DAT", encode_records(records));
    const timeval today[2] = {{time_t(door.clock.now_seconds()), 0},
                              {time_t(door.clock.now_seconds()), 0}};
    utimes((door.dir() / "MORVANTE.DAT").c_str(), today);
  }

  PlayerRecord test_caller() {
    PlayerRecord r{};
    copy_text_field(r.userName, sizeof r.userName, "Test Caller");
    const LocalDateTime now = civil_from_seconds(door.clock.now_seconds());
    r.visitMonth = uint8_t(now.month);
    r.visitDay = uint8_t(now.day);
    r.visitYear = int16_t(now.year);
    copy_text_field(r.backgroundColor, sizeof r.backgroundColor, "blue");
    copy_text_field(r.cardColor, sizeof r.cardColor, "white");
    return r;
  }

  std::vector<std::string> lines_of(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(door.read_file(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // How often the caller was sent text (a screen's first row, say).
  int times_sent(const std::string& text) const {
    int count = 0;
    for (size_t at = door.sent().find(text); at != std::string::npos;
         at = door.sent().find(text, at + text.size()))
      ++count;
    return count;
  }

  DoorHarness door;
  ScreenRecorder screen{door.clock, door.line};
  // The visit of the last run_session, from its start on.
  std::unique_ptr<Visit> visit;
  std::string config;
  bool write_config = true;
};
