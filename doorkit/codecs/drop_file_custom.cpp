// The custom drop file: each CustomFileLine keyword of the configuration gives
// the meaning of the next line of the file named by CustomFileName.
#include "doorkit/codecs/drop_formats.h"

namespace {

// Halves of names wait here because their lines may come in any order. They are joined only after
// the last configured line has been read.
struct CustomNames {
  char user_first[36] = {};
  char user_last[36] = {};
  char sysop_first[40] = {};
  char sysop_last[40] = {};
  int name_line = 0;  // the first line meant to carry the caller's name
};

void set_minutes(DropInfo& out, long minutes) { out.minutes_left = sane_minutes_left(minutes); }

void apply_line(CustomLine meaning, const char* text, DropInfo& out, CustomNames& names) {
  long n = 0;
  // Parsed once for all the numeric keywords. n counts only when number is true, so a line such as
  // "12 min" leaves those fields unchanged.
  const bool number = drop_integer(text, n);
  switch (meaning) {
    case CustomLine::Ignore:
      break;
    case CustomLine::ComPort:
      out.com_port = int(drop_first_digits(text, 0) % 256);
      break;
    // FOSSIL ports count from 0 for COM1.
    case CustomLine::FossilPort:
      // Port 0 becomes 1 and port 254 becomes 255, the highest stored. Anything else leaves
      // com_port alone.
      if (number && n >= 0 && n < 255) out.com_port = int(n) + 1;
      break;
    case CustomLine::ModemBPS:
      out.baud = drop_baud(text);
      break;
    case CustomLine::LocalMode:
      out.local = drop_yes(text);
      break;
    case CustomLine::UserName:
      drop_copy_text(out.real_name, sizeof out.real_name, text);
      break;
    case CustomLine::UserFirstName:
      drop_copy_text(names.user_first, sizeof names.user_first, text);
      break;
    case CustomLine::UserLastName:
      drop_copy_text(names.user_last, sizeof names.user_last, text);
      break;
    case CustomLine::Alias:
      drop_copy_text(out.alias, sizeof out.alias, text);
      break;
    case CustomLine::HoursLeft:
      // Whole hours only: 2 gives 120 minutes, while 30 gives 1800 and is cut to 1440.
      if (number) out.minutes_left = drop_clamp_minutes(n * 60);
      break;
    case CustomLine::MinutesLeft:
      if (number) set_minutes(out, n);
      break;
    case CustomLine::SecondsLeft:
      if (number) out.minutes_left = drop_minutes_from_seconds(n);
      break;
    case CustomLine::ANSI:
      out.ansi = drop_yes(text);
      break;
    case CustomLine::AVATAR:
      out.avatar = drop_yes(text);
      break;
    case CustomLine::PagePausing:
      out.page_pausing = drop_yes(text);
      break;
    case CustomLine::ScreenLength:
      out.screen_rows = drop_screen_rows(text);
      break;
    // The keyword is accepted so that its line keeps its place in the count, but it sets nothing.
    case CustomLine::ScreenClearing:
      break;
    case CustomLine::Security:
      out.security_level = drop_security(text);
      break;
    case CustomLine::City:
      drop_copy_text(out.city, sizeof out.city, text);
      break;
    case CustomLine::Node:
      break;  // read with its error check by the caller
    case CustomLine::SysopName:
      drop_copy_text(out.sysop_name, sizeof out.sysop_name, text);
      break;
    case CustomLine::SysopFirstName:
      drop_copy_text(names.sysop_first, sizeof names.sysop_first, text);
      break;
    case CustomLine::SysopLastName:
      drop_copy_text(names.sysop_last, sizeof names.sysop_last, text);
      break;
    case CustomLine::SystemName:
      drop_copy_text(out.system_name, sizeof out.system_name, text);
      break;
    case CustomLine::RIP:
      out.rip = drop_yes(text);
      break;
  }
}

// Picks the line that an error about a missing name will point at. It has no part in reading the
// names.
bool names_the_caller(CustomLine meaning) {
  return meaning == CustomLine::UserName || meaning == CustomLine::UserFirstName ||
         meaning == CustomLine::UserLastName || meaning == CustomLine::Alias;
}

}  // namespace

bool parse_custom_drop_file(const DropLines& lines, const KitConfig& config, DropInfo& out,
                            DropError& error) {
  CustomNames names;
  // The configured count is held to the table's size, so the loop cannot index past custom_lines.
  const int count = config.custom_line_count < KIT_MAX_CUSTOM_LINES ? config.custom_line_count
                                                                    : KIT_MAX_CUSTOM_LINES;
  for (int i = 0; i < count; ++i) {
    const CustomLine meaning = config.custom_lines[i];
    if (names_the_caller(meaning) && names.name_line == 0) names.name_line = i + 1;
    const char* text = drop_line(lines, i + 1);
    if (!text) continue;
    // Node is handled here because apply_line has no way to report failure. The call to apply_line
    // that follows does nothing for it.
    if (meaning == CustomLine::Node && !drop_read_node(lines, i + 1, out, error)) return false;
    apply_line(meaning, text, out, names);
  }
  // A full name wins over the halves wherever their lines stand. The halves are used when UserName
  // is not configured, or when its line is missing or blank.
  if (!out.real_name[0])
    drop_join_names(out.real_name, sizeof out.real_name, names.user_first, names.user_last);
  if (!out.sysop_name[0])
    drop_join_names(out.sysop_name, sizeof out.sysop_name, names.sysop_first, names.sysop_last);
  if (names.name_line == 0)
    return drop_fail(error, 0,
                     "no CustomFileLine names the caller (UserName, UserFirstName, Alias)");
  // LocalMode may be on any line, so this waits until the loop is done.
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  return drop_require_name(out, names.name_line, error);
}
