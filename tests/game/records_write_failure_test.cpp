// A write that fails part-way (a full disk; here a file-size limit that
// lets only part of the write through) never leaves a torn record behind:
// the file is put back as it was, the log tells, and the door goes on or
// ends as it does when the file cannot be opened.
#include <sys/resource.h>

#include <csignal>

#include "game/records/score_updates.h"
#include "game/records/user_data_file.h"
#include "tests/game/records_fixture.h"

namespace {

class RecordsWriteFailure : public RecordsTest {
 protected:
  RecordsWriteFailure() { start_door(); }

  // Runs fn in a process whose files cannot grow past limit bytes; the
  // errorlevel it ended with, or 255 when it returned.
  template <class Fn>
  int run_with_file_limit(rlim_t limit, Fn fn) {
    ChildProcess child([this, limit, fn](ChildLink&) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 254;
      const int result = door.run(fn);
      return result < 0 ? 255 : result;
    });
    return child.wait();
  }

  // The exit saves the record again, as the door's before-exit step does.
  void save_on_exit() {
    DoorHooks& hooks = door_settings().hooks;
    hooks.context = this;
    hooks.before_exit = [](void* context) { save_player_record(fixture_of(context).caller); };
  }
};

}  // namespace

TEST_F(RecordsWriteFailure, AnAppendCutShortIsTakenBackAndEndsTheDoor) {
  store(USER_DATA_FILE, {record_of("Ann", 10)});
  const std::string before = door.read_file(USER_DATA_FILE);
  caller_is("Me", 500, 1);
  EXPECT_EQ(run_with_file_limit(300, [this] { write_back_player_record(caller); }), 12);
  EXPECT_EQ(door.read_file(USER_DATA_FILE), before);
  EXPECT_NE(log_text().find("Error Writing User Data File MORVANTE.DAT.\n"), std::string::npos);
}

TEST_F(RecordsWriteFailure, AnAllTimeBestCutShortEndsTheSaveBeforeTheRecordIsWritten) {
  store(USER_DATA_FILE, {record_of("Me", 10)});
  const std::string before = door.read_file(USER_DATA_FILE);
  caller_is("Me", 500, 0);
  EXPECT_EQ(run_with_file_limit(150, [this] { save_player_record(caller); }), 12);
  EXPECT_EQ(file_size(ALL_TIME_FILE), 0u) << "no part of a record is left";
  EXPECT_EQ(door.read_file(USER_DATA_FILE), before);
  EXPECT_NE(log_text().find("Error Writing User Data File MALLTIME.DAT.\n"), std::string::npos);
}

TEST_F(RecordsWriteFailure, AListCutShortIsPutBackAndTheSessionGoesOn) {
  store(MONTHLY_TOP_FILE, {record_of("Ann", 900)});
  const std::string monthly = door.read_file(MONTHLY_TOP_FILE);
  caller_is("Me", 500, 0);
  EXPECT_EQ(run_with_file_limit(1000,
                                [this] {
                                  update_monthly_top_list(playerRecord);
                                  enter_single_game(playerRecord, 300);
                                }),
            255);
  EXPECT_EQ(door.read_file(MONTHLY_TOP_FILE), monthly);
  EXPECT_EQ(file_size(SINGLE_GAME_FILE), 0u);
  EXPECT_NE(log_text().find("Error Writing Top Scores Data File MORVANTE.SCR.\n"),
            std::string::npos);
  EXPECT_NE(log_text().find("Error Writing Top Scores Data File GAMEHIGH.DAT.\n"),
            std::string::npos);
}

// The exit that a failed write starts saves the record once more: the file
// must be let go first, or that save waits the whole patience on this
// door's own hold and then fails to open it.
TEST_F(RecordsWriteFailure, TheSaveOfTheExitFindsTheFailedFileReleased) {
  struct Case {
    const char* story;
    rlim_t limit;
    const char* open_error;
    const char* write_error;
  } cases[] = {
      {"the caller's record", 300, "Error Opening User Data File MORVANTE.DAT",
       "Error Writing User Data File MORVANTE.DAT"},
      {"the all-time best", 150, "Error Opening User Data File MALLTIME.DAT",
       "Error Writing User Data File MALLTIME.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    discard_session_log(sessionLog);  // each case's lines within the file limit
    open_log();
    std::remove((door.dir() / ALL_TIME_FILE).c_str());
    store(USER_DATA_FILE, {record_of("Ann", 10)});
    caller_is("Me", 500, 1);
    save_on_exit();
    EXPECT_EQ(run_with_file_limit(c.limit, [this] { save_player_record(caller); }), 12);
    const std::string log = log_text();
    EXPECT_EQ(log.find(c.open_error), std::string::npos) << log;
    EXPECT_NE(log.find(c.write_error), std::string::npos) << log;
  }
}
