// Start-up: the configuration file, the kit's keywords and failures.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shared/player_record.h"
#include "tests/support/child_process.h"
#include "tests/support/door_harness.h"

namespace {

std::vector<std::string> seen;
void remember(const char* keyword, const char* value) { seen.push_back(std::string(keyword) + "=" + value); }

class DoorInit : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    door_set_platform(door.platform());
    copy_text_field(door_settings().program_title, sizeof door_settings().program_title,
                    "Morvante Solitaire Card Game v1.00");
    door_settings().config_reader = true;
    door_settings().keyword_handler = remember;
  }
  void name_config(const char* name) {
    copy_text_field(door_settings().config_file_name, sizeof door_settings().config_file_name, name);
  }
  DoorHarness door;
};

TEST_F(DoorInit, EveryKeywordLineReachesTheProgramAndTheKitKeepsItsOwn) {
  door.write_file("MORVANTE.CFG",
                  "; comment\r\nGAMESPERDAY 5   ; five a day\r\nlogfilename  NODES.LOG\r\n"
                  "InactivityTimeout 90\r\nSystemName The Far Side\r\nDisableLogging\r\n");
  name_config("MORVANTE.CFG");
  door_init();
  EXPECT_EQ(seen, (std::vector<std::string>{"GAMESPERDAY=5", "LOGFILENAME=NODES.LOG",
                                            "INACTIVITYTIMEOUT=90", "SYSTEMNAME=The Far Side",
                                            "DISABLELOGGING="}));
  EXPECT_STREQ(door_info().log_file_name, "NODES.LOG");
  EXPECT_STREQ(door_info().system_name, "The Far Side");
  EXPECT_EQ(door_info().logging_disabled, 1);
  EXPECT_EQ(door_config().inactivity_timeout, 90);
}

TEST_F(DoorInit, DefaultsWhenTheFileSaysNothing) {
  door.write_file("MORVANTE.CFG", "\r\n");
  name_config("MORVANTE.CFG");
  door_init();
  EXPECT_STREQ(door_info().log_file_name, "DOOR.LOG");
  EXPECT_EQ(door_config().inactivity_timeout, 200);
  EXPECT_EQ(door_config().page_duration, 15);
}

TEST_F(DoorInit, MissingConfigurationIsFatalWithTheTitle) {
  name_config("MISSING.CFG");
  EXPECT_EQ(door.run([] { door_init(); }), 0);
  EXPECT_EQ(door.console, "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n");
}

// The kit's own default name is the only one that may be missing: a sysop
// who names door.cfg on the door's command line gets the error like any other.
TEST_F(DoorInit, OnlyTheKitsUnnamedDefaultMayBeMissing) {
  name_config("door.cfg");
  EXPECT_EQ(door.run([] { door_init(); }), 0);
  EXPECT_EQ(door.console, "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n");

  door_kit_reset();
  door.console.clear();
  door_set_platform(door.platform());
  door_settings().config_reader = true;
  EXPECT_EQ(door.run([] { door_init(); }), -1);
  EXPECT_EQ(door.console, "");

  door_kit_reset();
  door.write_file("door.cfg", "SystemName Default File\r\n");
  door_set_platform(door.platform());
  door_settings().config_reader = true;
  door_init();
  EXPECT_STREQ(door_config().system_name, "Default File");
}

TEST_F(DoorInit, ADosPathFallsBackToTheBareName) {
  door.write_file("GAME.CFG", "GAMESPERDAY 3\r\n");
  name_config("C:\\BBS\\GAME.CFG");
  door_init();
  EXPECT_EQ(seen, (std::vector<std::string>{"GAMESPERDAY=3"}));
}

TEST_F(DoorInit, DoorDirMovesTheDoorsFiles) {
  std::filesystem::create_directory(door.dir() / "door");
  door.write_file("MORVANTE.CFG", "DoorDir door/\r\n");
  name_config("MORVANTE.CFG");
  door_init();
  EXPECT_EQ(door_file_path("MORVANTE.DAT"), (door.dir() / "door" / "MORVANTE.DAT").string());
}

}  // namespace

namespace {

std::vector<std::string> kit_messages;
void note_message(const char* text) { kit_messages.emplace_back(text); }

// The limits once counted from the end of door_init, so a clock that had
// run a while made the local name prompt time out at once.
TEST(DoorLocalLogon, AsksTheNameWithTheLimitsAlreadyRunning) {
  DoorHarness door;
  kit_messages.clear();
  door.clock.advance_ms(10'000'000);
  door.line.then(5000, "Sam Sysop\r");
  DoorPlatform platform = door.platform();
  platform.session = nullptr;
  platform.command_line.local = true;
  door_set_platform(platform);
  door_settings().message_hook = note_message;
  door_init();
  EXPECT_STREQ(door_info().user_name, "Sam Sysop");
  EXPECT_EQ(door_info().local_mode, 1);
  EXPECT_EQ(door_info().connection_speed, 0u);
  EXPECT_TRUE(kit_messages.empty());
}

}  // namespace

namespace {

std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  return bytes;
}

// Hosts that run a door on a pty hand it the pty as standard error as well,
// so there the kit's console line would reach the caller (and move their
// cursor behind the kit's back). With standard error elsewhere the sysop gets it.
TEST(DoorConsole, NeverWritesOnTheCallersOwnLine) {
  for (const bool stderr_is_caller : {true, false}) {
    int caller[2], console[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, caller), 0);
    ASSERT_EQ(pipe(console), 0);
    ChildProcess door_process([&](ChildLink&) {
      dup2(caller[1], STDIN_FILENO);
      dup2(caller[1], STDOUT_FILENO);
      dup2(stderr_is_caller ? caller[1] : console[1], STDERR_FILENO);
      close(caller[0]);
      close(caller[1]);
      close(console[0]);
      close(console[1]);
      DoorHarness door;
      door.write_file("DOOR32.SYS", "2\n0\n38400\nTest BBS\n1\nTest Caller\nTEST\n255\n60\n1\n1\n");
      DoorPlatform platform = door.platform();
      platform.connection = nullptr;
      platform.session = nullptr;
      platform.console = nullptr;
      platform.command_line.drop_path = (door.dir() / "DOOR32.SYS").string();
      door_set_platform(platform);
      door_init();
      door_console("CONSOLE LINE\n");
      door_print("CALLER LINE");
      door_flush();
      door_kit_reset();
      return 0;
    });
    close(caller[1]);
    close(console[1]);
    EXPECT_EQ(door_process.wait(), 0);
    const std::string to_caller = read_to_end(caller[0]);
    const std::string to_console = read_to_end(console[0]);
    close(caller[0]);
    close(console[0]);
    EXPECT_NE(to_caller.find("CALLER LINE"), std::string::npos) << stderr_is_caller;
    EXPECT_EQ(to_caller.find("CONSOLE LINE"), std::string::npos) << stderr_is_caller;
    EXPECT_EQ(to_console, stderr_is_caller ? "" : "CONSOLE LINE\n");
  }
}

}  // namespace
