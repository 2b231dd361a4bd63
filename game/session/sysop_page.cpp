#include "game/session/sysop_page.h"

#include "doorkit/door/door.h"
#include "game/records/session_log.h"

void page_sysop_and_log() {
  // The flag tells of this page only: an earlier unanswered page, already
  // logged, must not be logged again when this one is cancelled.
  door_info().wants_chat = 0;
  door_page_sysop();
  if (!door_info().wants_chat) return;
  log_line("SysOp Page Unanswered");
  log_line("***** Start of Reason for Page *****");
  log_line(door_info().page_reason);
  log_line("****** End of Reason for Page ******");
}
