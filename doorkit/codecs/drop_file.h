#pragma once
// The BBS drop files: DOOR32.SYS, DOOR.SYS, DORINFOn.DEF, CHAIN.TXT,
// CALLINFO.BBS, SFDOORS.DAT and the custom file of CustomFileName and
// CustomFileLine. Names are matched without regard to case.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/codecs/kit_config.h"

// Serial and Telnet come only from DOOR32.SYS line 1: the other files name a
// COM port even for telnet callers (ENiGMA and WWIV write COM1), so they give
// Local for COM0 or a local caller and Unknown otherwise.
enum class DropCommType { Unknown, Local, Serial, Telnet };

struct DropInfo {
  char file_name[64];  // which drop file was read
  DropCommType comm_type;
  int handle;       // DOOR32.SYS line 2; -1 when none
  int com_port;     // the COM port the file names; 0 = local or none
  uint32_t baud;    // 0 = local
  char bbs_id[64];  // DOOR32.SYS line 4
  char real_name[36];
  char alias[36];
  char city[40];
  char sysop_name[40];
  char system_name[40];
  uint16_t security_level;
  int minutes_left;  // already sanity-clamped; -1 when the file gives none
  bool ansi;
  bool avatar;
  bool rip;
  bool page_pausing;
  int screen_rows;  // 0 when not given
  int node;         // 0 when not given
  // The file says the caller sits at the sysop's own keyboard (COM0, LOCAL,
  // baud 0, remote 0). Never set from DOOR32.SYS: Linux hosts write comm
  // type 0 there for remote callers on standard input/output.
  bool local;
};

enum class DropKind {
  Unknown,
  Door32Sys,
  DoorSys,
  DorinfoDef,
  ChainTxt,
  CallinfoBbs,
  SfdoorsDat,
  Custom,
  ExitinfoBbs
};

struct DropError {
  std::string file;  // the file that was wrong (or the place looked in)
  int line = 0;      // its line, 0 when the whole file
  std::string reason;
};

struct DropSearch {
  std::string explicit_path;          // -d: a file, or a directory to look in
  std::string bbs_dir;                // BBSDir
  std::string work_dir;               // the working directory, last resort
  int node = 1;                       // for DORINFOn.DEF
  const KitConfig* config = nullptr;  // CustomFileName / CustomFileLine
};

// Finds and reads the drop file: in explicit_path, else bbs_dir (relative to
// work_dir), else work_dir. In a directory the custom file comes first when
// CustomFileName is configured (the sysop asked for it), then DOOR32.SYS,
// DOOR.SYS, DORINFOn.DEF, DORINFO1.DEF, CHAIN.TXT, CALLINFO.BBS, SFDOORS.DAT.
// The first one found is the session's: when it cannot be read the search
// stops there rather than take an older file of another kind.
bool find_drop_file(const DropSearch& search, DropInfo& out, DropError& error);

// Reads one file whose kind is known from its name.
bool read_drop_file(const std::string& path, const DropSearch& search, DropInfo& out,
                    DropError& error);

// The kind of drop file a name (without its directory) is, without regard to
// case; the custom file when it equals the configured CustomFileName.
DropKind drop_kind_from_name(const std::string& name, const KitConfig* config);

// An empty DropInfo: no handle, no time given, page pausing on.
void drop_info_defaults(DropInfo& info);

// Reads drop-file text already in memory (config is needed for the custom file).
bool parse_drop_text(DropKind kind, const char* data, size_t size, const KitConfig* config,
                     DropInfo& out, DropError& error);

// A DOOR32.SYS time that is implausible as minutes (above 1440) is seconds;
// a negative one is 0, and the result is at most 1440.
int sane_minutes_left(long value);
