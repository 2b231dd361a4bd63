#include "game/records/records_failure.h"

#include "doorkit/door.h"
#include "game/session/session_log.h"

void end_door_for_data_file(const char* log_text) {
  log_line(log_text);
  door_exit(12, false);
}
