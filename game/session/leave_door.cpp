// Leaving the door: back to the BBS, or a log-off with hang-up (door_session.h).
#include <cstring>

#include "doorkit/door/door.h"
#include "game/records/session_log.h"
#include "game/session/door_session.h"
#include "game/state/game_config.h"

namespace {

constexpr int FAREWELL_ROW = 12;
constexpr int CENTRE_COLUMN = 40;
constexpr uint32_t FAREWELL_MS = 2000;
// The lengths of the fixed parts of the two farewell lines.
constexpr int GOODBYE_TEXT_LENGTH = 16;
constexpr int RETURNING_TEXT_LENGTH = 20;

// Backs off from column 40 by half the whole line. A 10-character system name with the 16 fixed
// characters of the goodbye gives 26 / 2 = 13, so the line starts at column 27.
int centred_column(int fixed_length) {
  const int name_length = int(std::strlen(door_info().system_name));
  return CENTRE_COLUMN - (name_length + fixed_length) / 2;
}

void log_off() {
  door_goto(FAREWELL_ROW, centred_column(GOODBYE_TEXT_LENGTH));
  door_print("Goodbye from %s...\n\r", door_info().system_name);
  door_sleep(FAREWELL_MS);
  // Logged before door_exit, since the exit hook closes the session log.
  log_line("User choose to log off from MORVANTE");
  door_exit(11, true);
}

void return_to_bbs(int16_t key) {
  // G gets here only when allowLogoff is off. The refusal stays on row 10 while the farewell
  // appears on row 12, so both share the one two-second wait.
  if (key == 'G') {
    door_goto(10, 10);
    door_print("Sorry the SysOp does not allow LogOffs from within this Door!");
  }
  door_goto(FAREWELL_ROW, centred_column(RETURNING_TEXT_LENGTH));
  door_print("Returning you to %s...", door_info().system_name);
  door_sleep(FAREWELL_MS);
  log_line("User is Returning to the BBS");
  door_exit(10, false);
}

}  // namespace

void leave_door(const GameConfig& settings, int16_t key) {
  door_clear_screen();
  if (key == 'G' && settings.allowLogoff) {
    log_off();
  } else {
    return_to_bbs(key);
  }
}
