#pragma once
// The kit's one instance, shared by the door_* operations' files.
#include <cstdint>
#include <memory>
#include <string>

#include "doorkit/door.h"
#include "doorkit/key_decoder.h"
#include "doorkit/screen_writer.h"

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
  std::string out;               // bytes taken from the writer, not yet sent
  std::string door_dir;          // where the door's files are
  bool initialised = false;
  bool exiting = false;
  bool line_dead = false;        // carrier gone: nothing more is sent
  bool in_service = false;
  bool console_is_caller = false;  // standard error is the remote caller's own line
  int64_t last_key_ms = 0;
  bool inactivity_warned = false;
  int64_t next_minute_ms = 0;    // when minutes_left next drops
  int64_t hangup_deadline = -1;  // see door_hangup_deadline
};

KitState& kit_state();
// Starts the kit if the program has not yet.
void ensure_kit();
// Gives the writer the caller's emulation from the session info.
void sync_emulation();
// Sends everything taken from the writer; a dead line ends the door.
void send_pending();
// Ends the program inside door_init with the kit's console message.
[[noreturn]] void kit_fatal(const char* message, const char* detail);
// Takes a stop key (S, Ctrl-C, Ctrl-K, Ctrl-X) out of the key queue, if one is there.
bool kit_take_stop_key();
// The inactivity stall after which a caller who stops reading counts as gone.
int write_stall_ms();
