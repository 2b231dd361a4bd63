// The all-time best, this month's top list and the single-game list: each
// update is one read-modify-write under one exclusive open, so updates from
// different nodes follow one another and a crash leaves whole records only.
#include "game/records/score_updates.h"

#include "game/records/record_io.h"
#include "game/records/records.h"
#include "game/records/records_failure.h"
#include "game/records/session_log.h"
#include "shared/data_file_names.h"

namespace {

bool takes_all_time_best(const SharedFile& file, const PlayerRecord& record) {
  PlayerRecord stored;
  if (!read_record_at(file, 0, stored)) return true;  // empty, or no whole entry yet
  return record.totalPoints >= stored.totalPoints;
}

// Rewrites the list, or only the changed entry when it lies inside the file.
bool write_monthly_change(const SharedFile& file, const StoredScoreList& list,
                          const MonthlyPlacement& placement, const ListFileBefore& before) {
  const int64_t end_of_slot = int64_t(placement.slot + 1) * int64_t(PLAYER_RECORD_SIZE);
  if (placement.in_place && end_of_slot <= before.length) {
    return write_record_at(file, uint32_t(placement.slot), list.entries[placement.slot]);
  }
  return write_score_list(file, list);
}

// A replaced file (SharedFile::replaced) took nothing of what was written to
// it: each update then starts over on the file the name stands for now.
bool start_over(const SharedFile& file, int restart) {
  return file.replaced() && restart < REPLACED_FILE_RESTARTS;
}

enum class ListWrite { Unchanged, Written, Failed };

// One list update under one exclusive open: the list read, then write
// changes and writes it. Started over on a file replaced meanwhile; a
// failed write is taken back and logged, and the session goes on.
// An open refused for another reason than another node's hold, or a read
// that failed, ends the door before anything is written: a list read short
// by an error would lose every entry past the error.
struct ListTexts {
  const char* open_error;
  const char* read_error;
  const char* write_error;
};

template <class Write>
void update_list_file(const char* name, const ListTexts& texts, Write write) {
  for (int restart = 0;; ++restart) {
    DataFileFailure failure;
    SharedFile file =
        open_data_file(name, ShareAccess::ExclusiveUpdate, DATA_FILE_PATIENCE_SECONDS, failure);
    if (!file.is_open()) {
      if (open_failure_is_fatal(failure)) {
        end_door_for_unopened_file(texts.open_error, name, failure);
      } else {
        log_line(texts.open_error);
      }
      return;
    }
    StoredScoreList list;
    ListFileBefore before;
    read_stored_score_list(file, list, before);
    if (start_over(file, restart)) continue;
    if (end_door_if_failed(file, texts.read_error, name)) return;
    const ListWrite outcome = write(file, list, before);
    if (start_over(file, restart)) continue;
    if (outcome != ListWrite::Failed) return;
    restore_score_file(file, before);
    log_line(texts.write_error);
    return;
  }
}

}  // namespace

bool update_all_time_best(const PlayerRecord& record) {
  for (int restart = 0;; ++restart) {
    // Exclusive, so that a lower total read and written between another
    // node's read and write can never overwrite a higher one.
    DataFileFailure failure;
    SharedFile file = open_data_file(ALL_TIME_FILE, ShareAccess::ExclusiveUpdate,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    if (!file.is_open()) {
      end_door_for_unopened_file("Error Opening User Data File MALLTIME.DAT", ALL_TIME_FILE,
                                 failure);
      return false;
    }
    const bool takes = takes_all_time_best(file, record);
    if (start_over(file, restart)) continue;
    PlayerRecord before;
    const bool had_entry = takes && read_record_at(file, 0, before);
    const int64_t length = takes ? file.length() : 0;
    if (start_over(file, restart)) continue;
    // A read that failed is not an empty file: the best stays as it is.
    if (end_door_if_failed(file, "Error Reading User Data File MALLTIME.DAT", ALL_TIME_FILE)) {
      return false;
    }
    if (!takes) return true;
    const bool written = write_record_at(file, 0, record);
    if (start_over(file, restart)) continue;
    if (written) return true;
    const int error = file.error();
    if (had_entry) {
      write_record_at(file, 0, before);
    } else {
      file.truncate(length);
    }
    // The exit saves again: it must not find this door holding the file.
    file.close();
    end_door_for_data_file("Error Writing User Data File MALLTIME.DAT", ALL_TIME_FILE, error);
    return false;
  }
}

void update_monthly_top_list(const PlayerRecord& record) {
  update_list_file(
      MONTHLY_TOP_FILE,
      {"Error Opening Top Scores Data File MORVANTE.SCR",
       "Error Reading Top Scores Data File MORVANTE.SCR",
       "Error Writing Top Scores Data File MORVANTE.SCR"},
      [&record](const SharedFile& file, StoredScoreList& list, const ListFileBefore& before) {
        const MonthlyPlacement placement = place_in_monthly_list(list, record);
        if (!placement.changed) return ListWrite::Unchanged;
        return write_monthly_change(file, list, placement, before) ? ListWrite::Written
                                                                   : ListWrite::Failed;
      });
}

void enter_single_game(const PlayerRecord& record, uint32_t points) {
  update_list_file(
      SINGLE_GAME_FILE,
      {"Error Opening Top Scores Data File GAMEHIGH.DAT",
       "Error Reading Top Scores Data File GAMEHIGH.DAT",
       "Error Writing Top Scores Data File GAMEHIGH.DAT"},
      [&record, points](const SharedFile& file, StoredScoreList& list, const ListFileBefore&) {
        PlayerRecord entry = record;
        entry.totalPoints = points;
        place_in_single_game_list(list, entry);
        // Written whole even when the game did not enter, so the
        // file always holds its 11 entries.
        return write_score_list(file, list) ? ListWrite::Written : ListWrite::Failed;
      });
}

void record_single_game(const PlayerRecord& record, uint16_t gameScore) {
  enter_single_game(record, uint32_t(gameScore));
}
