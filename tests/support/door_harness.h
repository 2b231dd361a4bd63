#pragma once
// An in-process door for tests: a fake clock, an in-memory line with scripted
// keys, and a temporary door directory. door_init reads no drop file; the
// session below stands in for one.
#include <filesystem>
#include <string>

#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/memory_connection.h"
#include "tests/support/scratch_dir.h"

class DoorHarness {
 public:
  // Resets the kit and makes an empty door directory.
  DoorHarness();
  // Resets the kit again and removes the directory.
  ~DoorHarness();
  DoorHarness(const DoorHarness&) = delete;
  DoorHarness& operator=(const DoorHarness&) = delete;

  FakeClock clock;
  MemoryConnection line{clock};
  // The caller as a drop file would describe them: "Test Caller" on node 1,
  // ANSI, 38400 bps, 60 minutes, "Test BBS".
  SessionInfo session{};
  // The kit's console messages.
  std::string console;

  const std::filesystem::path& dir() const { return dir_; }
  void write_file(const std::string& name, const std::string& content) const;
  std::string read_file(const std::string& name) const;
  bool file_exists(const std::string& name) const;
  // Copies one of the shipped screens (screens/NAME) into the door directory.
  void install_screen(const std::string& name) const;
  void install_all_screens() const;

  // The platform of this harness (clock, line, door directory, session).
  DoorPlatform platform();
  // door_set_platform and door_init, for tests that call the kit or the game directly.
  void start();
  // Runs fn; returns the errorlevel when it ended through door_exit, -1 when it returned.
  template <class Fn>
  int run(Fn fn) {
    try {
      fn();
    } catch (const DoorExitRequest& exit) {
      return exit.errorlevel;
    }
    return -1;
  }

  // Everything sent to the caller so far.
  const std::string& sent() const { return line.output(); }

 private:
  ScratchDir scratch_;
  std::filesystem::path dir_;  // /tmp when no scratch directory could be made
};
