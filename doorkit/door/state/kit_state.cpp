// The kit's one state: its defaults and reset, the platform, the accessors,
// the sysop's console line, and the end a lower layer met.
#include "doorkit/door/kit_state.h"

#include <cstdio>
#include <filesystem>

#include "doorkit/door/state/sysop_side.h"
#include "shared/text_field.h"

namespace {

SystemClock system_clock;

void copy_field(char* field, size_t capacity, const char* text) {
  copy_text_field(field, capacity, text);
}

// Starts from a fresh DoorSettings, so a field not named below falls back to its type's own
// default rather than keeping an earlier value.
void settings_defaults(DoorSettings& s) {
  s = DoorSettings{};
  copy_field(s.program_title, sizeof s.program_title, "Door");
  copy_field(s.more_prompt, sizeof s.more_prompt, "[More: Enter continues, N nonstop, S stops]");
  s.more_continue_key = 'Y';
  s.more_stop_key = 'S';
  s.more_nonstop_key = 'N';
  s.inactivity_warning_lead = 10;
  copy_field(s.inactivity_warning_text, sizeof s.inactivity_warning_text,
             "Please press a key, or you will be returned to the BBS.");
  copy_field(s.inactivity_timeout_text, sizeof s.inactivity_timeout_text,
             "Inactivity timeout: returning you to the BBS.");
  copy_field(s.time_warning_text, sizeof s.time_warning_text, "You have %d minute(s) left.");
  copy_field(s.time_up_text, sizeof s.time_up_text, "Your time is up: returning you to the BBS.");
  s.clear_local_on_exit = true;
  copy_field(s.console_name, sizeof s.console_name, "DOOR");
}

}  // namespace

KitState& kit_state() {
  static KitState kit;
  return kit;
}

// Assigns every part in place: references from door_info, door_settings or door_config stay valid
// but then show the defaults. With initialised false again, the next ensure_kit runs door_init in
// full.
void door_kit_reset() {
  KitState& kit = kit_state();
  // Comes before owned_line is released: kit.line may point at that same object, which must still
  // exist to be restored.
  if (kit.line) kit.line->restore();
  kit_sysop_side().reset();
  kit.owned_line.reset();
  kit.line = nullptr;
  kit.info = SessionInfo{};
  settings_defaults(kit.settings);
  kit_config_defaults(kit.config);
  kit.platform = DoorPlatform{};
  // The platform's clock is let go along with the platform, so the pointer must move to one that
  // lives as long as the program.
  kit.clock = &system_clock;
  kit.writer = ScreenWriter{};
  kit.decoder = KeyDecoder();
  kit.keys.clear();
  kit.out.clear();
  kit.door_dir.clear();
  kit.node_lock.release();
  kit.initialised = kit.exiting = kit.line_dead = kit.in_service = false;
  kit.console_is_caller = false;
  kit.last_key_ms = 0;
  kit.inactivity_warned = false;
  kit.next_minute_ms = 0;
  kit.hangup_deadline = -1;
  kit.end_reason = nullptr;
  kit.end = KitEnd{};
  kit.progress = LineProgress{};
  kit.key_since_write = true;
  kit.awaiting_screen = false;
  kit.screen_seen_ms = 0;
}

// Belongs before door_init, which reads the clock, start directory and connection from here. The
// clock is kept by pointer and must outlive its use.
void door_set_platform(const DoorPlatform& platform) {
  KitState& kit = kit_state();
  kit.platform = platform;
  kit.clock = platform.clock ? platform.clock : &system_clock;
}

SessionInfo& door_info() { return kit_state().info; }
DoorSettings& door_settings() { return kit_state().settings; }
KitConfig& door_config() { return kit_state().config; }
Clock& door_clock() { return *kit_state().clock; }
bool door_exiting() { return kit_state().exiting; }
int64_t door_hangup_deadline() { return kit_state().hangup_deadline; }

// Only records the end, without throwing. The first request wins: after kit_end(0, false), a
// kit_end(5, true) changes nothing.
void kit_end(int errorlevel, bool hang_up) {
  KitState& kit = kit_state();
  if (kit.exiting || kit.end.asked) return;
  kit.end = KitEnd{true, errorlevel, hang_up, kit.in_service};
}

bool kit_ending() { return kit_state().end.asked; }

void door_console(const char* text) {
  const KitState& kit = kit_state();
  // A platform console gets the text even when standard error is the caller's own terminal.
  if (kit.platform.console) {
    kit.platform.console(text);
  } else if (!kit.console_is_caller) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
  // Otherwise there is no sysop's console: the line is left out rather than
  // put in front of the caller, where it would also spoil the kit's picture
  // of the caller's screen.
}

// Does not return: the throw unwinds to whoever handles DoorExitRequest. Text beyond 511 bytes is
// cut.
void kit_fatal(const char* message, const char* detail) {
  KitState& kit = kit_state();
  char line[512];
  std::snprintf(line, sizeof line, "%s: %s\n", kit.settings.program_title, message);
  door_console(line);
  if (detail && *detail) {
    std::snprintf(line, sizeof line, "%s\n", detail);
    door_console(line);
  }
  // A configuration error comes before open_caller_line, when there may be no line yet.
  if (kit.line) kit.line->restore();
  throw DoorExitRequest{0};
}

// With door_dir "/bbs/game", "DOOR.LOG" gives "/bbs/game/DOOR.LOG"; an absolute name is returned
// unchanged, and null gives an empty string. Until settle_door_dir has run, relative names stay
// relative.
std::string door_file_path(const char* name) {
  const KitState& kit = kit_state();
  if (!name || name[0] == '/' || kit.door_dir.empty()) return name ? name : "";
  return (std::filesystem::path(kit.door_dir) / name).string();
}
