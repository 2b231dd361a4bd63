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
// The lines arrive with the context the program gave: here, the list they go to.
void remember(void* context, const char* keyword, const char* value) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(keyword) + "=" + value);
}

class DoorInit : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    door_set_platform(door.platform());
    copy_text_field(door_settings().program_title, sizeof door_settings().program_title,
                    "Morvante Solitaire Card Game v1.00");
    door_settings().config_reader = true;
    door_settings().keyword_handler = remember;
    door_settings().keyword_context = &seen;
  }
  void name_config(const char* name) {
    copy_text_field(door_settings().config_file_name, sizeof door_settings().config_file_name,
                    name);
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

// The system's line, then one that names every path tried.
TEST_F(DoorInit, MissingConfigurationIsFatalWithTheTitleAndThePathsTried) {
  const std::string dir = door.dir().string();
  struct Case {
    std::string name;
    std::string tried;
  };
  const Case cases[] = {
      {"MISSING.CFG", dir + "/MISSING.CFG"},
      {"/nowhere/MISSING.CFG", "/nowhere/MISSING.CFG and " + dir + "/MISSING.CFG"},
      {"C:\\BBS\\GAME.CFG", dir + "/C:\\BBS\\GAME.CFG and " + dir + "/GAME.CFG"},
      {"doors/GAME.CFG", dir + "/doors/GAME.CFG and " + dir + "/GAME.CFG"},
  };
  for (const Case& c : cases) {
    door_kit_reset();
    door.console.clear();
    SetUp();
    name_config(c.name.c_str());
    EXPECT_EQ(door.run([] { door_init(); }), 0) << c.name;
    EXPECT_EQ(door.console,
              "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n"
              "Looked for " +
                  c.tried + " (the names in any case).\n")
        << c.name;
  }
}

// The kit's own default name is the only one that may be missing: a sysop
// who names door.cfg on the door's command line gets the error like any other.
TEST_F(DoorInit, OnlyTheKitsUnnamedDefaultMayBeMissing) {
  name_config("door.cfg");
  EXPECT_EQ(door.run([] { door_init(); }), 0);
  EXPECT_EQ(door.console.substr(0, door.console.find('\n') + 1),
            "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n");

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

// Hosts start a door in their own folder: a configuration file named with
// its folder brings the door there, unless DoorDir says otherwise.
TEST_F(DoorInit, TheDoorWorksWhereItsConfigurationLies) {
  std::filesystem::create_directories(door.dir() / "doors" / "morvante");
  std::filesystem::create_directory(door.dir() / "elsewhere");
  const std::string folder = (door.dir() / "doors" / "morvante").string();
  struct Case {
    std::string config_name;  // as given on the command line
    std::string config_text;
    std::string door_dir;  // where MORVANTE.DAT then lies
  };
  const Case cases[] = {
      {folder + "/MORVANTE.CFG", "\r\n", folder},
      {"doors/morvante/MORVANTE.CFG", "\r\n", folder},
      {folder + "/morvante.cfg", "\r\n", folder},  // found in another case
      {folder + "/MORVANTE.CFG", "DoorDir " + door.dir().string() + "/elsewhere\r\n",
       (door.dir() / "elsewhere").string()},
      {folder + "/MORVANTE.CFG", "DoorDir elsewhere\r\n",  // counted from the start
       (door.dir() / "elsewhere").string()},
      {"MORVANTE.CFG", "\r\n", door.dir().string()},
      {"C:\\DOORS\\MORVANTE.CFG", "\r\n", door.dir().string()},  // read by its bare name here
  };
  for (const Case& c : cases) {
    door_kit_reset();
    SetUp();
    door.write_file("MORVANTE.CFG", c.config_text);
    door.write_file("doors/morvante/MORVANTE.CFG", c.config_text);
    name_config(c.config_name.c_str());
    door_init();
    EXPECT_EQ(std::filesystem::path(door_file_path("MORVANTE.DAT")).lexically_normal().string(),
              (std::filesystem::path(c.door_dir) / "MORVANTE.DAT").lexically_normal().string())
        << c.config_name << " with " << c.config_text;
  }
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
void note_message(void*, const char* text) { kit_messages.emplace_back(text); }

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
  door_settings().hooks.kit_message = note_message;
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

namespace {

// The goodbye and return lines name the BBS: SystemName, else what the drop
// file calls it, else plainly "the BBS", never an empty name.
TEST(DoorSystemName, FromTheConfigurationTheDropFileOrPlainly) {
  struct Case {
    const char* drop_name;
    const char* drop_text;
    const char* config;
    const char* system_name;
  };
  const char* door32 =
      "0\r\n-1\r\n38400\r\nWWIV 5.9.0\r\n7\r\nSam Caller\r\nSam\r\n50\r\n45\r\n1\r\n2\r\n";
  const Case cases[] = {
      {"DOOR32.SYS", door32, "", "WWIV 5.9.0"},
      {"DOOR32.SYS", door32, "SystemName The Far Side\r\n", "The Far Side"},
      {"DORINFO1.DEF",
       "Dusty Bits BBS\r\nSam\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nSam\r\nCaller\r\n"
       "Town\r\n1\r\n50\r\n45\r\n",
       "", "Dusty Bits BBS"},
      {"DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\nN\r\nY\r\nY\r\nY\r\nY\r\nSam Caller\r\n", "",
       "the BBS"},
  };
  for (const Case& c : cases) {
    DoorHarness door;
    door.write_file(c.drop_name, c.drop_text);
    door.write_file("MORVANTE.CFG", c.config);
    DoorPlatform platform = door.platform();
    platform.session = nullptr;
    platform.command_line.drop_path = (door.dir() / c.drop_name).string();
    door_set_platform(platform);
    copy_text_field(door_settings().config_file_name, sizeof door_settings().config_file_name,
                    "MORVANTE.CFG");
    door_settings().config_reader = true;
    EXPECT_EQ(door.run([] { door_init(); }), -1) << c.drop_name << ": " << door.console;
    EXPECT_STREQ(door_info().system_name, c.system_name) << c.drop_name << " " << c.config;
    door_kit_reset();
  }
}

}  // namespace
