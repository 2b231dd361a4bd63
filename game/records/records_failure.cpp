#include "game/records/records_failure.h"

#include <cstdio>
#include <string>

#include "doorkit/door.h"
#include "game/records/records.h"
#include "game/session/session_log.h"

namespace {

constexpr const char* CALLER_LINE =
    "\r\nSorry, MORVANTE cannot run just now: returning you to the BBS.\r\n";

void tell_sysop(const char* log_text, const char* name, const char* reason) {
  const std::string line =
      std::string("MORVANTE: ") + log_text + ": " + door_file_path(name) + ": " + reason + "\n";
  door_console(line.c_str());
}

void end_door(const char* log_text) {
  log_line(log_text);
  // An exit already running (the caller left, the line dropped) keeps its
  // own way out; the caller is told only when this one ends the visit.
  if (!door_exiting()) door_print(CALLER_LINE);
  door_exit(12, false);
}

}  // namespace

void end_door_for_data_file(const char* log_text, const char* name, int error) {
  tell_sysop(log_text, name, share_error_text(error));
  end_door(log_text);
}

void end_door_for_unopened_file(const char* log_text, const char* name) {
  const DataFileFailure failure = last_data_file_failure();
  if (failure.held) {
    tell_sysop(log_text, name, "still held by another node at the end of the wait");
    end_door(log_text);
    return;
  }
  end_door_for_data_file(log_text, name, failure.error);
}
