#include "game/records/score_list_reads.h"

#include "game/records/record_io.h"
#include "game/records/records.h"
#include "game/session/session_log.h"

PlayerRecord read_last_month_best() {
  const SharedFile file =
      open_data_file(LAST_MONTH_FILE, ShareAccess::SharedUpdate, DATA_FILE_PATIENCE_SECONDS);
  if (!file.is_open()) {
    log_line("Error Opening Score Data File MORVANTE.MB4");
    return default_score_record();
  }
  PlayerRecord best;
  if (read_record_at(file, 0, best)) return best;
  if (file.length() > 0) return default_score_record();
  best = empty_score_slot();
  if (!write_record_at(file, 0, best)) {
    file.truncate(0);
    log_line("Error Writing Score Data File MORVANTE.MB4");
  }
  return best;
}

PlayerRecord read_all_time_best() {
  const SharedFile file =
      open_data_file(ALL_TIME_FILE, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
  PlayerRecord best = default_score_record();
  if (!file.is_open()) {
    log_line("Error Opening Score Data File MALLTIME.DAT");
    return best;
  }
  if (!read_record_at(file, 0, best)) best = default_score_record();
  return best;
}

ShownList read_shown_list(const char* name, const char* open_error) {
  ShownList shown{};
  const SharedFile file =
      open_data_file(name, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
  if (!file.is_open()) {
    log_line(open_error);
    return shown;
  }
  while (shown.count < SCORE_LIST_SHOWN &&
         read_record_at(file, uint32_t(shown.count), shown.entries[shown.count])) {
    ++shown.count;
  }
  return shown;
}
