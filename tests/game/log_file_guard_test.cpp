// LogFileName naming one of the door's own files, by any spelling or link,
// is refused: a line on the sysop's console, the visit logged to DOOR.LOG,
// and the file itself never gets a line of the log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/game/session_fixture.h"

namespace {

// Runs one short session for each row of a table, with LogFileName set to the row's name, and then
// looks for the caller's entry line. A row with a protected file expects the line in DOOR.LOG, not
// in that file, and a refusal on the console. A row with nullptr expects the line in the named
// file, no DOOR.LOG and a silent console. Links and folders are made first, then the protected
// file is read, so that its contents can be compared after the session.
struct GuardCase {
  const char* story;
  const char* log_file_name;   // "@" stands for the door directory's full path
  const char* protected_file;  // the door's file it names; nullptr when accepted
  const char* prepare;         // "symlink", "hardlink", "subdir" or ""
};

class LogFileGuard : public DoorSessionTest, public ::testing::WithParamInterface<GuardCase> {};

// Replaces the first "@" only, and returns text without one unchanged. With dir "/tmp/d",
// "@/logs/DOOR.LOG" becomes "/tmp/d/logs/DOOR.LOG".
std::string with_dir(const std::string& text, const std::string& dir) {
  const size_t at = text.find('@');
  return at == std::string::npos ? text : text.substr(0, at) + dir + text.substr(at + 1);
}

}  // namespace

TEST_P(LogFileGuard, TheDoorsOwnFilesAreNeverTheLogFile) {
  const GuardCase& c = GetParam();
  store_records({test_caller()});
  door.write_file("MORVANTE.CFG", "");
  const std::string dir = door.dir().string();
  // link() needs an existing target, which is why the records are stored before this step.
  if (std::string(c.prepare) == "symlink") {
    ASSERT_EQ(
        symlink((dir + "/" + c.protected_file).c_str(), (dir + "/" + c.log_file_name).c_str()), 0);
  } else if (std::string(c.prepare) == "subdir") {
    ASSERT_EQ(mkdir((dir + "/logs").c_str(), 0755), 0);
  } else if (std::string(c.prepare) == "hardlink") {
    ASSERT_EQ(link((dir + "/" + c.protected_file).c_str(), (dir + "/" + c.log_file_name).c_str()),
              0);
  }
  const std::string log_name = with_dir(c.log_file_name, dir);
  config = "LogFileName " + log_name + "\n";
  const std::string before = c.protected_file ? door.read_file(c.protected_file) : "";
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  const std::string entry = "MORVANTE - Test Caller Entered At";
  if (c.protected_file) {
    EXPECT_EQ(door.read_file(c.protected_file).find(entry), std::string::npos);
    // MORVANTE.DAT is left out because a session may update the caller's record; the record count
    // at the end covers it. A file that was empty beforehand, such as MORVANTE.CFG, rests on the
    // search for the entry line alone.
    if (!before.empty() && std::string(c.protected_file) != "MORVANTE.DAT") {
      EXPECT_EQ(door.read_file(c.protected_file), before);
    }
    EXPECT_NE(door.read_file("DOOR.LOG").find(entry), std::string::npos) << "logged to DOOR.LOG";
    // The refusal quotes the name as configured, so "./morvante.dat" appears in that spelling and
    // not as MORVANTE.DAT.
    EXPECT_EQ(door.console,
              "MORVANTE: LogFileName " + log_name +
                  " is one of the door's own files; the visit is logged to DOOR.LOG instead\n");
  } else {
    // A relative name is looked up in the door directory: NODES.LOG is read from there, while a
    // name that began with "@" is already a full path.
    EXPECT_NE(read_whole_file(log_name[0] == '/' ? log_name : dir + "/" + log_name).find(entry),
              std::string::npos);
    EXPECT_FALSE(door.file_exists("DOOR.LOG"));
    EXPECT_EQ(door.console, "");
  }
  // One record was stored, so exactly one must decode; extra bytes from a log line could otherwise
  // show up as another caller.
  EXPECT_EQ(decode_records(door.read_file("MORVANTE.DAT")).size(), 1u) << "no phantom caller";
}

// The accepted rows sit close to refused ones: MORVANTE.LOG shares its stem with the session logs
// MORVANTE.1 and MORVANTE.7.
INSTANTIATE_TEST_SUITE_P(
    Names, LogFileGuard,
    ::testing::Values(
        GuardCase{"the user data file", "MORVANTE.DAT", "MORVANTE.DAT", ""},
        GuardCase{"the user data file in another case, as ./name", "./morvante.dat", "MORVANTE.DAT",
                  ""},
        GuardCase{"the user data file by its full path", "@/MORVANTE.DAT", "MORVANTE.DAT", ""},
        GuardCase{"a symbolic link to the user data file", "LINK.LOG", "MORVANTE.DAT", "symlink"},
        GuardCase{"a hard link to the user data file", "HARD.LOG", "MORVANTE.DAT", "hardlink"},
        GuardCase{"this month's list before it exists", "MORVANTE.SCR", "MORVANTE.SCR", ""},
        GuardCase{"the single-game list", "GAMEHIGH.DAT", "GAMEHIGH.DAT", ""},
        GuardCase{"last month's list", "MORVANTE.MB4", "MORVANTE.MB4", ""},
        GuardCase{"the all-time best", "MALLTIME.DAT", "MALLTIME.DAT", ""},
        GuardCase{"the caller lock file", "MORVANTE.LCK", "MORVANTE.LCK", ""},
        GuardCase{"another node's session log", "MORVANTE.7", "MORVANTE.7", ""},
        GuardCase{"this node's session log", "MORVANTE.1", "MORVANTE.1", ""},
        GuardCase{"a screen file", "MAIN.ASC", "MAIN.ASC", ""},
        GuardCase{"a screen file through a link", "SCREEN.LOG", "HELP.ASC", "symlink"},
        GuardCase{"a screen file not shipped yet", "ADOPTED.ANS", "ADOPTED.ANS", ""},
        GuardCase{"the configuration file", "MORVANTE.CFG", "MORVANTE.CFG", ""},
        GuardCase{"a log of the sysop's own", "NODES.LOG", nullptr, ""},
        GuardCase{"DOOR.LOG in a folder of its own, by its full path", "@/logs/DOOR.LOG", nullptr,
                  "subdir"},
        GuardCase{"a name that only starts like a session log", "MORVANTE.LOG", nullptr, ""}));
