// DORINFOn.DEF: BBS name, sysop first and last name, COM port, baud, 0, user
// first and last name, location, graphics, security, minutes left and, in the
// 13-line form, the FOSSIL flag.
#include "doorkit/codecs/drop_formats.h"

namespace {

// 0 plain text, 1 ANSI; 2 is AVATAR in the RemoteAccess family, which implies ANSI.
void graphics(const char* text, DropInfo& out) {
  long mode;
  if (!drop_integer(text, mode) || mode <= 0) return;
  out.ansi = true;
  out.avatar = mode == 2;
}

}  // namespace

bool parse_dorinfo_def(const DropLines& lines, DropInfo& out, DropError& error) {
  if (lines.count < 7)
    return drop_fail(error, lines.count + 1, "the file ends before the caller's name");
  drop_copy_text(out.system_name, sizeof out.system_name, drop_line(lines, 1));
  drop_join_names(out.sysop_name, sizeof out.sysop_name, drop_line(lines, 2), drop_line(lines, 3));
  if (!drop_com_port(drop_line(lines, 4), out.com_port))
    return drop_fail(error, 4, "the line is not a COM port (COM0 to COM255)");
  out.local = out.com_port == 0;
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  out.baud = drop_baud(drop_line(lines, 5));
  drop_join_names(out.real_name, sizeof out.real_name, drop_line(lines, 7), drop_line(lines, 8));
  if (!drop_require_name(out, 7, error)) return false;
  drop_copy_text(out.city, sizeof out.city, drop_line(lines, 9));
  graphics(drop_line(lines, 10), out);
  out.security_level = drop_security(drop_line(lines, 11));
  long minutes;
  if (drop_integer(drop_line(lines, 12), minutes)) out.minutes_left = sane_minutes_left(minutes);
  return true;
}
