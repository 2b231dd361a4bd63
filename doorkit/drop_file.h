#pragma once
// The BBS drop files: DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, CHAIN.TXT,
// CALLINFO.BBS, SFDOORS.DAT and the custom file of CustomFileName and
// CustomFileLine. Names are matched without regard to case.
#include <cstdint>
#include <string>

#include "doorkit/kit_config.h"

enum class DropCommType { Unknown, Local, Serial, Telnet };

struct DropInfo {
  char file_name[64];         // which drop file was read
  DropCommType comm_type;
  int handle;                 // DOOR32.SYS line 2; -1 when none
  int com_port;               // 0 = local
  uint32_t baud;              // 0 = local
  char bbs_id[64];            // DOOR32.SYS line 4
  char real_name[36];
  char alias[36];
  char city[40];
  char sysop_name[40];
  char system_name[40];
  uint16_t security_level;
  int minutes_left;           // already sanity-clamped; -1 when the file gives none
  bool ansi;
  bool avatar;
  bool rip;
  bool page_pausing;
  int screen_rows;            // 0 when not given
  int node;                   // 0 when not given
  bool local;
};

struct DropError {
  std::string file;    // the file that was wrong (or the place looked in)
  int line = 0;        // its line, 0 when the whole file
  std::string reason;
};

struct DropSearch {
  std::string explicit_path;  // -d: a file, or a directory to look in
  std::string bbs_dir;        // BBSDir
  std::string work_dir;       // the working directory, last resort
  int node = 1;               // for DORINFOn.DEF
  const KitConfig* config = nullptr;  // CustomFileName / CustomFileLine
};

// Finds and reads the drop file: in explicit_path, else bbs_dir, else
// work_dir; DOOR32.SYS first, then DOOR.SYS, DORINFOn.DEF, DORINFO1.DEF,
// CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT, and the custom file when configured.
bool find_drop_file(const DropSearch& search, DropInfo& out, DropError& error);

// Reads one file whose kind is known from its name.
bool read_drop_file(const std::string& path, const DropSearch& search, DropInfo& out,
                    DropError& error);

// A DOOR32.SYS time that is implausible as minutes (above 1440) is seconds.
int sane_minutes_left(long value);
