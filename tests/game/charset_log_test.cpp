// The session log's line about the caller's character set: written when the
// door asked the caller's terminal, right after the entry line; not written
// when the sysop's option settled it. A line that takes C0 bytes for
// controls is logged too: its suits are drawn as letters.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/session_fixture.h"
#include "tests/support/answering_terminal.h"

namespace {

using game_charset_log = DoorSessionTest;

TEST_F(game_charset_log, TheTerminalsAnswerIsLoggedAfterTheEntryLine) {
  struct Case {
    const char* name;
    AnsweringTerminal::Charset charset;
    bool silent;
    Charset option;
    const char* line;   // nullptr: no line between entry and return
    const char* suits;  // nullptr: the suits go out as they are
  } cases[] = {
      {"UTF-8 terminal", AnsweringTerminal::Charset::Utf8, false, Charset::Auto,
       "Caller's terminal answered the character set probe: UTF-8.", nullptr},
      {"code-page terminal", AnsweringTerminal::Charset::CodePageGlyphs, false, Charset::Auto,
       "Caller's terminal answered the character set probe: CP437.", nullptr},
      {"code page, C0 as controls", AnsweringTerminal::Charset::CodePage, false, Charset::Auto,
       "Caller's terminal answered the character set probe: CP437.",
       "Caller's line shows C0 bytes as controls: suits drawn as letters."},
      {"silent terminal", AnsweringTerminal::Charset::Utf8, true, Charset::Auto,
       "Caller's terminal did not answer the character set probe: CP437.", nullptr},
      {"--cp437", AnsweringTerminal::Charset::Utf8, false, Charset::Cp437, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(door.dir() / "DOOR.LOG");
    door.write_file("MORVANTE.CFG", "");
    AnsweringTerminal terminal(c.charset);
    TerminalOnLine line(door.clock, terminal);
    line.silent = c.silent;
    const int64_t now = door.clock.now_ms();
    line.type_at(now + 1000, " ");
    line.type_at(now + 2000, "Q");
    DoorPlatform platform = door.platform();
    platform.connection = &line;
    platform.connection_is_direct = true;
    platform.command_line.charset = c.option;
    const int errorlevel = morvante_main(platform);
    // The kit still points at this case's line: let go of it first.
    door_kit_reset();
    ASSERT_EQ(errorlevel, 10);
    const auto log = lines_of("DOOR.LOG");
    ASSERT_EQ(log.size(), 3u + (c.line ? 1 : 0) + (c.suits ? 1 : 0));
    EXPECT_EQ(log[0].rfind("MORVANTE - Test Caller Entered At ", 0), 0u) << log[0];
    if (c.line) {
      EXPECT_EQ(log[1], c.line);
    }
    if (c.suits) {
      EXPECT_EQ(log[2], c.suits);
    }
    EXPECT_EQ(log[log.size() - 2], "User is Returning to the BBS.");
  }
}

}  // namespace
