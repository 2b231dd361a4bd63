#pragma once
// The door's side of the sysop console: the node endpoint, the one console
// attached to it, the status line, the sysop's keys, chat and shell. With no
// console attached it costs one more descriptor in the door's wait and
// nothing per key: the endpoint is looked at only when that wait saw it.
// Shared by the sysop layer's sub-layers; each function is defined in the
// one named beside it (doorkit/CMakeLists.txt gives their order).
#include <cstdint>
#include <string>
#include <vector>

#include "doorkit/codecs/console_frames.h"
#include "doorkit/codecs/console_picture.h"
#include "doorkit/codecs/key_decoder.h"
#include "doorkit/door/door.h"

enum class ConsoleAction : uint8_t { None, Chat, Shell };
enum class StatusView : uint8_t { Status, GameHelp, KitKeys };

constexpr int CHAT_KEY_QUEUE = 64;

struct SysopConsole {
  bool endpoint_tried = false;
  int listener = -1;
  int epoll = -1;  // holds the listener and the client: one fd for the line's wait
  int client = -1;
  bool hello_seen = false;  // nothing is painted before the console says what it is
  int terminal_rows = 25;
  FrameReader reader;
  ConsolePicture shown;      // what the console's terminal holds; reset: repaint it all
  bool status_shown = true;  // F1 / F10
  StatusView view = StatusView::Status;
  bool sysop_next = false;  // Alt-N
  bool paging = false;      // door_page_sysop is ringing
  ConsoleAction action = ConsoleAction::None;
  int64_t frozen_since_ms = 0;  // time not counted during chat and shell
  bool shell_done = false;
  uint16_t chat_keys[CHAT_KEY_QUEUE];
  int chat_key_count = 0;
  // The local keyboard's keys for the sysop, read with the caller's line and
  // not yet acted on: the service pass takes them (local_next_key).
  std::vector<uint16_t> local_keys;
  // Local mode: the sysop's keys and the status line on the door's own terminal.
  bool local_checked = false;
  bool local = false;
  bool local_status_shown = false;
  int local_rows = 25;
  ScreenCell local_status[SCREEN_COLUMNS];
  bool local_status_painted = false;  // local_status is on the terminal
  ShadowScreen local_seen;            // the door's screen when the status was painted
};

// sysop/state: the one instance, the status row, the time not counted.
SysopConsole& sysop_console();
// The status row's 80 cells as the console shows them.
void console_status_cells(ScreenCell (&row)[80]);
// Time not counted: while an action runs the door's minute and the
// inactivity clock stand still.
void console_begin_action(ConsoleAction action);
void console_end_action();
void console_freeze_time();

// sysop/consoles: the console's side of a pass: opening the endpoint,
// accepting a console and reading what it sent; its frames taken one key at a
// time, so the keys go back to the pass instead of being acted on here; its
// picture brought up to date after the keys.
void console_open_endpoint();
void console_take_input();
bool console_next_key(uint16_t& code);
void console_update();
// Frames to the console, its picture.
void console_send(FrameType type, const std::string& payload);
void console_paint();
void console_detach(const char* why);
// door_page_sysop's ringing: the console shows the page and rings its bell.
void kit_console_paging(bool on);
void kit_console_ring();
// The exit has begun: the wait stops polling the endpoint.
void kit_console_exit_begins();
// Lets the console go with the reason and closes the endpoint (door_exit).
void kit_close_console(const std::string& why);
// Forgets everything (door_kit_reset).
void kit_reset_console();

// sysop/consoles, local mode: takes the bytes the local keyboard sent when
// the door runs on the sysop's own terminal (false otherwise: the line's
// decoder gets them), the status line's own keys acted on at once and the
// others kept for the pass (local_next_key), and keeps the status line there
// up to date.
bool kit_console_local_keys(const uint8_t* data, size_t size);
bool local_next_key(uint16_t& code);
void local_status_paint();
bool console_is_local();
void run_local_shell();

// sysop/actions: chat and shell.
void run_sysop_chat();
void run_sysop_shell();
// sysop/keys: what the sysop's key does.
void dispatch_sysop_key(uint16_t code);

// sysop/service: one pass, from door_service: the endpoint opened on the
// first pass, a console accepted or refused, the sysop's keys from the console
// dispatched, the pictures brought up to date.
void kit_service_console();
// The local keyboard's bytes, from the line's reading: taken and their keys
// acted on when the door runs on the sysop's own terminal (false otherwise).
bool kit_take_local_keys(const uint8_t* data, size_t size);

// sysop/state: a chat or shell from start to end. It begins with the program's before
// hook (without one the kit saves the caller's screen and clears it) and
// finish() runs the after hook (or restores the screen) and the colour. The
// action's own key waits must service the line, so the kit's service flag is
// lowered meanwhile; leaving through an exception (a hang-up in the middle)
// puts the flag and the time back, and the exit needs no screen restored.
class ConsoleActionScope {
 public:
  ConsoleActionScope(ConsoleAction action, DoorHook before, DoorHook after);
  ~ConsoleActionScope();
  ConsoleActionScope(const ConsoleActionScope&) = delete;
  ConsoleActionScope& operator=(const ConsoleActionScope&) = delete;
  void finish();

 private:
  bool was_in_service_;
  DoorHook after_;
  uint8_t colour_;
  uint8_t saved_[DOOR_SAVED_SCREEN_SIZE];
};
