// A FIFO, a directory or a device where the door expects one of its files
// is refused at once, as a missing file would be, and never holds the door:
// each file's own failure path runs (errorlevel 12 with its reason, or the
// log line and the visit goes on).
#include "game/records/caller_lock.h"
#include "game/records/score_list_reads.h"
#include "game/records/score_updates.h"
#include "tests/game/records_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_kinds.h"

namespace {

constexpr int WENT_ON = 200;
constexpr int NO_CONSOLE_LINE = 201;

struct FileCase {
  const char* name;
  int errorlevel;        // WENT_ON when the visit goes on
  const char* log_line;  // in the session log, or nullptr
  bool console_reason;   // the console line names the file and its kind
};

class RecordsFileKinds : public RecordsTest {
 protected:
  RecordsFileKinds() {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, "Me");
    start_door();
  }

  // A visit's file work in a child that dies of SIGALRM rather than hang:
  // its errorlevel, or WENT_ON; NO_CONSOLE_LINE when console_line was
  // expected on the sysop's console and not written.
  int visit(const std::string& console_line) {
    ChildProcess child([this, console_line](ChildLink&) {
      fail_instead_of_hanging(5);
      const int errorlevel = door.run([this] {
        load_player_record(caller, settings, callerLock);
        enter_single_game(playerRecord, 100);
        save_player_record(caller);
        read_last_month_best();
        close_session_log(sessionLog);
      });
      if (!console_line.empty() && door.console.find(console_line) == std::string::npos) {
        return NO_CONSOLE_LINE;
      }
      return errorlevel < 0 ? WENT_ON : errorlevel;
    });
    return child.wait();
  }
};

}  // namespace

TEST_F(RecordsFileKinds, EachFileThatIsNotRegularFailsAtOnceOnItsOwnPath) {
  const FileCase files[] = {
      {USER_DATA_FILE, 12, "Error Opening User Data File MORVANTE.DAT.\n", true},
      {ALL_TIME_FILE, 12, "Error Opening User Data File MALLTIME.DAT.\n", true},
      // A list file in the way is not "no scores": nothing is written over it.
      {MONTHLY_TOP_FILE, 12, "Error Opening Top Scores Data File MORVANTE.SCR.\n", true},
      {SINGLE_GAME_FILE, 12, "Error Opening Top Scores Data File GAMEHIGH.DAT.\n", true},
      {LAST_MONTH_FILE, 12, "Error Opening Score Data File MORVANTE.MB4.\n", true},
      {CALLER_LOCK_FILE, WENT_ON, "Caller lock file MORVANTE.LCK unusable, caller not guarded.\n",
       false},
      {"DOOR.LOG", WENT_ON, nullptr, false},
  };
  for (const FileCase& f : files) {
    for (FileKind kind : EVERY_FILE_KIND) {
      SCOPED_TRACE(std::string(f.name) + " as " + name_of(kind));
      for (const char* name : {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE, LAST_MONTH_FILE,
                               SINGLE_GAME_FILE, "DOOR.LOG"}) {
        std::remove((door.dir() / name).c_str());
      }
      const std::string path = (door.dir() / f.name).string();
      ASSERT_TRUE(make_file_of_kind(path, kind));
      discard_session_log(sessionLog);
      door_kit_reset();
      start_door();
      door.console.clear();
      const std::string reason =
          f.console_reason ? path + ": not a regular file (a directory, FIFO or device)\n" : "";
      EXPECT_EQ(visit(reason), f.errorlevel);
      if (f.log_line) {
        // In the session log, or in DOOR.LOG once the visit has closed it.
        EXPECT_NE((log_text() + door.read_file("DOOR.LOG")).find(f.log_line), std::string::npos);
      }
      remove_file_of_kind(path);
    }
  }
}
