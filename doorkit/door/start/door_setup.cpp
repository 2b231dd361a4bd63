// door_init: the configuration, the caller's line, the door's folder and the node.
#include "doorkit/door/start/door_setup.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "doorkit/codecs/config_reader.h"
#include "doorkit/codecs/file_lookup.h"
#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/door/start/line_selection.h"
#include "shared/text_field.h"

namespace {

// The BBS's name when neither SystemName nor the drop file gives one.
constexpr const char* UNNAMED_SYSTEM = "the BBS";

// A door on a node another door holds goes back to the BBS, as the game's own Q does.
constexpr int TAKEN_NODE_ERRORLEVEL = 10;
constexpr char TAKEN_NODE_TEXT[] =
    "\r\nThis node is in use by another door: returning you to the BBS.\r\n";
constexpr int TAKEN_NODE_DRAIN_MS = 2000;
// A local door that moved to a free node says so this long before its screens.
constexpr uint32_t MOVED_NODE_MS = 1500;
constexpr int LAST_LOCAL_NODE = 255;

void copy_field(char* field, size_t capacity, const char* text) {
  copy_text_field(field, capacity, text);
}

struct ConfigContext {
  KitState* kit;
};

void on_config_line(const char* keyword, const char* value, void* context) {
  KitState& kit = *static_cast<ConfigContext*>(context)->kit;
  apply_kit_keyword(kit.config, keyword, value);
  if (kit.settings.keyword_handler)
    kit.settings.keyword_handler(kit.settings.keyword_context, keyword, value);
}

std::string resolve(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/' || base.empty()) return path;
  return (std::filesystem::path(base) / path).string();
}

// Every place the configuration file was looked for: the name as given and,
// for a name with a DOS or Unix folder part, the bare name in the start
// directory.
std::string tried_config_paths(const std::string& path, const std::string& fallback_dir) {
  std::string tried = "Looked for " + path;
  const size_t cut = path.find_last_of("\\/:");
  if (cut != std::string::npos && cut + 1 < path.size()) {
    const std::string bare = join_path(fallback_dir, path.substr(cut + 1));
    if (bare != path) tried += " and " + bare;
  }
  return tried + " (the names in any case).";
}

void read_configuration(KitState& kit) {
  if (!kit.settings.config_reader) return;
  // The kit's own default name is optional; a name the program gives is not,
  // even when it is the same name.
  const bool named = kit.settings.config_file_name[0] != '\0';
  const std::string path =
      resolve(kit.platform.start_dir, named ? kit.settings.config_file_name : "door.cfg");
  ConfigContext context{&kit};
  const std::string fallback = kit.platform.start_dir.empty() ? "." : kit.platform.start_dir;
  if (read_config_file(path.c_str(), fallback.c_str(), on_config_line, &context)) return;
  if (named)
    kit_fatal("Unable to access configuration file.", tried_config_paths(path, fallback).c_str());
}

uint16_t node_from_environment() {
  // The multitasker's TASK variable carries the node on some systems.
  const char* task = std::getenv("TASK");
  if (!task) return 0;
  const uint32_t n = config_first_digits(task);
  return n > 0 && n < 65536 ? uint16_t(n) : 0;
}

void settle_session_defaults(KitState& kit) {
  SessionInfo& info = kit.info;
  const KitConfig& config = kit.config;
  if (config.system_name[0])
    copy_field(info.system_name, sizeof info.system_name, config.system_name);
  // The goodbye and return lines name the BBS: never an empty name.
  if (!info.system_name[0]) copy_field(info.system_name, sizeof info.system_name, UNNAMED_SYSTEM);
  if (config.sysop_name[0]) copy_field(info.sysop_name, sizeof info.sysop_name, config.sysop_name);
  copy_field(info.log_file_name, sizeof info.log_file_name,
             config.log_file_name[0] ? config.log_file_name : "DOOR.LOG");
  info.logging_disabled = config.disable_logging ? 1 : 0;
  if (config.maximum_door_time > 0 && info.minutes_left > int(config.maximum_door_time))
    info.minutes_left = int16_t(config.maximum_door_time);
  if (kit.platform.command_line.node > 0)
    info.node_number = uint16_t(kit.platform.command_line.node);
  if (info.node_number == 0) info.node_number = 1;
}

// The folder of a configuration file named with a folder part, when the file
// was read there (not by its bare name in the start directory); else empty.
std::string config_folder(const KitState& kit) {
  const std::string name = kit.settings.config_file_name;
  const size_t slash = name.rfind('/');
  if (!kit.settings.config_reader || slash == std::string::npos || slash + 1 == name.size())
    return {};
  const std::string folder =
      resolve(kit.platform.start_dir, slash == 0 ? "/" : name.substr(0, slash));
  return find_file_ignoring_case(folder, name.substr(slash + 1)).empty() ? std::string() : folder;
}

// DoorDir wins; without it the door works where its configuration file lies
// (hosts start doors in their own folder), else in the start directory.
void settle_door_dir(KitState& kit) {
  std::string dir = kit.config.door_dir;
  // A trailing separator is dropped, except for the root itself.
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  if (!dir.empty()) {
    kit.door_dir = resolve(kit.platform.start_dir, dir);
    return;
  }
  const std::string folder = config_folder(kit);
  kit.door_dir = folder.empty() ? kit.platform.start_dir : folder;
}

// The note of a door that could not start, on the sysop's console, and the
// caller sent back to the BBS before the door has written anything.
[[noreturn]] void refuse_taken_node(KitState& kit, int node) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%s: node %d is in use by another door; this one did not start.\n",
                kit.settings.program_title, node);
  door_console(line);
  if (kit.line && !kit.line_dead) {
    kit.writer.text(TAKEN_NODE_TEXT, sizeof TAKEN_NODE_TEXT - 1);
    send_pending();
    kit_end_if_asked();
    kit.line->drain(TAKEN_NODE_DRAIN_MS);
    kit.line->restore();
  }
  throw DoorExitRequest{TAKEN_NODE_ERRORLEVEL};
}

// One door a node for the whole visit: a second door on a taken node ends
// here, before its session log, its records or its endpoint; a sysop trying
// the door locally without -n plays on the first free node instead.
void take_node(KitState& kit) {
  if (kit.platform.connection && !kit.platform.console_endpoint) return;
  const std::string path = door_file_path(node_lock_name(kit.settings.console_name).c_str());
  const int wanted = kit.info.node_number;
  std::string reason;
  const NodeLock got = kit.node_lock.take(path, wanted, reason);
  if (got == NodeLock::Held) return;
  if (got == NodeLock::Unusable) {
    door_console(("Node lock off, the node is not guarded: " + reason + "\n").c_str());
    return;
  }
  if (!kit.info.local_mode || kit.platform.command_line.node != 0) refuse_taken_node(kit, wanted);
  for (int node = 1; node <= LAST_LOCAL_NODE; ++node) {
    if (node == wanted || kit.node_lock.take(path, node, reason) != NodeLock::Held) continue;
    kit.info.node_number = uint16_t(node);
    char text[128];
    std::snprintf(text, sizeof text,
                  "\r\nNode %d is in use by another door: playing on node %d.\r\n", wanted, node);
    kit.writer.text(text, std::strlen(text));
    send_pending();
    kit_end_if_asked();
    kit.clock->sleep_ms(MOVED_NODE_MS);
    return;
  }
  refuse_taken_node(kit, wanted);
}

}  // namespace

void ensure_kit() {
  if (!kit_state().initialised) door_init();
}

void door_init() {
  KitState& kit = kit_state();
  if (kit.initialised) return;
  kit.initialised = true;
  if (kit.platform.start_dir.empty()) {
    char cwd[4096];
    kit.platform.start_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  kit.last_key_ms = kit.clock->now_ms();
  kit.screen_seen_ms = kit.last_key_ms;
  kit.progress.moved_ms = kit.progress.look_ms = kit.last_key_ms;
  kit.next_minute_ms = kit.last_key_ms + 60000;
  read_configuration(kit);
  kit.info.node_number = kit.config.node;
  if (const uint16_t task = node_from_environment()) kit.info.node_number = task;
  kit.info.page_pausing = 1;
  open_caller_line(kit);
  settle_session_defaults(kit);
  settle_door_dir(kit);
  sync_emulation();
  take_node(kit);
}
