#include "game/records/score_list_reads.h"

#include <string>

#include "game/records/record_io.h"
#include "game/records/records.h"
#include "game/records/records_failure.h"
#include "game/records/session_log.h"

namespace {

// A file replaced under a read (SharedFile::replaced) is read again on a
// fresh open: what came through it is not the file's.
bool read_again(const SharedFile& file, int restart) {
  // Restarts 0 to 3 may go round again, so the fifth pass is taken as it stands.
  return file.replaced() && restart < REPLACED_FILE_RESTARTS;
}

// A missing file, or one another node held for the whole wait, is shown as
// no scores (logged); any other failure of the open ends the door.
void unopened(const char* log_text, const char* name, const DataFileFailure& failure) {
  if (open_failure_is_fatal(failure)) {
    end_door_for_unopened_file(log_text, name, failure);
  } else {
    log_line(log_text);
  }
}

// The log text of a read that failed: the open's text with "Reading".
std::string read_error_of(const char* open_error) {
  std::string text = open_error;
  const size_t at = text.find("Opening");
  if (at != std::string::npos) text.replace(at, 7, "Reading");
  return text;
}

// A read that failed ends the door: a list cut short by an error is not the
// list, and MORVANTE.MB4 taken for empty would be written over.
bool read_failed(SharedFile& file, const char* open_error, const char* name) {
  return end_door_if_failed(file, read_error_of(open_error).c_str(), name);
}

}  // namespace

PlayerRecord read_last_month_best() {
  for (int restart = 0;; ++restart) {
    DataFileFailure failure;
    SharedFile file = open_data_file(LAST_MONTH_FILE, ShareAccess::SharedUpdate,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    constexpr const char* OPEN_ERROR = "Error Opening Score Data File MORVANTE.MB4";
    if (!file.is_open()) {
      unopened(OPEN_ERROR, LAST_MONTH_FILE, failure);
      return default_score_record();
    }
    PlayerRecord best;
    const bool read = read_record_at(file, 0, best);
    const int64_t length = file.length();
    if (read_again(file, restart)) continue;
    if (read_failed(file, OPEN_ERROR, LAST_MONTH_FILE)) return default_score_record();
    if (read) return best;
    if (length > 0) return default_score_record();
    best = empty_score_slot();
    const bool written = write_record_at(file, 0, best);
    if (read_again(file, restart)) continue;
    if (!written) {
      file.truncate(0);
      log_line("Error Writing Score Data File MORVANTE.MB4");
    }
    return best;
  }
}

PlayerRecord read_all_time_best() {
  for (int restart = 0;; ++restart) {
    DataFileFailure failure;
    SharedFile file = open_data_file(ALL_TIME_FILE, ShareAccess::ExclusiveRead,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    PlayerRecord best = default_score_record();
    constexpr const char* OPEN_ERROR = "Error Opening Score Data File MALLTIME.DAT";
    if (!file.is_open()) {
      unopened(OPEN_ERROR, ALL_TIME_FILE, failure);
      return best;
    }
    const bool read = read_record_at(file, 0, best);
    if (read_again(file, restart)) continue;
    if (read_failed(file, OPEN_ERROR, ALL_TIME_FILE)) return default_score_record();
    return read ? best : default_score_record();
  }
}

ShownList read_shown_list(const char* name, const char* open_error) {
  for (int restart = 0;; ++restart) {
    ShownList shown{};
    DataFileFailure failure;
    SharedFile file =
        open_data_file(name, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS, failure);
    if (!file.is_open()) {
      unopened(open_error, name, failure);
      return shown;
    }
    while (shown.count < SCORE_LIST_SHOWN &&
           read_record_at(file, uint32_t(shown.count), shown.entries[shown.count])) {
      ++shown.count;
    }
    if (read_again(file, restart)) continue;
    if (read_failed(file, open_error, name)) return ShownList{};
    return shown;
  }
}
