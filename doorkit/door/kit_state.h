#pragma once
// The kit's one instance, shared by the door layer's sub-layers (state,
// output, input, exit, start, operations, composed: doorkit/CMakeLists.txt)
// and by the sysop layer above; the functions below are the state layer's.
#include <cstdint>
#include <memory>
#include <string>

#include "doorkit/codecs/key_decoder.h"
#include "doorkit/codecs/line_progress.h"
#include "doorkit/codecs/screen_writer.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/node_lock.h"

// An end the output or the input met (a lost line, a limit): the layers
// below the exit only record it and return; the operation on top that reached
// them runs door_exit with it.
struct KitEnd {
  bool asked = false;
  int errorlevel = 0;
  bool hang_up = false;
  // Met inside a pass of the line's service: the exit then runs with the
  // service closed, as a wait's own exit always has (its hooks' waits do not
  // read the line or serve the sysop's console).
  bool in_service = false;
};

struct KitState {
  SessionInfo info{};
  DoorSettings settings{};
  KitConfig config{};
  DoorPlatform platform{};
  Clock* clock = nullptr;
  std::unique_ptr<Connection> owned_line;
  Connection* line = nullptr;
  ScreenWriter writer;
  KeyDecoder decoder;
  KeyQueue keys;
  std::string out;         // bytes taken from the writer, not yet sent
  std::string door_dir;    // where the door's files are
  NodeLockFile node_lock;  // this node, for the whole visit
  bool initialised = false;
  bool exiting = false;
  bool line_dead = false;  // carrier gone: nothing more is sent
  // Why the kit ends the door, for the session log; door_exit says it for
  // its own errorlevels when the place that ended the door said nothing.
  const char* end_reason = nullptr;
  KitEnd end;  // see kit_end
  bool in_service = false;
  bool console_is_caller = false;  // standard error is the remote caller's own line
  int64_t last_key_ms = 0;
  bool inactivity_warned = false;
  int64_t next_minute_ms = 0;    // when minutes_left next drops
  int64_t hangup_deadline = -1;  // see door_hangup_deadline
  // The bytes on their way to the caller, and the screen a key asked for:
  // idle time counts from the later of the last key and its arrival.
  LineProgress progress;
  bool key_since_write = true;   // the next write is a screen the caller waits for
  bool awaiting_screen = false;  // that screen has not yet been seen to arrive
  int64_t screen_seen_ms = 0;    // when bytes of it were last seen leaving, or it arrived
};

KitState& kit_state();
// Records the end the output or the input met; the first one counts, and
// none once door_exit has begun. The caller returns at once.
void kit_end(int errorlevel, bool hang_up);
// Whether an end is recorded and not yet acted on (door_exit clears it as it
// begins): every wait below the exit stops at once.
bool kit_ending();
// Ends the program inside door_init with the kit's console message.
[[noreturn]] void kit_fatal(const char* message, const char* detail);
