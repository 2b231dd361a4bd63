/*
 * Decides whether a configured bulletin would land on a file that must not be replaced.
 * check_bulletin_outputs first builds a Guard from the current directory, the tool's configuration
 * and the log file named in the door's configuration. Each output is then turned into a
 * FileIdentity and compared with the game's files, that Guard and the outputs before it. The first
 * clash ends the check, and its description goes back in the OutputRefusal.
 */
#include "bulletin/output_guard.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/data_file_names.h"
#include "shared/door_files.h"
#include "shared/regular_file_stream.h"
#include "shared/text_field.h"

namespace {

constexpr const char* DOOR_CONFIG = "MORVANTE.CFG";
// Besides the game's data files: the BBS log the door appends to by default,
// and the door's configuration.
constexpr const char* OTHER_GAME_FILES[] = {"DOOR.LOG", DOOR_CONFIG};
// Enough of the door's configuration to find its LogFileName line.
constexpr size_t DOOR_CONFIG_READ = 64 * 1024;

// Cuts a name longer than 255 characters and always terminates the copy.
void copy_name(char (&out)[GUARD_NAME_CAPACITY], const char* name) {
  size_t n = 0;
  for (; n + 1 < sizeof out && name[n] != '\0'; ++n) out[n] = name[n];
  out[n] = '\0';
}

// The folder part of path ("." when none) and its last name.
void split_path(const char* path, char (&folder)[PATH_MAX], char (&name)[GUARD_NAME_CAPACITY]) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::strcpy(folder, ".");
    copy_name(name, path);
    return;
  }
  // A slash at the very start is kept as the folder: "/A.ANS" splits into "/" and "A.ANS", while
  // "/tmp/A.ANS" gives "/tmp" and "A.ANS".
  const int length = slash == path ? 1 : int(slash - path);
  std::snprintf(folder, sizeof folder, "%.*s", length, path);
  copy_name(name, slash + 1);
}

// Identities gathered once per check; has_log_file stays false when no log is named or its folder
// cannot be found.
struct Guard {
  FileIdentity game_folder;
  FileIdentity config;
  FileIdentity log_file;
  bool has_log_file;
};

// The door's configuration in the game folder, in whatever case it is named.
bool read_door_config(char* text, size_t capacity, size_t& size) {
  DIR* folder = opendir(".");
  if (folder == nullptr) return false;
  char name[GUARD_NAME_CAPACITY] = {};
  for (const dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
    // The first name that matches in any case is taken, and a later exact "MORVANTE.CFG" replaces
    // it. The name is copied because the directory entry does not outlive the scan.
    if (ascii_same_text(entry->d_name, DOOR_CONFIG) &&
        (name[0] == '\0' || std::strcmp(entry->d_name, DOOR_CONFIG) == 0)) {
      std::snprintf(name, sizeof name, "%s", entry->d_name);
    }
  }
  closedir(folder);
  FILE* in = name[0] != '\0' ? open_regular_for_reading(name) : nullptr;
  if (in == nullptr) return false;
  size = std::fread(text, 1, capacity, in);
  std::fclose(in);
  return true;
}

Guard build_guard(const char* config_path) {
  Guard guard{};
  guard.game_folder = identify_file(".");
  guard.config = identify_file(config_path);
  // Static to keep 64 KiB off the stack, so two calls must not run at the same time.
  static char text[DOOR_CONFIG_READ];
  size_t size = 0;
  char log_name[PATH_MAX] = {};
  if (read_door_config(text, sizeof text, size))
    log_file_name_of(text, size, log_name, sizeof log_name);
  if (log_name[0] != '\0') {
    guard.log_file = identify_file(log_name);
    guard.has_log_file = guard.log_file.known;
  }
  return guard;
}

// Compares the folder the file lies in with the current directory's own device and inode, so the
// spelling of the path does not matter.
bool in_game_folder(const FileIdentity& file, const Guard& guard) {
  return file.known && guard.game_folder.exists && file.folder_dev == guard.game_folder.dev &&
         file.folder_ino == guard.game_folder.ino;
}

// The game file in the game folder that output is (by name, or by inode
// under any name); false when none.
bool find_game_file(const FileIdentity& output, const Guard& guard, char* what, size_t capacity) {
  // The name test comes first because it also works for a game file that does not exist yet.
  if (in_game_folder(output, guard) && is_game_file_name(output.name)) {
    std::snprintf(what, capacity, "the game's file %s", output.name);
    return true;
  }
  // Only an existing file has an inode to look for. The scan catches an output that is a hard link
  // to a game file, or the target of a game file that is itself a symbolic link, since stat
  // follows links.
  if (!output.exists) return false;
  DIR* folder = opendir(".");
  if (folder == nullptr) return false;
  bool found = false;
  for (const dirent* entry = readdir(folder); entry != nullptr && !found; entry = readdir(folder)) {
    if (!is_game_file_name(entry->d_name)) continue;
    struct stat info;
    if (stat(entry->d_name, &info) == 0 && info.st_dev == output.dev && info.st_ino == output.ino) {
      std::snprintf(what, capacity, "the game's file %s", entry->d_name);
      found = true;
    }
  }
  closedir(folder);
  return found;
}

bool refuse(const FileIdentity& output, const Guard& guard, char* what, size_t capacity) {
  if (find_game_file(output, guard, what, capacity)) return true;
  if (guard.has_log_file && same_file(output, guard.log_file)) {
    std::snprintf(what, capacity, "the door's log file %s", guard.log_file.name);
    return true;
  }
  if (same_file(output, guard.config)) {
    std::snprintf(what, capacity, "this configuration file");
    return true;
  }
  return false;
}

}  // namespace

FileIdentity identify_file(const char* path) {
  FileIdentity id{};
  if (path == nullptr || *path == '\0') return id;
  char resolved[PATH_MAX];
  const bool exists = realpath(path, resolved) != nullptr;
  char folder[PATH_MAX];
  // realpath fails for a file not there yet, so the path is then split as written; stat on the
  // folder still follows links in that part.
  split_path(exists ? resolved : path, folder, id.name);
  struct stat info;
  if (stat(folder, &info) != 0) return id;
  id.known = true;
  id.folder_dev = info.st_dev;
  id.folder_ino = info.st_ino;
  if (exists && stat(resolved, &info) == 0) {
    id.exists = true;
    id.dev = info.st_dev;
    id.ino = info.st_ino;
  }
  return id;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  if (!a.known || !b.known) return false;
  // Two existing files are compared by inode alone, whatever their names. If either is missing,
  // the folder and the exact name decide, so "NEW.ANS" and "./NEW.ANS" match before the file is
  // created.
  if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino;
  return a.folder_dev == b.folder_dev && a.folder_ino == b.folder_ino &&
         std::strcmp(a.name, b.name) == 0;
}

bool is_game_file_name(const char* name) {
  for (size_t i = 0; i < GAME_DATA_FILE_COUNT; ++i) {
    if (ascii_same_text(name, GAME_DATA_FILES[i])) return true;
  }
  for (const char* other : OTHER_GAME_FILES) {
    if (ascii_same_text(name, other)) return true;
  }
  return is_session_log_name(name) || is_screen_file_name(name);
}

// Traced on " LogFileName  my log.txt ;old": the line ends before ";", the keyword is
// "LogFileName", and the trimmed value is "my log.txt" with its inner blank kept.
void log_file_name_of(const char* text, size_t size, char* out, size_t capacity) {
  if (capacity == 0) return;
  out[0] = '\0';
  // The door's reading: a line ends at LF, CR or ";", the keyword runs to the
  // first blank, the value is the rest, trimmed; the last such line counts.
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && text[end] != '\n' && text[end] != '\r' && text[end] != ';' &&
           text[end] != '\0') {
      ++end;
    }
    size_t p = at;
    while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
    const size_t keyword = p;
    while (p < end && text[p] != ' ' && text[p] != '\t') ++p;
    if (ascii_same_text(text + keyword, p - keyword, "LogFileName")) {
      while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
      size_t last = end;
      while (last > p && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
      // Each matching line overwrites out, so a last LogFileName line without a value leaves it
      // empty.
      std::snprintf(out, capacity, "%.*s", int(last - p), text + p);
    }
    while (end < size && text[end] != '\n') ++end;
    // May step past size when the last line has no LF, which simply ends the loop.
    at = end + 1;
  }
}

OutputRefusal check_bulletin_outputs(const BulletinConfig& config, const char* config_path) {
  const char* names[] = {config.ansi_file, config.plain_file, config.rip_file};
  const char* kinds[] = {"the ANSI bulletin", "the plain bulletin", "the RIP bulletin"};
  const Guard guard = build_guard(config_path);
  FileIdentity outputs[3];
  OutputRefusal refusal{};
  for (int i = 0; i < 3; ++i) {
    if (is_none(names[i])) continue;
    outputs[i] = identify_file(names[i]);
    if (refuse(outputs[i], guard, refusal.what, sizeof refusal.what)) {
      // Points at the name held by config rather than a copy, so the refusal must not outlive it.
      refusal.output = names[i];
      return refusal;
    }
    for (int j = 0; j < i; ++j) {
      // The is_none test must come first, because the identity of a skipped output was never
      // filled in. With "A.ANS" for ANSI and "./A.ANS" for plain, the plain output is refused as
      // writing over "the ANSI bulletin A.ANS".
      if (is_none(names[j]) || !same_file(outputs[i], outputs[j])) continue;
      std::snprintf(refusal.what, sizeof refusal.what, "%s %s", kinds[j], names[j]);
      refusal.output = names[i];
      return refusal;
    }
  }
  return refusal;
}
