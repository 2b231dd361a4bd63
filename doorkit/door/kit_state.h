#pragma once
// The kit's one instance, shared by the door_* operations' files.
#include <cstdint>
#include <memory>
#include <string>

#include "doorkit/codecs/key_decoder.h"
#include "doorkit/codecs/line_progress.h"
#include "doorkit/codecs/screen_writer.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/node_lock.h"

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
// Starts the kit if the program has not yet.
void ensure_kit();
// Gives the writer the caller's emulation from the session info.
void sync_emulation();
// Sends everything taken from the writer; a dead line ends the door.
void send_pending();
// Sends only once a few KB are waiting: each write is a packet of its own on
// a TCP line, so output made in small pieces (a screen file) goes out whole.
void send_if_large();
// Ends the program inside door_init with the kit's console message.
[[noreturn]] void kit_fatal(const char* message, const char* detail);
// Takes a stop key (S, Ctrl-C, Ctrl-K, Ctrl-X) out of the key queue, if one is there.
bool kit_take_stop_key();
// The stall limit: no byte leaving for the caller for so long means nobody reads.
int write_stall_ms();
// Looks at the line's queue; a line whose bytes no longer leave ends the door.
void look_at_line();
// The rate the line is taken to run at (the drop file's, or slower as measured).
uint32_t line_bps();
