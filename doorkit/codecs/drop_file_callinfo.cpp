// CALLINFO.BBS (Wildcat): 1 name, 2 baud code, 3 city, 4 security, 5 minutes
// left, 6 COLOR or MONO, 23 lines per page, 28 LOCAL or REMOTE, 29 COM port,
// 35 node.
#include "doorkit/codecs/drop_formats.h"
#include "shared/text_field.h"

namespace {

// The baud codes: 1 = 300, 2 = 1200, 0 = 2400, 3 = 9600, 4 = 19200, 5 = local.
void baud_code(const char* text, DropInfo& out) {
  long code;
  // A code that is missing or not a whole number leaves baud and local as they were, and so does
  // one outside 0 to 5.
  if (!drop_integer(text, code)) return;
  static constexpr uint32_t RATES[] = {2400, 300, 1200, 9600, 19200};
  if (code >= 0 && code <= 4) out.baud = RATES[code];
  if (code == 5) out.local = true;
}

}  // namespace

bool parse_callinfo_bbs(const DropLines& lines, DropInfo& out, DropError& error) {
  drop_copy_text(out.real_name, sizeof out.real_name, drop_line(lines, 1));
  if (!drop_require_name(out, 1, error)) return false;
  // This can already set local, and the LOCAL or REMOTE line below can set it but not clear it.
  // Either line is enough, so comm_type has to be worked out after both.
  baud_code(drop_line(lines, 2), out);
  drop_copy_text(out.city, sizeof out.city, drop_line(lines, 3));
  out.security_level = drop_security(drop_line(lines, 4));
  long minutes;
  if (drop_integer(drop_line(lines, 5), minutes)) out.minutes_left = sane_minutes_left(minutes);
  const char* colour = drop_line(lines, 6);
  out.ansi = colour && ascii_same_text(colour, "COLOR");
  out.screen_rows = drop_screen_rows(drop_line(lines, 23));
  const char* where = drop_line(lines, 28);
  if (where && ascii_same_text(where, "LOCAL")) out.local = true;
  // The remainder keeps the port within 0 to 255: "COM2" gives 2, 260 gives 4.
  out.com_port = int(drop_first_digits(drop_line(lines, 29), 0) % 256);
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  return drop_read_node(lines, 35, out, error);
}
