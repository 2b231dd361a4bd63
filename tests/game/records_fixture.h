#pragma once
// An in-process door with the game's records: the harness's door directory,
// its fake clock (15 March 1997) and line, the parts of a visit the records
// work on (the settings at their defaults, the caller's state, an open session
// log, the caller's lock), with helpers to lay out and read back the data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstring>
#include <string>
#include <vector>

#include "doorkit/door/door.h"
#include "game/records/caller_lock.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "shared/data_file_names.h"
#include "shared/player_record.h"
#include "tests/support/door_harness.h"
#include "tests/support/file_holder.h"
#include "tests/support/record_bytes.h"

inline PlayerRecord record_of(const char* name, uint32_t points) {
  PlayerRecord r{};
  copy_text_field(r.userName, sizeof r.userName, name);
  r.totalPoints = points;
  copy_text_field(r.backgroundColor, sizeof r.backgroundColor, "blue");
  copy_text_field(r.cardColor, sizeof r.cardColor, "red");
  return r;
}

// Names and points of a list, for readable comparisons: "Ann 500".
inline std::vector<std::string> summary_of(const std::vector<PlayerRecord>& records) {
  std::vector<std::string> out;
  for (const PlayerRecord& r : records) {
    out.push_back(std::string(r.userName) + " " + std::to_string(r.totalPoints));
  }
  return out;
}

// Dates a file's last write days before now, by the system's clock.
inline void set_written_days_ago(const std::string& path, int days) {
  const time_t at = time(nullptr) - time_t(days) * 86400;
  const timeval times[2] = {{at, 0}, {at, 0}};
  utimes(path.c_str(), times);
}

// A folder whose files were last written 40 days ago: the next session's
// load rolls the month over, its list moving on to MORVANTE.MB4.
template <class Dir>
void lay_out_last_months_files(const Dir& dir) {
  dir.write(USER_DATA_FILE, encode_records({record_of("Old Caller", 7)}));
  dir.write(MONTHLY_TOP_FILE, encode_records({record_of("Last Month's Leader", 5000)}));
  dir.write(LAST_MONTH_FILE, encode_records({record_of("Two Months Ago", 1)}));
  set_written_days_ago(dir.file(USER_DATA_FILE), 40);
}

class RecordsTest : public ::testing::Test {
 public:
  RecordsTest() {
    copy_text_field(settings.backgroundColor, sizeof settings.backgroundColor, "black");
    copy_text_field(settings.cardColor, sizeof settings.cardColor, "cyan");
  }
  ~RecordsTest() override {
    discard_session_log(sessionLog);
    door_kit_reset();
  }

  // The kit started on the harness, with the session log open.
  void start_door() {
    door.start();
    open_log();
  }

  // The session log open, and the kit's log hook leading to it, as the
  // session binds it for a visit.
  void open_log() {
    open_session_log(sessionLog, settings.indent);
    DoorHooks& hooks = door_settings().hooks;
    hooks.context = this;
    hooks.log_line = [](void* context, const char* text) {
      write_log_line(fixture_of(context).sessionLog, text);
    };
  }

  void store(const char* name, const std::vector<PlayerRecord>& records) {
    door.write_file(name, encode_records(records));
  }
  std::vector<PlayerRecord> stored(const char* name) const {
    return decode_records(door.read_file(name));
  }
  size_t file_size(const char* name) const { return door.read_file(name).size(); }

  // Dates a file's last write by the door's clock (local time as the fake
  // clock counts it).
  void set_written(const char* name, int year, int month, int day) {
    const time_t at = time_t(days_from_civil(year, month, day) * 86400 + 12 * 3600);
    const timeval times[2] = {{at, 0}, {at, 0}};
    utimes((door.dir() / name).c_str(), times);
  }

  // The session log so far: its lines after the entry line.
  std::string log_text() const { return door.read_file("MORVANTE.1"); }

  // playerRecord as a caller with the given name and points, in slot index.
  void caller_is(const char* name, uint32_t points, uint32_t index = 0) {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, name);
    copy_text_field(door_info().user_name, sizeof door_info().user_name, name);
    playerRecord = record_of(name, points);
    recordIndex = index;
    playerRecordLoaded = true;
  }

  // The visit's parts, fresh for each test; the caller's under the names the
  // session's code gives them.
  GameConfig settings;
  CallerState caller;
  PlayerRecord& playerRecord = caller.playerRecord;
  uint32_t& recordIndex = caller.recordIndex;
  int& playDay = caller.playDay;
  bool& playerRecordLoaded = caller.playerRecordLoaded;
  DoorHarness door;
  SessionLog sessionLog;
  HeldCallerLock callerLock;

  // The fixture a hook's context leads to: open_log makes it the hooks' context.
  static RecordsTest& fixture_of(void* context) { return *static_cast<RecordsTest*>(context); }
};
