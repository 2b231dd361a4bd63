/*
 * Turns one keyword and its value from the door's configuration file into a change to a KitConfig.
 * apply_kit_keyword looks the keyword up in a table that pairs names with small functions, and the
 * function found parses the value and stores it in the struct it is given. A keyword not found
 * there is tried against the inert names, which are recognised but change nothing.
 * kit_config_defaults wipes the whole struct, so it has to run before the first line is applied.
 * Apart from constant tables nothing is kept between calls: what earlier lines set lives in the
 * KitConfig.
 */
#include "doorkit/codecs/kit_config.h"

#include <cstddef>
#include <cstring>

#include "doorkit/codecs/config_reader.h"
#include "doorkit/codecs/markup.h"
#include "shared/text_field.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

uint16_t number16(const char* value) { return uint16_t(config_first_digits(value)); }
// The value is bare colour words without backquotes: "bright white" gives 15, and an empty value
// gives 7, grey on black.
uint8_t colour(const char* value) { return colour_words_attribute(value); }

// "HH:MM" with ":", ".", "," or ";" between; advances p past it.
bool read_time(const char*& p, int16_t& minutes) {
  while (is_blank(*p)) ++p;
  // At most two digits are taken, so "9:30" gives 9 * 60 + 30 = 570, while "123:00" fails because
  // the 3 stands where the separator must be.
  int hours = 0, mins = 0, digits = 0;
  for (; is_digit(*p) && digits < 2; ++p, ++digits) hours = hours * 10 + (*p - '0');
  // The end of the string is tested first because strchr also finds the terminating NUL, which
  // would pass as a separator and let p run past the end.
  if (digits == 0 || !*p || !std::strchr(":.,;", *p)) return false;
  ++p;
  digits = 0;
  for (; is_digit(*p) && digits < 2; ++p, ++digits) mins = mins * 10 + (*p - '0');
  // A third minute digit is refused. 24:00 passes as 1440, the end of the day, but 24:01 does not.
  if (digits == 0 || is_digit(*p) || mins > 59 || hours > 24 || (hours == 24 && mins > 0))
    return false;
  minutes = int16_t(hours * 60 + mins);
  return true;
}

// Takes two times with a blank between them: "8:00 17:30" stores 480 and 1050. Both are read into
// a local copy first, so a line that fails half-way never leaves a new start beside an old end; it
// does leave the day marked as not set, even if an earlier line had set it.
void paging(PagingHours& day, const char* value) {
  const char* p = value;
  PagingHours read{true, 0, 0};
  day.set = false;
  if (!read_time(p, read.start_minute)) return;
  if (!is_blank(*p)) return;
  if (!read_time(p, read.end_minute)) return;
  day = read;
}

// A name's index is cast straight to CustomLine, so the order here must be that of the enum.
constexpr const char* CUSTOM_LINE_NAMES[] = {
    "Ignore",       "ComPort",        "FossilPort",    "ModemBPS",   "LocalMode",
    "UserName",     "UserFirstName",  "UserLastName",  "Alias",      "HoursLeft",
    "MinutesLeft",  "SecondsLeft",    "ANSI",          "AVATAR",     "PagePausing",
    "ScreenLength", "ScreenClearing", "Security",      "City",       "Node",
    "SysopName",    "SysopFirstName", "SysopLastName", "SystemName", "RIP"};
// Catches a name added or removed on one side, but not two names swapped.
static_assert(sizeof CUSTOM_LINE_NAMES / sizeof CUSTOM_LINE_NAMES[0] ==
              size_t(CustomLine::RIP) + 1);

// The place in the list is the line's place in the drop file, so an unknown name still takes a
// slot, as Ignore, and the lines after it keep their positions. Entries past KIT_MAX_CUSTOM_LINES
// are dropped.
void append_custom_line(KitConfig& config, const char* value) {
  if (config.custom_line_count >= KIT_MAX_CUSTOM_LINES) return;
  CustomLine meaning = CustomLine::Ignore;
  for (size_t i = 0; i < sizeof CUSTOM_LINE_NAMES / sizeof CUSTOM_LINE_NAMES[0]; ++i)
    if (ascii_same_text(value, CUSTOM_LINE_NAMES[i])) meaning = CustomLine(i);
  config.custom_lines[config.custom_line_count++] = meaning;
}

// Our own switches may be turned off again; an empty value turns them on.
bool switch_value(const char* value) {
  static constexpr const char* OFF[] = {"0", "NO", "N", "OFF", "FALSE"};
  for (const char* word : OFF)
    if (ascii_same_text(value, word)) return false;
  return true;
}

using ApplyKeyword = void (*)(KitConfig& config, const char* value);

struct KitKeyword {
  const char* name;  // upper case
  ApplyKeyword apply;
};

// N comes from the array itself, so the size passed on cannot disagree with the field; a plain
// pointer would not compile here.
template <size_t N>
void text(char (&field)[N], const char* value) {
  copy_text_field(field, N, value);
}

// A later line with the same keyword replaces what an earlier one set, except that CUSTOMFILELINE
// adds to a list. DISABLELOGGING and LOCALMODE ignore their value: being present turns them on.
// SYSOPCONSOLE is stored inverted, so that a zeroed struct leaves the console on.
const KitKeyword KIT_KEYWORDS[] = {
    {"NODE", [](KitConfig& c, const char* v) { c.node = number16(v); }},
    {"BBSDIR", [](KitConfig& c, const char* v) { text(c.bbs_dir, v); }},
    {"DOORDIR", [](KitConfig& c, const char* v) { text(c.door_dir, v); }},
    {"LOGFILENAME", [](KitConfig& c, const char* v) { text(c.log_file_name, v); }},
    {"DISABLELOGGING", [](KitConfig& c, const char*) { c.disable_logging = true; }},
    {"SUNDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[0], v); }},
    {"MONDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[1], v); }},
    {"TUESDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[2], v); }},
    {"WEDNESDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[3], v); }},
    {"THURSDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[4], v); }},
    {"FRIDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[5], v); }},
    {"SATURDAYPAGINGHOURS", [](KitConfig& c, const char* v) { paging(c.paging_hours[6], v); }},
    {"MAXIMUMDOORTIME", [](KitConfig& c, const char* v) { c.maximum_door_time = number16(v); }},
    {"SYSOPNAME", [](KitConfig& c, const char* v) { text(c.sysop_name, v); }},
    {"SYSTEMNAME", [](KitConfig& c, const char* v) { text(c.system_name, v); }},
    {"LOCKEDBPS", [](KitConfig& c, const char* v) { c.locked_bps = config_first_digits(v); }},
    {"SERIALPORT", [](KitConfig& c, const char* v) { c.serial_port = number16(v); }},
    {"CUSTOMFILENAME", [](KitConfig& c, const char* v) { text(c.custom_file_name, v); }},
    {"CUSTOMFILELINE", [](KitConfig& c, const char* v) { append_custom_line(c, v); }},
    {"INACTIVITYTIMEOUT", [](KitConfig& c, const char* v) { c.inactivity_timeout = number16(v); }},
    {"PAGEDURATION", [](KitConfig& c, const char* v) { c.page_duration = number16(v); }},
    {"CHATUSERCOLOUR", [](KitConfig& c, const char* v) { c.chat_user_colour = colour(v); }},
    {"CHATSYSOPCOLOUR", [](KitConfig& c, const char* v) { c.chat_sysop_colour = colour(v); }},
    {"LOCALMODE", [](KitConfig& c, const char*) { c.local_mode = true; }},
    // Ours, for Linux hosts.
    {"TELNET", [](KitConfig& c, const char* v) { c.telnet = switch_value(v); }},
    {"UTF8",
     [](KitConfig& c, const char* v) {
       c.utf8 = switch_value(v);
       c.utf8_given = true;
     }},
    {"USEALIAS", [](KitConfig& c, const char* v) { c.use_alias = switch_value(v); }},
    {"SERIALDEVICE", [](KitConfig& c, const char* v) { text(c.serial_device, v); }},
    {"SYSOPCONSOLE", [](KitConfig& c, const char* v) { c.sysop_console_off = !switch_value(v); }},
    // 0 would keep a door forever for a caller who has gone: it means the default.
    {"STALLTIMEOUT",
     [](KitConfig& c, const char* v) {
       const uint16_t seconds = number16(v);
       // The default works out as (40000 + 299) / 300 = 134 seconds.
       c.stall_timeout = seconds > 0 ? seconds : DEFAULT_STALL_TIMEOUT;
     }},
};

}  // namespace

const char* const INERT_KIT_KEYWORDS[] = {"SWAPPINGDISABLE",
                                          "SWAPPINGDIR",
                                          "SWAPPINGNOEMS",
                                          "FILELISTTITLECOLOUR",
                                          "FILELISTNAMECOLOUR",
                                          "FILELISTSIZECOLOUR",
                                          "FILELISTDESCRIPTIONCOLOUR",
                                          "FILELISTOFFLINECOLOUR",
                                          "PERSONALITY",
                                          "NOFOSSIL",
                                          "PORTADDRESS",
                                          "PORTIRQ",
                                          "RECEIVEBUFFER",
                                          "TRANSMITBUFFER",
                                          "PAGEPROMPTCOLOUR",
                                          "POPUPMENUTITLECOLOUR",
                                          "POPUPMENUBORDERCOLOUR",
                                          "POPUPMENUTEXTCOLOUR",
                                          "POPUPMENUKEYCOLOUR",
                                          "POPUPMENUHIGHLIGHTCOLOUR",
                                          "POPUPMENUHIGHKEYCOLOUR",
                                          "NOFIFO",
                                          "FIFOTRIGGERSIZE",
                                          "DISABLEDTR",
                                          "NODTRDISABLE"};
// Computed here because the header declares the array without a size, so code that includes it
// cannot use sizeof.
const size_t INERT_KIT_KEYWORD_COUNT = sizeof INERT_KIT_KEYWORDS / sizeof INERT_KIT_KEYWORDS[0];

// The empty initialiser zeroes all fields, which already means "not given" or off for most of
// them; the ones set afterwards are those whose default is not zero.
void kit_config_defaults(KitConfig& config) {
  config = KitConfig{};
  config.inactivity_timeout = 200;
  config.page_duration = 15;
  config.stall_timeout = DEFAULT_STALL_TIMEOUT;
}

// True means the keyword was known, not that its value was usable: the functions in the table
// report nothing back. A null value is passed on as an empty string, so they need no null check.
bool apply_kit_keyword(KitConfig& config, const char* keyword, const char* value) {
  for (const KitKeyword& k : KIT_KEYWORDS) {
    if (!ascii_same_text(keyword, k.name)) continue;
    k.apply(config, value ? value : "");
    return true;
  }
  for (size_t i = 0; i < INERT_KIT_KEYWORD_COUNT; ++i)
    if (ascii_same_text(keyword, INERT_KIT_KEYWORDS[i])) return true;
  return false;
}
