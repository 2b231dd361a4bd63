// The built programs as a sysop first meets them: --version names the project
// version of CMakeLists.txt and the architecture, and a door directory made by
// morvante --setup is one where morvante --local plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "shared/version.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string BIN = std::string(MORVANTE_BINARY_DIR) + "/bin/";

// The version as the project sets it, read from the one place it is written.
std::string project_version() {
  const std::string cmake = read_whole_file(std::string(MORVANTE_SOURCE_DIR) + "/CMakeLists.txt");
  std::smatch match;
  if (!std::regex_search(cmake, match, std::regex(R"(project\(morvante VERSION ([0-9.]+))")))
    return "";
  return match[1];
}

// wait_for looks at everything seen so far: this waits for the text's nth showing.
bool wait_for_nth(DoorProcess& door, const std::string& text, int nth, int timeout_ms) {
  for (int waited = 0; waited <= timeout_ms; waited += 100) {
    int count = 0;
    for (size_t at = door.seen().find(text); at != std::string::npos;
         at = door.seen().find(text, at + 1))
      ++count;
    if (count >= nth) return true;
    door.wait_for("\x01never\x01", 100);
  }
  return false;
}

TEST(SetupLaunch, VersionLines) {
  const std::string version = project_version();
  ASSERT_FALSE(version.empty());
  for (const char* program : {"morvante", "morboard"}) {
    SCOPED_TRACE(program);
    ScratchDir dir("morvante-version");
    DoorProcess run;
    ASSERT_TRUE(run.start_on_pty(BIN + program, {"--version"}, dir.path()));
    EXPECT_EQ(run.wait_exit(5000), 0);
    const std::string line =
        std::string(program) + " " + version + " linux-" + build_architecture();
    EXPECT_EQ(run.seen(), line + "\r\n");
  }
}

TEST(SetupLaunch, LocalGameInAFreshSetupDirectory) {
  ScratchDir root("morvante-setup-launch");
  const std::string door = root.file("doors/morvante");
  {
    DoorProcess setup;
    ASSERT_TRUE(setup.start_on_pty(BIN + "morvante", {"--setup", door}, root.path()));
    EXPECT_EQ(setup.wait_exit(5000), 0) << setup.seen();
    EXPECT_NE(setup.seen().find("created " + door + "/MORVANTE.CFG"), std::string::npos)
        << setup.seen();
  }
  for (const char* name : {"MAIN.ANS", "OPENING.ANS", "HELP.ASC", "CALENDAR.AVT", "MORBOARD.CFG"})
    EXPECT_TRUE(fs::exists(door + "/" + name)) << name;

  DoorProcess play;
  ASSERT_TRUE(play.start_on_pty(BIN + "morvante", {"--local"}, door));
  ASSERT_TRUE(play.wait_for("Your name:", 10000)) << play.seen();
  play.send("Setup Tester\r");
  ASSERT_TRUE(play.wait_for("Press any key", 10000)) << play.seen();
  play.send(" ");
  ASSERT_TRUE(play.wait_for("Main Menu", 5000)) << play.seen();
  play.send("A");
  ASSERT_TRUE(play.wait_for("Selected Cards Total:", 5000)) << play.seen();
  play.send("Q");
  ASSERT_TRUE(play.wait_for("Play another game", 5000)) << play.seen();
  play.send("N");
  ASSERT_TRUE(wait_for_nth(play, "Main Menu", 2, 5000)) << play.seen();
  play.send("Q");
  EXPECT_EQ(play.wait_exit(8000), 10);
  EXPECT_EQ(fs::file_size(door + "/MORVANTE.DAT"), 196u);
  EXPECT_NE(read_whole_file(door + "/DOOR.LOG").find("Setup Tester"), std::string::npos);
}

}  // namespace
