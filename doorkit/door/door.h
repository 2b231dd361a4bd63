#pragma once
// The door kit: everything the game does towards the caller, the BBS and the
// sysop goes through these operations. One process serves one caller, so the
// kit is one instance, reached through the functions below.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/codecs/command_line.h"
#include "doorkit/codecs/kit_config.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"

constexpr int DOOR_ROWS = 25;
constexpr int DOOR_COLUMNS = 80;
// door_save_screen's form: cursor column, cursor row, colour, row count, then
// 25 x 80 character and attribute pairs.
constexpr size_t DOOR_SAVED_SCREEN_SIZE = 4 + DOOR_ROWS * DOOR_COLUMNS * 2;

// What settled the caller's character set.
enum class CharsetSource : uint8_t {
  Default,        // nobody: CP437, the host's own setting rules on its line
  CommandLine,    // --utf8 or --cp437
  Configuration,  // the UTF8 keyword
  Locale,         // local mode: the sysop's terminal's locale
  Answer,         // the caller's terminal answered the probe
  UnclearAnswer,  // it answered, but not in a way that tells: CP437
  NoAnswer,       // it did not answer in time: CP437
};

// What the kit knows of the caller and the session.
struct SessionInfo {
  char user_name[36];  // real name or alias, at most 35 characters
  char real_name[36];
  char alias[36];
  uint16_t node_number;  // 1 when nothing gives one
  char system_name[40];
  char sysop_name[40];
  int16_t minutes_left;
  uint8_t ansi_enabled;
  uint8_t avatar_enabled;
  uint8_t rip_enabled;
  uint32_t connection_speed;  // 0 in local mode
  uint8_t wants_chat;
  char page_reason[78];
  char log_file_name[257];
  uint8_t logging_disabled;
  uint8_t page_pausing;
  uint16_t security_level;
  uint8_t local_mode;
  uint8_t utf8_enabled;  // the caller's terminal takes UTF-8, not CP437
  CharsetSource charset_source;
  // The probe saw the line take C0 bytes for controls: the suits and the
  // other glyphs below 0x20 go out as printable stand-ins.
  uint8_t glyph_stand_ins;
};

// Called with keyword_context for every keyword line of the configuration
// file, during door_init's read of it.
using KeywordHandler = void (*)(void* context, const char* keyword, const char* value);
using DoorHook = void (*)(void* context);
using MessageHook = void (*)(void* context, const char* text);

// The program's code the kit runs: the kit calls into the program only
// through this table, each hook with the program's own context. A hook left
// empty gets the kit's own behaviour (given below). Which waits may call which:
// - before_chat, after_chat: around a sysop chat; the sysop's chat key is read
//   in every wait that services the line (door_service, door_get_key,
//   door_get_key_within, door_get_answer, door_input_line, door_sleep,
//   door_wait_delivered), so a chat may start in any of them. Empty: the kit
//   saves the caller's screen and clears it, then restores it.
// - before_shell, after_shell: the same around the sysop's shell key.
// - kit_message: the inactivity and time warnings, from the same waits.
//   Empty: the kit prints the text on a line of its own.
// - log_line: a line for the session log: a sysop's lock-out or console
//   action (the same waits) and the reason the kit gives in door_exit.
// - before_exit: first thing in door_exit, once per process run, wherever the
//   exit began: the program's own call, or a wait that met a hang-up or a
//   limit, including the waits of the program's own hooks and file retries.
struct DoorHooks {
  void* context = nullptr;
  DoorHook before_chat = nullptr;
  DoorHook after_chat = nullptr;
  DoorHook before_shell = nullptr;
  DoorHook after_shell = nullptr;
  DoorHook before_exit = nullptr;
  MessageHook kit_message = nullptr;
  MessageHook log_line = nullptr;
};

// Settings the program makes. door_kit_reset() gives the kit's defaults.
struct DoorSettings {
  char program_title[80];
  char config_file_name[258];  // empty: the kit's optional "door.cfg"
  bool config_reader;
  KeywordHandler keyword_handler;
  void* keyword_context;
  uint16_t custom_sysop_keys[16];  // BIOS key codes: scan code high, character low
  int custom_sysop_key_count;
  DoorHooks hooks;
  char more_prompt[80];
  char more_continue_key;
  char more_stop_key;
  char more_nonstop_key;
  char status_help_text[81];
  int inactivity_warning_lead;  // seconds
  char inactivity_warning_text[80];
  char inactivity_timeout_text[80];
  char time_warning_text[80];  // printf format with one %d
  char time_up_text[80];
  bool clear_local_on_exit;
  char console_name[16];  // the node endpoint is CONSOLE_NAME.<node>.SOCK
};

// Where the text of the kit's fatal messages goes (the sysop's console).
using ConsoleWriter = void (*)(const char* text);

// What the program runs on, handed in by main() or by a test.
struct DoorPlatform {
  Clock* clock = nullptr;            // required
  Connection* connection = nullptr;  // when set, the caller's line (tests); else the kit opens one
  std::string start_dir;             // the starting directory; empty = the process's
  CommandLine command_line;          // the kit's options
  ConsoleWriter console = nullptr;   // nullptr = standard error
  bool install_signal_handlers = false;
  // When set, the session as a drop file would give it: door_init reads no
  // drop file (tests, and the sysop's local logon).
  const SessionInfo* session = nullptr;
  // The connection reaches the caller's terminal with nothing converting on
  // the way, as a socket does: the kit may ask the terminal its character set.
  bool connection_is_direct = false;
  // The node endpoint for the sysop's console and the node lock are kept on
  // the lines the kit opens itself; on a line handed in (tests) only when
  // this is set.
  bool console_endpoint = false;
};

// door_exit unwinds to the program's entry with this; main() returns the errorlevel.
struct DoorExitRequest {
  int errorlevel;
};

// --- set-up ---------------------------------------------------------------
// Forgets everything: settings back to the kit's defaults, no connection.
void door_kit_reset();
// Hands the kit its platform; call before door_init.
void door_set_platform(const DoorPlatform& platform);

SessionInfo& door_info();
DoorSettings& door_settings();
KitConfig& door_config();
Clock& door_clock();

// --- the operations --------------------------------------------------------
void door_init();
void door_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void door_goto(int row, int column);
void door_clear_screen();
void door_clear_to_eol();
void door_clear_input();
uint8_t door_get_key(bool wait);
char door_get_answer(const char* allowed);
// 1 when the screen was sent; 0 when no form of it could be opened or one
// failed to be read to its end (errno then says why).
int door_show_screen_file(const char* base_name);
// Whether the door's folder holds the screen file in any of its forms (.RIP,
// .AVT, .ANS, .ASC, names in any case), whatever the caller's terminal.
bool door_screen_file_exists(const char* base_name);
void door_sleep(uint32_t milliseconds);
void door_service();
void door_page_sysop();
// Runs the before-exit hook, hangs up if asked and ends the program by
// throwing DoorExitRequest. Returns at once when an exit is already running.
void door_exit(int errorlevel, bool hang_up);
bool door_save_screen(uint8_t* buffer);
bool door_restore_screen(const uint8_t* buffer);

// Services the line and waits in the kernel up to timeout_ms for a key;
// returns it, or 0 when none came. Never spins.
uint8_t door_get_key_within(uint32_t timeout_ms);
// Reads a line of at most max_length characters with echo and backspace;
// Enter ends it. Returns its length.
int door_input_line(char* buffer, int max_length);

// The program's cursor, 1-based.
int door_cursor_row();
int door_cursor_column();
// Sends what is buffered for the caller now.
void door_flush();
// Sends what is buffered and waits, servicing the line (keys stay queued),
// until the caller's terminal has it: the line's queue has drained and the
// bytes have had the time they need at the line's rate, whichever is later
// (a queue that stops moving ends the call through the stall limit). At once
// for the local terminal.
void door_wait_delivered();
// Milliseconds `bytes` take to cross the caller's line at its rate (the drop
// file's speed, or the slower rate the line was seen to move at; 2400 bps
// when nobody gave one); 0 for the local terminal. Safe inside door_init once
// the session info is read.
int64_t door_line_transfer_ms(long bytes);
// Whether the caller is still receiving (the line is looked at when the
// door has written since the last look): output drawn now waits until that
// has arrived.
bool door_output_waiting();

// A bare file name of the door (screen, data and log files) made into the
// path it has in the door's working directory (DoorDir, else the start).
std::string door_file_path(const char* name);
// A line on the sysop's console, never to the caller.
void door_console(const char* text);
// Whether door_exit has started.
bool door_exiting();
// During an exit after the caller hung up (or a hang-up signal), the clock
// second by which the exit's waits must give up, since hosts kill a door a few
// seconds after the hang-up; -1 at any other time.
int64_t door_hangup_deadline();
