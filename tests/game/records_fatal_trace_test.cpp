// Every way a data file ends the door (errorlevel 12) leaves a trace: the
// log line, one line on the sysop's console naming the file and the
// system's reason, and one line that tells the caller they are going back.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "game/records/caller_lock.h"
#include "game/records/user_data_file.h"
#include "tests/game/records_fixture.h"
#include "tests/support/injected_file_calls.h"
#include "tests/support/terminal_text.h"

namespace {

// Must match the game's wording exactly; the tests also use it to show that the line was not sent.
constexpr const char* CALLER_LINE =
    "Sorry, MORVANTE cannot run just now: returning you to the BBS.";

class RecordsFatalTrace : public RecordsTest {
 protected:
  RecordsFatalTrace() {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, "Me");
    start_door();
  }
  // A load that fails partway may already have taken the caller's lock, so it is let go here
  // whatever the test did.
  ~RecordsFatalTrace() override { release_caller_lock(callerLock); }

  bool screen_shows(const std::string& text) const { return terminal_shows(door.sent(), text); }

  // Builds the one line the sysop should see: the program, the log text without its full stop, the
  // full path and the reason, joined by colons.
  std::string console_line(const char* log_text, const char* name, const char* reason) const {
    return std::string("MORVANTE: ") + log_text + ": " + (door.dir() / name).string() + ": " +
           reason + "\n";
  }
};

}  // namespace

TEST_F(RecordsFatalTrace, EachFatalReasonNamesTheFileAndTheSystemsReason) {
  // The call numbered at_call among the calls of the given kinds fails with error. The load writes
  // the all-time best first and the caller's record second, so write 1 names MALLTIME.DAT and
  // write 2 MORVANTE.DAT. A change to that order means new numbers here.
  struct Case {
    const char* story;
    unsigned kinds;
    int at_call;
    int error;
    const char* log_text;
    const char* name;
  } cases[] = {
      {"a full disk at the all-time best", FILE_CALL_WRITE, 1, ENOSPC,
       "Error Writing User Data File MALLTIME.DAT", ALL_TIME_FILE},
      {"a full disk at the caller's record", FILE_CALL_WRITE, 2, ENOSPC,
       "Error Writing User Data File MORVANTE.DAT", USER_DATA_FILE},
      {"an I/O error at the caller's record", FILE_CALL_WRITE, 2, EIO,
       "Error Writing User Data File MORVANTE.DAT", USER_DATA_FILE},
      {"a read-only mount: the user data file cannot be made", FILE_CALL_OPEN, 1, EROFS,
       "Error Opening User Data File MORVANTE.DAT", USER_DATA_FILE},
      {"too many files open", FILE_CALL_OPEN, 1, EMFILE,
       "Error Opening User Data File MORVANTE.DAT", USER_DATA_FILE},
      {"an I/O error reading the callers' records", FILE_CALL_READ, 1, EIO,
       "Error Reading User Data File MORVANTE.DAT", USER_DATA_FILE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // With the files gone each load has to create them again, which keeps the call counts of the
    // table the same from row to row.
    for (const char* name : {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE}) {
      std::remove((door.dir() / name).c_str());
    }
    discard_session_log(sessionLog);
    door_kit_reset();
    start_door();
    // The console is compared as a whole below, so a line left from the row before would fail this
    // one.
    door.console.clear();
    door.line.clear_output();
    int errorlevel = 0;
    {
      // The inner block ends the injection before the checks, which read the log file themselves
      // and must not meet the failure.
      InjectedFileCalls inject(c.kinds, c.at_call, Injection::fail(c.error));
      errorlevel = door.run([this] { load_player_record(caller, settings, callerLock); });
    }
    EXPECT_EQ(errorlevel, 12);
    EXPECT_EQ(door.console, console_line(c.log_text, c.name, std::strerror(c.error)));
    // The log has the text and a full stop only; the path and the system's reason go to the
    // console.
    EXPECT_NE(log_text().find(std::string(c.log_text) + ".\n"), std::string::npos);
    EXPECT_TRUE(screen_shows(CALLER_LINE));
    // Clears whatever the failed load left in the flag, so the next row starts as a visit with no
    // record.
    playerRecordLoaded = false;
  }
}

TEST_F(RecordsFatalTrace, AFileHeldPastThePatienceSaysSo) {
  FileHolder holder((door.dir() / USER_DATA_FILE).string(), ShareAccess::ExclusiveUpdate);
  // If the holder did not get the file, the load would have nothing to wait for and the test would
  // show nothing.
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(door.run([this] { load_player_record(caller, settings, callerLock); }), 12);
  // There is no system error to quote when the wait runs out, so the reason is the game's own
  // sentence.
  EXPECT_EQ(door.console, console_line("Error Opening User Data File MORVANTE.DAT", USER_DATA_FILE,
                                       "still held by another node at the end of the wait"));
  EXPECT_TRUE(screen_shows(CALLER_LINE));
}

TEST_F(RecordsFatalTrace, AReadOnlyDoorDirectoryEndsTheDoorWithItsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // Without write permission on the directory no file can be created in it, so opening the user
  // data file fails with EACCES.
  chmod(door.dir().c_str(), 0555);
  const int errorlevel = door.run([this] { load_player_record(caller, settings, callerLock); });
  // Restored before any check, so that the directory can be written and emptied again even when
  // one fails.
  chmod(door.dir().c_str(), 0755);
  EXPECT_EQ(errorlevel, 12);
  EXPECT_EQ(door.console, console_line("Error Opening User Data File MORVANTE.DAT", USER_DATA_FILE,
                                       std::strerror(EACCES)));
  EXPECT_TRUE(screen_shows(CALLER_LINE));
}

// An exit already under way (the caller quit, the line dropped) keeps its
// own errorlevel and screen; the sysop still gets the reason.
TEST_F(RecordsFatalTrace, ASaveThatFailsInsideTheExitStillTellsTheSysop) {
  caller_is("Me", 50);
  // The hook has no captures, so it reaches the fixture through this pointer.
  door_settings().hooks.context = this;
  door_settings().hooks.before_exit = [](void* context) {
    // Set up inside the hook, so the first write counted is the first one of this save, the
    // all-time best.
    InjectedFileCalls inject(FILE_CALL_WRITE, 1, Injection::fail(ENOSPC));
    save_player_record(fixture_of(context).caller);
  };
  // The save fails while the exit with 10 is running. The result must stay 10 and not become the
  // 12 of a fatal file error.
  EXPECT_EQ(door.run([] { door_exit(10, false); }), 10);
  EXPECT_EQ(door.console, console_line("Error Writing User Data File MALLTIME.DAT", ALL_TIME_FILE,
                                       std::strerror(ENOSPC)));
  EXPECT_FALSE(screen_shows(CALLER_LINE));
}
