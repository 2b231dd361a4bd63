// MORVANTE.DAT: one record per caller of this month, in the order of their
// first session. The caller's record is found at load under deny none and
// written back at every save under deny read and write.
#include "game/records/user_data_file.h"

#include "doorkit/door/door.h"
#include "game/records/caller_lock.h"
#include "game/records/month_rollover.h"
#include "game/records/record_io.h"
#include "game/records/records.h"
#include "game/records/records_failure.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "shared/data_file_names.h"
#include "shared/record_blocks.h"

namespace {

constexpr const char* OPEN_ERROR = "Error Opening User Data File MORVANTE.DAT";
constexpr const char* WRITE_ERROR = "Error Writing User Data File MORVANTE.DAT";
constexpr const char* READ_ERROR = "Error Reading User Data File MORVANTE.DAT";

void set_visit_date(PlayerRecord& record, const LocalDateTime& today) {
  record.visitMonth = uint8_t(today.month);
  record.visitDay = uint8_t(today.day);
  record.visitYear = int16_t(today.year);
}

bool visited_on(const PlayerRecord& record, const LocalDateTime& today) {
  return record.visitDay == today.day && record.visitMonth == today.month &&
         record.visitYear == today.year;
}

// A new day renews the visit date and the used-today counters; the month's
// games and totals stay.
void renew_visit(PlayerRecord& record, const LocalDateTime& today) {
  if (visited_on(record, today)) return;
  set_visit_date(record, today);
  record.makeUpDaysUsedToday = 0;
  record.playAheadDaysUsedToday = 0;
}

PlayerRecord new_player_record(const LocalDateTime& today, const GameConfig& settings) {
  PlayerRecord record{};
  copy_text_field(record.userName, sizeof record.userName, door_info().user_name);
  set_visit_date(record, today);
  copy_text_field(record.backgroundColor, sizeof record.backgroundColor, settings.backgroundColor);
  copy_text_field(record.cardColor, sizeof record.cardColor, settings.cardColor);
  return record;
}

struct NameSearch {
  uint32_t slot;  // of the name, else the first after the file's whole records
  bool found;
  int error;  // of a failed read: nothing is known of the slots past it
};

// The first slot that bears the name. The records are read in blocks up to
// the end of the file as it is then, so one another node appends meanwhile
// is still looked at.
NameSearch find_name(const SharedFile& file, const char* name, PlayerRecord& found) {
  RecordBlocks records(file);
  uint32_t slot = 0;
  for (;;) {
    switch (records.next(found, slot)) {
      case RecordBlocks::Next::Record:
        if (same_user_name(found.userName, name)) return {slot, true, 0};
        break;
      case RecordBlocks::Next::End:
        return {records.end_slot(), false, 0};
      case RecordBlocks::Next::Failed:
        return {records.end_slot(), false, records.error()};
    }
  }
}

// A scan that found the file replaced under it starts again on a fresh open.
bool scan_again(const SharedFile& file, const NameSearch& search, int restart) {
  return (file.replaced() || file_replaced(search.error)) && restart < REPLACED_FILE_RESTARTS;
}

bool find_player_record(CallerState& caller, const GameConfig& settings) {
  const LocalDateTime& today = caller.recordDate;
  PlayerRecord found{};
  for (int restart = 0;; ++restart) {
    DataFileFailure failure;
    SharedFile file = open_data_file(USER_DATA_FILE, ShareAccess::SharedUpdate,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    if (!file.is_open()) {
      end_door_for_unopened_file(OPEN_ERROR, USER_DATA_FILE, failure);
      return false;
    }
    const NameSearch search = find_name(file, door_info().user_name, found);
    if (scan_again(file, search, restart)) continue;
    if (search.error != 0) {
      end_door_for_data_file(READ_ERROR, USER_DATA_FILE, search.error);
      return false;
    }
    caller.recordIndex = search.slot;
    if (search.found) {
      caller.playerRecord = found;
      renew_visit(caller.playerRecord, today);
    } else {
      caller.playerRecord = new_player_record(today, settings);
    }
    return true;
  }
}

void fill_missing_colours(PlayerRecord& record, const GameConfig& settings) {
  if (record.backgroundColor[0] == '\0') {
    copy_text_field(record.backgroundColor, sizeof record.backgroundColor,
                    settings.backgroundColor);
  }
  if (record.cardColor[0] == '\0') {
    copy_text_field(record.cardColor, sizeof record.cardColor, settings.cardColor);
  }
}

// The caller's slot, settled under the exclusive open of the write: the slot
// taken at load while it still bears the caller's name, else the slot that
// does (another node of the same caller appended it meanwhile), else the end
// of the file. So two new callers never share a slot, one caller never gets
// two, and no save writes over another caller's record, even after a month
// rollover on another node has started the file afresh.
NameSearch settle_slot(const SharedFile& file, const CallerState& caller, PlayerRecord& before) {
  const PlayerRecord& record = caller.playerRecord;
  if (read_record_at(file, caller.recordIndex, before) &&
      same_user_name(before.userName, record.userName)) {
    return {caller.recordIndex, true, 0};
  }
  return find_name(file, record.userName, before);
}

}  // namespace

void load_player_record(CallerState& caller, const GameConfig& settings, HeldCallerLock& lock) {
  if (!admit_caller(lock)) return;
  caller.recordDate = door_clock().local_time();
  caller.playDay = caller.recordDate.day - 1;
  if (!roll_over_month(caller.recordDate)) return;
  if (!find_player_record(caller, settings)) return;
  fill_missing_colours(caller.playerRecord, settings);
  caller.playerRecordLoaded = true;
  save_player_record(caller);
}

bool write_back_player_record(CallerState& caller) {
  for (int restart = 0;; ++restart) {
    DataFileFailure failure;
    SharedFile file = open_data_file(USER_DATA_FILE, ShareAccess::ExclusiveUpdate,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    if (!file.is_open()) {
      end_door_for_unopened_file(OPEN_ERROR, USER_DATA_FILE, failure);
      return false;
    }
    PlayerRecord before{};
    const int64_t length = file.length();
    const NameSearch settled = settle_slot(file, caller, before);
    if (scan_again(file, settled, restart)) continue;
    if (settled.error != 0) {
      // No slot is safe to write without the whole scan: nothing is written.
      file.close();
      end_door_for_data_file(READ_ERROR, USER_DATA_FILE, settled.error);
      return false;
    }
    const bool existed = settled.found;
    const uint32_t slot = settled.slot;
    const bool written = write_record_at(file, slot, caller.playerRecord);
    // A replaced file took nothing of this write: the one the name stands
    // for now gets it, its slot settled anew.
    if (file.replaced() && restart < REPLACED_FILE_RESTARTS) continue;
    if (written) {
      caller.recordIndex = slot;
      stamp_last_write(file);
      return true;
    }
    const int error = file.error();
    // Whatever part of the record did reach the file is taken back: the old
    // record put back whole, or an appended part cut off again.
    if (existed) {
      write_record_at(file, slot, before);
    } else {
      file.truncate(length);
    }
    // The exit saves again: it must not find this door holding the file.
    file.close();
    end_door_for_data_file(WRITE_ERROR, USER_DATA_FILE, error);
    return false;
  }
}
