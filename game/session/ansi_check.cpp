/*
 * Asks a caller whose ANSI flag is off about the terminal; Y sets the flag in the kit's session,
 * and N leads to door_exit.
 */
#include "game/session/ansi_check.h"

#include "doorkit/door/door.h"
#include "game/records/session_log.h"

bool check_ansi() {
  SessionInfo& info = door_info();
  // False means that nothing was switched, so a caller already in ANSI gets it too.
  if (info.ansi_enabled != 0) return false;
  door_print("This door will not work in ASCII Mode, Does your terminal support ANSI [y/n]?");
  if (door_get_answer("YN") == 'Y') {
    info.ansi_enabled = 1;
    log_line("User's mode changed to ANSI");
    return true;
  }
  door_print("\r\nSorry, try later when you have ANSI capability!\r\n");
  door_print("Press a key...");
  door_get_key(true);
  log_line("User exiting door, can not run in ANSI mode");
  door_exit(0, false);
  return false;
}
