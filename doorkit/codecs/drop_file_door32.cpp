// DOOR32.SYS: comm type, handle, baud, BBS id, user record, real name, alias,
// security, minutes left, emulation, node.
#include <cstring>

#include "doorkit/codecs/drop_formats.h"

namespace {

constexpr int MOST_MINUTES = 1440;

DropCommType comm_type(const char* text) {
  long type;
  if (!drop_integer(text, type)) return DropCommType::Unknown;
  switch (type) {
    case 0:
      return DropCommType::Local;
    case 1:
      return DropCommType::Serial;
    case 2:
      return DropCommType::Telnet;
    default:
      return DropCommType::Unknown;
  }
}

// 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 the best the host has; 2 to 4 imply ANSI.
void emulation(const char* text, DropInfo& out) {
  long mode;
  if (!drop_integer(text, mode) || mode <= 0) return;
  out.ansi = true;
  out.avatar = mode == 2;
  out.rip = mode == 3;
}

// WWIV writes line 9 as 60 * minutes, so eight minutes arrive as 480: read
// as minutes that would be a whole working day. Other hosts write minutes,
// some of them seconds above a day, which sane_minutes_left allows for.
int minutes_left(const DropInfo& drop, long value) {
  if (std::strncmp(drop.bbs_id, "WWIV", 4) != 0) return sane_minutes_left(value);
  if (value < 0) return 0;
  value /= 60;
  return value > MOST_MINUTES ? MOST_MINUTES : int(value);
}

}  // namespace

bool parse_door32_sys(const DropLines& lines, DropInfo& out, DropError& error) {
  if (lines.count < 7)
    return drop_fail(error, lines.count + 1, "the file ends before the caller's name");
  out.comm_type = comm_type(drop_line(lines, 1));
  long handle;
  out.handle = drop_integer(drop_line(lines, 2), handle) && handle >= -1 && handle <= 0x7fffffffL
                   ? int(handle)
                   : -1;
  out.baud = drop_baud(drop_line(lines, 3));
  drop_copy_text(out.bbs_id, sizeof out.bbs_id, drop_line(lines, 4));
  drop_copy_text(out.real_name, sizeof out.real_name, drop_line(lines, 6));
  drop_copy_text(out.alias, sizeof out.alias, drop_line(lines, 7));
  if (!drop_require_name(out, 6, error)) return false;
  out.security_level = drop_security(drop_line(lines, 8));
  long minutes;
  if (drop_integer(drop_line(lines, 9), minutes)) out.minutes_left = minutes_left(out, minutes);
  emulation(drop_line(lines, 10), out);
  return drop_read_node(lines, 11, out, error);
}
