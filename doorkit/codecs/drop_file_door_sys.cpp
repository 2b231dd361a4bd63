// DOOR.SYS: the 52-line GAP form and the older, shorter ones. Lines used: 1 COM
// port, 2 baud, 4 node, 10 real name, 11 city, 15 security, 18 seconds left,
// 19 minutes left, 20 graphics, 21 page length, 35 sysop, 36 alias, 39 ANSI
// while in NG mode.
#include "doorkit/codecs/drop_formats.h"
#include "shared/text_field.h"

namespace {

void graphics(const DropLines& lines, DropInfo& out) {
  const char* mode = drop_line(lines, 20);
  if (!mode) return;
  if (ascii_same_text(mode, "GR")) {
    out.ansi = true;
  } else if (ascii_same_text(mode, "RIP")) {
    out.ansi = out.rip = true;
  } else if (ascii_same_text(mode, "NG")) {
    out.ansi = drop_yes(drop_line(lines, 39));
  }
}

void time_left(const DropLines& lines, DropInfo& out) {
  long value;
  if (drop_integer(drop_line(lines, 19), value)) {
    out.minutes_left = sane_minutes_left(value);
  } else if (drop_integer(drop_line(lines, 18), value)) {
    out.minutes_left = drop_minutes_from_seconds(value);
  }
}

}  // namespace

bool parse_door_sys(const DropLines& lines, DropInfo& out, DropError& error) {
  if (lines.count < 10)
    return drop_fail(error, lines.count + 1, "the file ends before the caller's name");
  if (!drop_com_port(drop_line(lines, 1), out.com_port))
    return drop_fail(error, 1, "the first line is not a COM port (COM0: to COM255:)");
  out.local = out.com_port == 0;
  // Linux hosts write COM1 for callers on standard input/output too, so a
  // port here does not say the caller is on a serial line.
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  out.baud = drop_baud(drop_line(lines, 2));
  if (!drop_read_node(lines, 4, out, error)) return false;
  drop_copy_text(out.real_name, sizeof out.real_name, drop_line(lines, 10));
  drop_copy_text(out.alias, sizeof out.alias, drop_line(lines, 36));
  if (!drop_require_name(out, 10, error)) return false;
  drop_copy_text(out.city, sizeof out.city, drop_line(lines, 11));
  out.security_level = drop_security(drop_line(lines, 15));
  time_left(lines, out);
  graphics(lines, out);
  out.screen_rows = drop_screen_rows(drop_line(lines, 21));
  drop_copy_text(out.sysop_name, sizeof out.sysop_name, drop_line(lines, 35));
  return true;
}
