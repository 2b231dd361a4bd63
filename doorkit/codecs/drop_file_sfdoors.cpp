// SFDOORS.DAT (Spitfire): 1 user number, 2 name, 5 baud (0 = local), 6 COM
// port, 7 minutes left, 10 ANSI TRUE or FALSE, 11 security, 24 node, 32 city.
#include "doorkit/codecs/drop_formats.h"

bool parse_sfdoors_dat(const DropLines& lines, DropInfo& out, DropError& error) {
  if (lines.count < 2)
    return drop_fail(error, lines.count + 1, "the file ends before the caller's name");
  drop_copy_text(out.real_name, sizeof out.real_name, drop_line(lines, 2));
  if (!drop_require_name(out, 2, error)) return false;
  long baud;
  // The whole line must be a number. Otherwise local and baud both keep their earlier values.
  if (drop_integer(drop_line(lines, 5), baud)) {
    out.local = baud == 0;
    // A negative rate is stored as 0 but does not make the caller local; only an exact 0 does.
    out.baud = baud > 0 ? uint32_t(baud) : 0;
  }
  out.com_port = int(drop_first_digits(drop_line(lines, 6), 0) % 256);
  long minutes;
  if (drop_integer(drop_line(lines, 7), minutes)) out.minutes_left = sane_minutes_left(minutes);
  out.ansi = drop_yes(drop_line(lines, 10));
  out.security_level = drop_security(drop_line(lines, 11));
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  // A bad node number ends the reading before the city is copied.
  if (!drop_read_node(lines, 24, out, error)) return false;
  drop_copy_text(out.city, sizeof out.city, drop_line(lines, 32));
  return true;
}
