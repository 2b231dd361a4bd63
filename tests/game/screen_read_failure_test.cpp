// The built door with a screen that the start-up found but that fails while
// it is being read (a disk error, a file server gone): the door must end with
// errorlevel 12 and the reason on standard error, not leave the caller at a
// screen cut short, a blank main menu waiting for keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/traced_calls.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";

struct ReadFailure {
  const char* screen;  // the file whose first read fails
  const char* error;
  const char* caller_text;  // what the caller is told
  const char* reason;       // strerror of the error, on standard error
};

TEST(ScreenReadFailure, AScreenThatCannotBeReadEndsTheDoorWithItsReason) {
  if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here";
  const ReadFailure cases[] = {
      {"OPENING.ANS", "EIO", "Aborting", "Input/output error"},
      {"MAIN.ANS", "ENOTCONN", "Error Opening Main Menu Screen", "not connected"},
  };
  for (const ReadFailure& c : cases) {
    SCOPED_TRACE(c.screen);
    ScratchDir dir("morvante-screen-read");
    for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
    }
    dir.write("MORVANTE.CFG", "SystemName Screen Test BBS\r\n");
    dir.write("door32.sys",
              "0\r\n-1\r\n38400\r\nTest BBS\r\n7\r\nScreen Caller\r\nScreeny\r\n50\r\n45\r\n1\r\n"
              "3\r\n");
    const std::string err_path = dir.file("stderr.txt");
    const std::vector<std::string> args = {
        "-c",
        std::string(NO_LEAK_CHECK) + "exec \"$0\" \"$@\" 2>\"" + err_path + "\"",
        STRACE,
        "-f",
        "-qq",
        "-o",
        "/dev/null",
        "-e",
        "trace=read",
        "-P",
        dir.file(c.screen),
        "-e",
        std::string("inject=read:error=") + c.error + ":when=1",
        program,
        "-d",
        dir.file("door32.sys")};
    DoorProcess door;
    ASSERT_TRUE(door.start_on_pty("/bin/sh", args, dir.path()));
    if (door.wait_for("Press any key", 15000)) door.send("\r");
    EXPECT_TRUE(door.wait_for(c.caller_text, 15000)) << door.seen();
    EXPECT_EQ(door.wait_exit(15000), 12);
    const std::string err = read_whole_file(err_path);
    EXPECT_NE(err.find(c.screen), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

}  // namespace
