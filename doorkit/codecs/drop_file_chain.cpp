// CHAIN.TXT (WWIV): user number, alias, real name, ... 10 rows, 11 security,
// 14 ANSI, 15 remote, 16 seconds left, 20 baud or "KB", 23 BBS name, 24 sysop.
#include "doorkit/codecs/drop_formats.h"
#include "shared/text_field.h"

bool parse_chain_txt(const DropLines& lines, DropInfo& out, DropError& error) {
  if (lines.count < 3)
    return drop_fail(error, lines.count + 1, "the file ends before the caller's name");
  drop_copy_text(out.alias, sizeof out.alias, drop_line(lines, 2));
  drop_copy_text(out.real_name, sizeof out.real_name, drop_line(lines, 3));
  // One of the two names is enough. The error points at the alias line, the first that could have
  // held one.
  if (!drop_require_name(out, 2, error)) return false;
  out.screen_rows = drop_screen_rows(drop_line(lines, 10));
  out.security_level = drop_security(drop_line(lines, 11));
  out.ansi = drop_yes(drop_line(lines, 14));
  long remote = 1;
  const char* baud = drop_line(lines, 20);
  // Two separate signs of a local caller: a remote flag of exactly 0, or "KB" where the rate would
  // be. "KB" has no leading digits, so drop_baud below turns it into 0.
  out.local = (drop_integer(drop_line(lines, 15), remote) && remote == 0) ||
              (baud && ascii_same_text(baud, "KB"));
  long seconds;
  if (drop_integer(drop_line(lines, 16), seconds))
    out.minutes_left = drop_minutes_from_seconds(seconds);
  out.baud = drop_baud(baud);
  out.comm_type = out.local ? DropCommType::Local : DropCommType::Unknown;
  drop_copy_text(out.system_name, sizeof out.system_name, drop_line(lines, 23));
  drop_copy_text(out.sysop_name, sizeof out.sysop_name, drop_line(lines, 24));
  return true;
}
