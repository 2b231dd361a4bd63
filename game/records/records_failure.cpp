#include "game/records/records_failure.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "doorkit/door/door.h"
#include "game/records/records.h"
#include "game/records/session_log.h"

namespace {

constexpr const char* CALLER_LINE =
    "\r\nSorry, MORVANTE cannot run just now: returning you to the BBS.\r\n";

// The log's own line names the file as the door knows it; the sysop also
// needs where that is and why it failed, in the log and on stderr.
void end_door(const char* log_text, const char* name, const char* reason) {
  const std::string where = "Data file " + door_file_path(name) + ": " + reason;
  door_console(
      (std::string("MORVANTE: ") + log_text + ": " + door_file_path(name) + ": " + reason + "\n")
          .c_str());
  log_line(log_text);
  log_line(where.c_str());
  // An exit already running (the caller left, the line dropped) keeps its
  // own way out; the caller is told only when this one ends the visit.
  if (!door_exiting()) door_print(CALLER_LINE);
  door_exit(12, false);
}

}  // namespace

void end_door_for_data_file(const char* log_text, const char* name, int error) {
  end_door(log_text, name, share_error_text(error));
}

void end_door_for_unopened_file(const char* log_text, const char* name,
                                const DataFileFailure& failure) {
  if (failure.held) {
    end_door(log_text, name, "still held by another node at the end of the wait");
    return;
  }
  end_door_for_data_file(log_text, name, failure.error);
}

bool end_door_if_failed(SharedFile& file, const char* log_text, const char* name) {
  const int error = file.error();
  if (error == 0) return false;
  file.close();
  end_door_for_data_file(log_text, name, error);
  return true;
}

bool open_failure_is_fatal(const DataFileFailure& failure) {
  return !failure.held && failure.error != ENOENT;
}
