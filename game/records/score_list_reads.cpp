/*
 * Fetches best-score records and list entries into memory for display. Each reader opens its file,
 * reads, and only then asks whether the file was replaced meanwhile; if so, that pass is dropped
 * and the loop opens the file again. A failed open is logged and answered with a default record or
 * an empty list, so the caller has something to draw.
 */
#include "game/records/score_list_reads.h"

#include "game/records/record_io.h"
#include "game/records/records.h"
#include "game/records/session_log.h"

namespace {

// A file replaced under a read (SharedFile::replaced) is read again on a
// fresh open: what came through it is not the file's.
bool read_again(const SharedFile& file, int restart) {
  // Restarts 0 to 3 may go round again, so the fifth pass is taken as it stands.
  return file.replaced() && restart < REPLACED_FILE_RESTARTS;
}

}  // namespace

PlayerRecord read_last_month_best() {
  for (int restart = 0;; ++restart) {
    const SharedFile file =
        open_data_file(LAST_MONTH_FILE, ShareAccess::SharedUpdate, DATA_FILE_PATIENCE_SECONDS);
    if (!file.is_open()) {
      log_line("Error Opening Score Data File MORVANTE.MB4");
      return default_score_record();
    }
    PlayerRecord best;
    const bool read = read_record_at(file, 0, best);
    const int64_t length = file.length();
    if (read_again(file, restart)) continue;
    if (read) return best;
    // A file that holds bytes but no readable record is left untouched; only an empty one gets the
    // new slot below.
    if (length > 0) return default_score_record();
    best = empty_score_slot();
    const bool written = write_record_at(file, 0, best);
    if (read_again(file, restart)) continue;
    if (!written) {
      // Cuts off any part of the record that was written, so that a later read finds an empty file
      // and tries again.
      file.truncate(0);
      log_line("Error Writing Score Data File MORVANTE.MB4");
    }
    return best;
  }
}

PlayerRecord read_all_time_best() {
  for (int restart = 0;; ++restart) {
    const SharedFile file =
        open_data_file(ALL_TIME_FILE, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
    PlayerRecord best = default_score_record();
    if (!file.is_open()) {
      log_line("Error Opening Score Data File MALLTIME.DAT");
      return best;
    }
    const bool read = read_record_at(file, 0, best);
    if (read_again(file, restart)) continue;
    return read ? best : default_score_record();
  }
}

ShownList read_shown_list(const char* name, const char* open_error) {
  for (int restart = 0;; ++restart) {
    ShownList shown{};
    const SharedFile file =
        open_data_file(name, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
    if (!file.is_open()) {
      log_line(open_error);
      return shown;
    }
    // Stops at the first failed read, so count is both the number of entries read and the next
    // slot to fill.
    while (shown.count < SCORE_LIST_SHOWN &&
           read_record_at(file, uint32_t(shown.count), shown.entries[shown.count])) {
      ++shown.count;
    }
    if (read_again(file, restart)) continue;
    return shown;
  }
}
