#pragma once
// The kit's own configuration keywords, as read from the door's configuration file.
#include <cstddef>
#include <cstdint>

// The meanings a CustomFileLine keyword can give a line of the custom drop file.
enum class CustomLine : uint8_t {
  Ignore,
  ComPort,
  FossilPort,
  ModemBPS,
  LocalMode,
  UserName,
  UserFirstName,
  UserLastName,
  Alias,
  HoursLeft,
  MinutesLeft,
  SecondsLeft,
  ANSI,
  AVATAR,
  PagePausing,
  ScreenLength,
  ScreenClearing,
  Security,
  City,
  Node,
  SysopName,
  SysopFirstName,
  SysopLastName,
  SystemName,
  RIP
};

struct PagingHours {
  bool set;              // a line for this weekday was given
  int16_t start_minute;  // minutes after midnight
  int16_t end_minute;
};

constexpr int KIT_MAX_CUSTOM_LINES = 64;

struct KitConfig {
  uint16_t node;  // 0 = not given
  char bbs_dir[257];
  char door_dir[257];
  char log_file_name[257];  // empty = not given
  bool disable_logging;
  PagingHours paging_hours[7];  // Sunday first
  uint16_t maximum_door_time;   // minutes, 0 = no cap
  char sysop_name[40];
  char system_name[40];
  uint32_t locked_bps;
  uint16_t serial_port;  // 0 = not given
  char custom_file_name[257];
  CustomLine custom_lines[KIT_MAX_CUSTOM_LINES];
  int custom_line_count;
  uint16_t inactivity_timeout;  // seconds; 200 when not given
  uint16_t page_duration;       // seconds; 15 when not given
  uint8_t chat_user_colour;
  uint8_t chat_sysop_colour;
  bool local_mode;
  // Our additions for Linux hosts (not in the classic keyword set).
  bool telnet;              // Telnet: the line carries raw telnet
  bool utf8;                // UTF8: translate output to UTF-8
  bool utf8_given;          // UTF8 was there (Yes or No): the sysop chose
  bool use_alias;           // UseAlias: user_name is the caller's alias
  char serial_device[257];  // SerialDevice: e.g. /dev/ttyUSB0
  bool sysop_console_off;   // SysopConsole No: no node endpoint for the sysop's console
  uint16_t stall_timeout;   // StallTimeout: seconds without a byte leaving for the caller
};

// Seconds one full screen (a character and a colour byte for each of the 80 x
// 25 cells) takes at 300 bps, the slowest speed a caller may have: a line
// that moves no byte for that long has nobody reading it.
constexpr uint16_t DEFAULT_STALL_TIMEOUT = (80 * 25 * 2 * 10 + 299) / 300;
static_assert(DEFAULT_STALL_TIMEOUT >= 60);

// The kit's defaults (inactivity 200 s, paging 15 s, the stall limit above,
// nothing else set).
void kit_config_defaults(KitConfig& config);

// Keywords of the classic set that mean nothing to a Linux door (swapping,
// FOSSIL and UART settings, the file-list and pop-up-menu colours, the page
// prompt's colour, DTR handling): accepted so that a configuration written
// for the classic kit reads cleanly, and applied as nothing.
extern const char* const INERT_KIT_KEYWORDS[];
extern const size_t INERT_KIT_KEYWORD_COUNT;

// Applies one configuration line if its keyword is one of the kit's; the
// keyword is already upper-cased. Returns whether it was one.
bool apply_kit_keyword(KitConfig& config, const char* keyword, const char* value);
