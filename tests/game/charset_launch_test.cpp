// The built door on an inherited socket, as a BBS with no conversion of its
// own starts it, with a libvterm terminal as the caller: the door asks the
// terminal's character set before its first screen, and the screens come in
// the terminal's own form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doorkit/lines/charset_probe.h"
#include "tests/support/answering_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr int START_MS = 10000;
// The opening screen is full of the double line, CP437 0xCD: U+2550 on a
// UTF-8 terminal, the byte itself for a BBS terminal.
constexpr uint32_t DOUBLE_LINE = 0x2550;

bool shows(const AnsweringTerminal& terminal, uint32_t code_point) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (terminal.code_point(row, column) == code_point) return true;
  return false;
}

struct Case {
  AnsweringTerminal::Charset charset;
  bool utf8;
  std::string double_lines;  // as sent
  const char* log_line;
};

// One visit: the question answered, the opening screen, the menu, Q.
void visit(const Case& c) {
  ScratchDir dir{"morvante-charset"};
  for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens"))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
  dir.write("MORVANTE.CFG", "InactivityTimeout 60\r\n");
  dir.write(
      "door32.sys",
      "2\r\n5\r\n38400\r\nSome BBS 1.0\r\n7\r\nCharset Caller\r\nCaller\r\n50\r\n45\r\n1\r\n2\r\n");
  DoorProcess door;
  ASSERT_TRUE(door.start_with_socket(program, {"-d", dir.file("door32.sys")}, dir.path(), 5));
  const std::string probe(charset_probe_bytes());
  ASSERT_TRUE(door.wait_for(probe, START_MS)) << door.seen();
  // The question comes before anything else the door sends.
  EXPECT_EQ(door.seen().find(probe), 0u);
  AnsweringTerminal terminal(c.charset);
  door.send(terminal.feed(door.seen()));
  ASSERT_TRUE(door.wait_for("Press any key", START_MS)) << door.seen();
  terminal.feed(door.seen().substr(probe.size()));
  EXPECT_NE(door.seen().find(c.double_lines), std::string::npos);
  EXPECT_EQ(shows(terminal, DOUBLE_LINE), c.utf8);
  door.send(" ");
  ASSERT_TRUE(door.wait_for("Main Menu", START_MS)) << door.seen();
  door.send("q");
  EXPECT_EQ(door.wait_exit(8000), 10);
  const std::string log = dir.read("DOOR.LOG");
  EXPECT_NE(log.find(c.log_line), std::string::npos) << log;
}

TEST(CharsetLaunch, AUtf8TerminalIsAskedAndGetsUtf8Screens) {
  visit({AnsweringTerminal::Charset::Utf8, true, "\u2550\u2550",
         "Caller's terminal answered the character set probe: UTF-8."});
}

TEST(CharsetLaunch, ACodePageTerminalIsAskedAndGetsCp437Screens) {
  visit({AnsweringTerminal::Charset::CodePage, false, "\xcd\xcd",
         "Caller's terminal answered the character set probe: CP437."});
}

}  // namespace
