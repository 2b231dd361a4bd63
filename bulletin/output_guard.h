#pragma once
// The bulletin creator only reads the game's files and never writes them: an
// output that is the same file as one the game or this tool reads or owns is
// refused before anything is written. Same file means the same device and
// inode once links are followed (a symbolic or hard link, "./NAME", an
// absolute path), or, for a file not there yet, the same name in the same
// folder. The game's folder is the current directory, where the tool runs;
// the door finds its files there in any case, so names match in any case.
#include <sys/types.h>

#include <cstddef>

#include "bulletin/bulletin_config.h"

constexpr size_t GUARD_NAME_CAPACITY = 256;
constexpr size_t GUARD_TEXT_CAPACITY = 320;

// Where a path leads: the folder and name of the file, links followed, and
// the file itself when it exists.
struct FileIdentity {
  bool known;   // the folder exists
  bool exists;  // the file exists (dev and ino are its own)
  dev_t dev;
  ino_t ino;
  dev_t folder_dev;
  ino_t folder_ino;
  char name[GUARD_NAME_CAPACITY];
};

FileIdentity identify_file(const char* path);
bool same_file(const FileIdentity& a, const FileIdentity& b);

// The game's own file names: the data and score files, the log file DOOR.LOG,
// the door's configuration MORVANTE.CFG, the session logs MORVANTE.<node>
// and every form of the screen files. Any case.
bool is_game_file_name(const char* name);

// The LogFileName value of the door's configuration text, or empty.
void log_file_name_of(const char* config_text, size_t size, char* out, size_t capacity);

struct OutputRefusal {
  const char* output;              // the refused output's configured name, nullptr if none
  char what[GUARD_TEXT_CAPACITY];  // what it would write over
};

// The first output (ANSI, plain, RIP) that is a game file, the door's log
// file (its LogFileName when MORVANTE.CFG in the current directory names
// one), this tool's configuration file, or an earlier output.
OutputRefusal check_bulletin_outputs(const BulletinConfig& config, const char* config_path);
