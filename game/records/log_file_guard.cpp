/*
 * Keeps the session log from being written into a file the door itself uses. guard_log_file_name
 * reads the configured name from the shared session info, has is_door_file judge it and, if it is
 * refused, overwrites it in place with the default or with nothing. It therefore has to run before
 * the log is opened by that name. Files are matched by device and inode, and by name as well for
 * those that may not exist yet.
 */
#include "game/records/log_file_guard.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "doorkit/codecs/file_lookup.h"
#include "doorkit/door/door.h"
#include "shared/data_file_names.h"
#include "shared/door_files.h"
#include "shared/text_field.h"

namespace {

constexpr const char* DEFAULT_LOG_FILE = "DOOR.LOG";

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return ascii_same_text(a.data(), a.size(), b.c_str());
}

// False when either file is missing, so a file not made yet can be caught only by its name.
bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

std::string door_dir() { return door_file_path("."); }

// The configuration file as the kit found it: in the start directory (the
// process's own when none was given) or the door's.
bool is_config_file(const std::string& log_path) {
  const char* named = door_settings().config_file_name;
  const std::string config = named[0] ? named : "door.cfg";
  return same_file(log_path, config) || same_file(log_path, door_file_path(config.c_str()));
}

bool is_screen_file(const std::string& log_path, const std::string& name) {
  for (size_t s = 0; s < SCREEN_NAME_COUNT; ++s) {
    for (size_t f = 0; f < SCREEN_FORM_COUNT; ++f) {
      char file[16];
      std::snprintf(file, sizeof file, "%s%s", SCREEN_NAMES[s], SCREEN_FORMS[f]);
      if (same_ignoring_case(name, file)) return true;
      // The lookup ignores case, so a screen file stored in other letters is still found and
      // compared by inode.
      const std::string found = find_file_ignoring_case(door_dir(), file);
      if (!found.empty() && same_file(log_path, found)) return true;
    }
  }
  return false;
}

}  // namespace

bool is_door_file(const char* log_file_name) {
  const std::string path = door_file_path(log_file_name);
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The slash stays on the parent, so "/x.log" gives "/" and not an empty path.
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // A name in the door's directory is compared by name too, so that a file
  // not made yet (this month's list before the first save) is caught.
  const bool in_door_dir = same_file(parent, door_dir());
  if (in_door_dir && is_session_log_name(name.c_str())) return true;
  for (size_t i = 0; i < GAME_DATA_FILE_COUNT; ++i) {
    const char* file = GAME_DATA_FILES[i];
    if (in_door_dir && same_ignoring_case(name, file)) return true;
    // Catches a link in another directory that leads to a data file.
    if (same_file(path, door_file_path(file))) return true;
  }
  // Outside the door's directory an empty name is passed, which leaves the inode comparison to
  // decide.
  if (is_screen_file(path, in_door_dir ? name : std::string())) return true;
  return is_config_file(path);
}

void guard_log_file_name() {
  SessionInfo& info = door_info();
  if (!is_door_file(info.log_file_name)) return;
  // The default is tested as well, since DOOR.LOG may itself be a link to a data file.
  const bool fall_back =
      std::strcmp(info.log_file_name, DEFAULT_LOG_FILE) != 0 && !is_door_file(DEFAULT_LOG_FILE);
  // The fixed words take at most 95 characters, so the longest name still fits.
  char line[sizeof info.log_file_name + 96];
  std::snprintf(line, sizeof line, "MORVANTE: LogFileName %s is one of the door's own files; %s\n",
                info.log_file_name,
                fall_back ? "the visit is logged to DOOR.LOG instead" : "the visit is not logged");
  // The line is built before the name is overwritten below, so it shows the refused one.
  door_console(line);
  if (fall_back) {
    std::snprintf(info.log_file_name, sizeof info.log_file_name, "%s", DEFAULT_LOG_FILE);
  } else {
    info.log_file_name[0] = '\0';
  }
}
