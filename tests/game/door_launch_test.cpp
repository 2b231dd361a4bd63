// The built door started the ways BBSes start it: on a pty left in cooked
// mode, with an inherited socket, connecting out to a loopback port, and with
// raw telnet on the socket. Each run ends by Q, by a hang-up or by a signal,
// and the session log in DOOR.LOG shows that the exit hook ran.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr int START_MS = 10000;

class DoorLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_.file(e.path().filename()));
    }
    dir_.write("MORVANTE.CFG", "SystemName Launch Test BBS\r\nInactivityTimeout 60\r\n");
  }
  // DOOR32.SYS as the hosts write it: comm type, handle, BBS id.
  void door32(int type, int handle, const std::string& bbs = "Synchronet 3.20") const {
    dir_.write("door32.sys", std::to_string(type) + "\r\n" + std::to_string(handle) +
                                 "\r\n38400\r\n" + bbs +
                                 "\r\n7\r\nLaunch Caller\r\nLauncher\r\n50\r\n45\r\n1\r\n2\r\n");
  }
  // Gets past the opening screen to the main menu.
  void reach_menu(DoorProcess& door) const {
    ASSERT_TRUE(door.wait_for("Press any key", START_MS)) << door.seen();
    door.send(" ");
    // The menu clears typed-ahead keys before it shows: wait until it is up.
    ASSERT_TRUE(door.wait_for("Main Menu", 5000)) << door.seen();
  }
  void expect_logged_exit() const {
    const std::string log = dir_.read("DOOR.LOG");
    EXPECT_NE(log.find("MORVANTE - Launch Caller Entered At"), std::string::npos) << log;
    EXPECT_NE(log.find("MORVANTE - Launch Caller  Exited At"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir_.file("MORVANTE.2")));
  }
  std::string drop() const { return dir_.file("door32.sys"); }
  ScratchDir dir_{"morvante-launch"};
};

TEST_F(DoorLaunch, CookedPtyStdioQuitsWithTen) {
  door32(0, -1);
  DoorProcess door;
  ASSERT_TRUE(door.start_on_pty(program, {"-d", drop()}, dir_.path()));
  reach_menu(door);
  door.send("q");
  EXPECT_EQ(door.wait_exit(8000), 10);
  EXPECT_NE(door.seen().find("Returning you to Launch Test BBS"), std::string::npos);
  expect_logged_exit();
}

TEST_F(DoorLaunch, HangUpsAndSignalsEndWithOne) {
  struct Case {
    const char* name;
    int signal;  // 0: the caller's side closes
  } cases[] = {{"hang-up", 0}, {"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.file("DOOR.LOG"));
    door32(0, -1);
    DoorProcess door;
    ASSERT_TRUE(door.start_on_pty(program, {"-d", drop()}, dir_.path()));
    reach_menu(door);
    if (c.signal) {
      door.signal(c.signal);
    } else {
      door.close_line();
    }
    EXPECT_EQ(door.wait_exit(8000), 1);
    expect_logged_exit();
  }
}

TEST_F(DoorLaunch, InheritedSocketOnDoor32LineTwo) {
  door32(2, 5);
  DoorProcess door;
  ASSERT_TRUE(door.start_with_socket(program, {"-d", drop()}, dir_.path(), 5));
  reach_menu(door);
  door.send("Q");
  EXPECT_EQ(door.wait_exit(8000), 10);
  door32(2, 5);
  DoorProcess hang;
  ASSERT_TRUE(hang.start_with_socket(program, {"-d", drop()}, dir_.path(), 5));
  reach_menu(hang);
  hang.close_line();
  EXPECT_EQ(hang.wait_exit(8000), 1);
  expect_logged_exit();
}

// The exits with a hang-up end the caller's connection themselves, even
// though the BBS that handed the socket over still holds its copy.
TEST_F(DoorLaunch, HangUpExitsEndTheCallOnAnInheritedSocket) {
  struct Case {
    const char* name;
    const char* config;
    const char* key;  // typed at the menu; empty: the caller types nothing
    int errorlevel;
  } cases[] = {
      {"G with log-offs allowed", "ALLOWLOGOFF YES\r\n", "G", 11},
      {"inactivity", "InactivityTimeout 2\r\n", "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("MORVANTE.CFG", std::string("SystemName Launch Test BBS\r\n") + c.config);
    door32(2, 5);
    DoorProcess door;
    ASSERT_TRUE(door.start_with_socket(program, {"-d", drop()}, dir_.path(), 5, true));
    reach_menu(door);
    door.send(c.key);
    EXPECT_TRUE(door.wait_end_of_line(8000)) << "the caller is still connected";
    EXPECT_EQ(door.wait_exit(8000), c.errorlevel);
  }
  // Q hangs nothing up: the BBS keeps its caller.
  dir_.write("MORVANTE.CFG", "SystemName Launch Test BBS\r\nALLOWLOGOFF YES\r\n");
  DoorProcess quit;
  ASSERT_TRUE(quit.start_with_socket(program, {"-d", drop()}, dir_.path(), 5, true));
  reach_menu(quit);
  quit.send("Q");
  EXPECT_EQ(quit.wait_exit(8000), 10);
  EXPECT_FALSE(quit.wait_end_of_line(300));
}

TEST_F(DoorLaunch, WwivSocketCarriesRawTelnet) {
  // WWIV says "local" on line 1 but hands over the caller's telnet socket.
  door32(0, 4, "WWIV 5.9.0");
  DoorProcess door;
  ASSERT_TRUE(door.start_with_socket(program, {"-d", drop()}, dir_.path(), 4));
  ASSERT_TRUE(door.wait_for("Press any key", START_MS)) << door.seen();
  door.send("\xff\xfb\x18 ");  // IAC WILL TERMINAL-TYPE, then a key
  ASSERT_TRUE(door.wait_for("Main Menu", 5000)) << door.seen();
  door.send("\xff\xfd\x01Q");
  EXPECT_EQ(door.wait_exit(8000), 10);
}

TEST_F(DoorLaunch, ConnectsOutToTheBbsPort) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));
  door32(2, -1, "ENiGMA 0.0.14");
  DoorProcess door;
  ASSERT_TRUE(
      door.start_detached(program, {"-d", drop(), "--connect", "127.0.0.1:" + port}, dir_.path()));
  const int line = accept(listener, nullptr, nullptr);
  close(listener);
  ASSERT_GE(line, 0);
  door.adopt_line(line);
  reach_menu(door);
  door.send("q");
  EXPECT_EQ(door.wait_exit(8000), 10);
  expect_logged_exit();
}

// Hosts start doors in their own folder. Given its configuration file by
// its full path, the door works in that file's folder; without its screens
// it stops before creating any data file, and the caller reads why.
TEST_F(DoorLaunch, TheDoorWorksInTheFolderOfItsConfigurationFile) {
  ScratchDir bbs("morvante-bbs-root");
  bbs.write("door32.sys",
            "0\r\n-1\r\n38400\r\nWWIV 5.9.0\r\n7\r\nLaunch Caller\r\n"
            "Launcher\r\n50\r\n45\r\n1\r\n2\r\n");
  DoorProcess door;
  ASSERT_TRUE(door.start_on_pty(program, {"-d", bbs.file("door32.sys"), dir_.file("MORVANTE.CFG")},
                                bbs.path()));
  reach_menu(door);
  door.send("q");
  EXPECT_EQ(door.wait_exit(8000), 10);
  expect_logged_exit();
  EXPECT_TRUE(fs::exists(dir_.file("MORVANTE.DAT")));
  std::vector<std::string> in_root;
  for (const auto& e : fs::directory_iterator(bbs.path())) in_root.push_back(e.path().filename());
  EXPECT_EQ(in_root, std::vector<std::string>{"door32.sys"});

  // Started in the BBS's folder with a configuration there and no screens.
  bbs.write("MORVANTE.CFG", "SystemName Launch Test BBS\r\n");
  DoorProcess lost;
  ASSERT_TRUE(lost.start_on_pty(program, {"-d", bbs.file("door32.sys")}, bbs.path()));
  EXPECT_EQ(lost.wait_exit(8000), 12);
  EXPECT_TRUE(lost.wait_for("Error Opening Opening Screen...Aborting", 1000)) << lost.seen();
  // Standard error is the caller's pty here, so the reason is in the log.
  EXPECT_NE(bbs.read("DOOR.LOG").find("Looked for " + bbs.file("OPENING.RIP")), std::string::npos);
  for (const char* data :
       {"MORVANTE.DAT", "MALLTIME.DAT", "MORVANTE.SCR", "GAMEHIGH.DAT", "MORVANTE.MB4"}) {
    EXPECT_FALSE(fs::exists(bbs.file(data))) << data;
  }
}

TEST_F(DoorLaunch, BrokenDropFileEndsWithZeroAndTellsWhy) {
  dir_.write("door32.sys", "2\r\nnot-a-number\r\n");
  DoorProcess door;
  ASSERT_TRUE(door.start_on_pty(program, {"-d", drop()}, dir_.path()));
  EXPECT_EQ(door.wait_exit(8000), 0);
  EXPECT_NE(door.seen().find("Unable to read door information (drop) file."), std::string::npos)
      << door.seen();
}

}  // namespace
