#pragma once
// One node's door in a process of its own, on a directory that several nodes
// share: the real clock, so waits for a file another node holds are real, and
// an in-memory line and console whose output is thrown away.
//
// Header-only and free of the test framework, so the benchmarks use it too.
#include <cstdint>
#include <string>

#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/memory_connection.h"
#include "shared/player_record.h"

struct NodeDoor {
  // Resets the kit and starts it for user_name on node, in dir.
  NodeDoor(const std::string& dir, const std::string& user_name, int node, int minutes_left) {
    session.node_number = uint16_t(node);
    copy_text_field(session.user_name, sizeof session.user_name, user_name.c_str());
    session.ansi_enabled = 1;
    session.minutes_left = int16_t(minutes_left);
    line.set_hangup_when_done(false);
    DoorPlatform platform;
    platform.clock = &clock;
    platform.connection = &line;
    platform.start_dir = dir;
    platform.session = &session;
    platform.console = [](const char*) {};
    door_kit_reset();
    door_set_platform(platform);
    door_init();
  }
  ~NodeDoor() { door_kit_reset(); }
  NodeDoor(const NodeDoor&) = delete;
  NodeDoor& operator=(const NodeDoor&) = delete;

  SystemClock clock;
  FakeClock line_clock;
  MemoryConnection line{line_clock};
  SessionInfo session{};
};
