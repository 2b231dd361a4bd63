// A data file that another machine replaced or deleted under an open (a
// month rollover on a shared folder) answers ESTALE, or ENOENT once open,
// at the open, the lock, the length, a read or a write. Each is taken as
// "the file was replaced": opened again and the work done anew, never a
// failure. Injected at each such call of a whole visit in turn, the visit
// must end with what it ends with undisturbed.
#include <cerrno>
#include <map>

#include "game/records/caller_lock.h"
#include "game/records/score_list_reads.h"
#include "game/records/score_updates.h"
#include "tests/game/records_fixture.h"
#include "tests/support/injected_file_calls.h"

namespace {

class RecordsReplacedFile : public RecordsTest {
 protected:
  RecordsReplacedFile() {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, "Me");
  }
  ~RecordsReplacedFile() override { release_caller_lock(callerLock); }

  void lay_out() {
    release_caller_lock(callerLock);
    discard_session_log(sessionLog);
    door_kit_reset();
    store(USER_DATA_FILE, {record_of("Ann", 10), record_of("Me", 20)});
    set_written(USER_DATA_FILE, 1997, 3, 15);
    store(MONTHLY_TOP_FILE, {record_of("Ann", 700), record_of("Me", 20)});
    store(LAST_MONTH_FILE, {record_of("Old Leader", 9000)});
    store(ALL_TIME_FILE, {record_of("Best Ever", 12000)});
    store(SINGLE_GAME_FILE, {record_of("Ann", 300)});
    start_door();
    door.console.clear();
  }

  // A visit: the load, a game entered, a save, the score lists read. What
  // it read and the files it left, as text.
  std::map<std::string, std::string> visit() {
    std::map<std::string, std::string> seen;
    const int errorlevel = door.run([this, &seen] {
      load_player_record(caller, settings, callerLock);
      playerRecord.totalPoints += 1000;
      enter_single_game(playerRecord, 450);
      save_player_record(caller);
      const ShownList monthly = read_shown_list(MONTHLY_TOP_FILE, "monthly");
      for (int i = 0; i < monthly.count; ++i)
        seen["monthly shown"] += monthly.entries[i].userName + std::string(";");
      seen["all-time shown"] = read_all_time_best().userName;
      seen["last month shown"] = read_last_month_best().userName;
    });
    seen["errorlevel"] = std::to_string(errorlevel);
    seen["console"] = door.console;
    seen["record slot"] = std::to_string(recordIndex);
    for (const char* name :
         {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE, LAST_MONTH_FILE, SINGLE_GAME_FILE}) {
      seen[name] = door.read_file(name);
    }
    return seen;
  }
};

}  // namespace

TEST_F(RecordsReplacedFile, AFileReplacedAtAnyStepIsOpenedAgainAndTheVisitGoesOnAsUndisturbed) {
  lay_out();
  const std::map<std::string, std::string> expected = visit();
  ASSERT_EQ(expected.at("errorlevel"), "-1");
  ASSERT_EQ(decode_records(expected.at(USER_DATA_FILE)).at(1).totalPoints, 1020u);

  struct Case {
    const char* step;
    unsigned kind;
    int error;
  } cases[] = {
      {"open", FILE_CALL_OPEN, ESTALE},  // ENOENT from an open is a missing file
      {"lock", FILE_CALL_LOCK, ESTALE},   {"lock", FILE_CALL_LOCK, ENOENT},
      {"fstat", FILE_CALL_FSTAT, ESTALE}, {"fstat", FILE_CALL_FSTAT, ENOENT},
      {"read", FILE_CALL_READ, ESTALE},   {"read", FILE_CALL_READ, ENOENT},
      {"write", FILE_CALL_WRITE, ESTALE}, {"write", FILE_CALL_WRITE, ENOENT},
  };
  for (const Case& c : cases) {
    lay_out();
    int calls = 0;
    {
      InjectedFileCalls count(c.kind, 0, Injection::fail(c.error));
      visit();
      calls = count.calls_seen();
    }
    ASSERT_GT(calls, 0) << c.step;
    for (int at = 1; at <= calls; ++at) {
      SCOPED_TRACE(std::string(c.step) + " " + std::strerror(c.error) + " at call " +
                   std::to_string(at) + " of " + std::to_string(calls));
      lay_out();
      InjectedFileCalls inject(c.kind, at, Injection::fail(c.error));
      const std::map<std::string, std::string> seen = visit();
      for (const auto& [what, value] : expected) EXPECT_EQ(seen.at(what), value) << what;
    }
  }
}
