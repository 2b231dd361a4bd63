// Screen files: which form a caller gets, the MORE prompt and its keys.
#include <gtest/gtest.h>

#include <string>

#include "shared/player_record.h"
#include "tests/support/door_harness.h"

namespace {

std::string numbered_lines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// Whether any row of the caller's screen holds the text.
bool screen_shows(const std::string& text) {
  // Reads the screen as the caller sees it now, not the bytes sent, so text that was printed and
  // then erased does not count. A text broken across two rows is not found.
  uint8_t saved[DOOR_SAVED_SCREEN_SIZE];
  door_save_screen(saved);
  for (int r = 0; r < DOOR_ROWS; ++r) {
    std::string row;
    for (int c = 0; c < DOOR_COLUMNS; ++c) row += char(saved[4 + (r * DOOR_COLUMNS + c) * 2]);
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

class DoorScreenFile : public ::testing::Test {
 protected:
  // Writes the three forms of PICK but leaves the start to the tests, because the terminal flags
  // of the session have to be set before it.
  void SetUp() override {
    door.write_file("PICK.ANS", "ansi\r\n");
    door.write_file("PICK.ASC", "plain\r\n");
    door.write_file("PICK.AVT", "avatar\r\n");
  }
  DoorHarness door;
};

TEST_F(DoorScreenFile, EachCallerGetsTheFormTheirTerminalShows) {
  struct Case {
    uint8_t ansi, avatar;
    // With both flags set the AVATAR form wins over the ANSI one.
    const char* expected;
  } cases[] = {{1, 0, "ansi"}, {0, 0, "plain"}, {1, 1, "avatar"}};
  for (const Case& c : cases) {
    // A new caller for each case: the kit is reset and the old output dropped, or the text of an
    // earlier form would still be found.
    door_kit_reset();
    door.line.clear_output();
    door.session.ansi_enabled = c.ansi;
    door.session.avatar_enabled = c.avatar;
    door.start();
    EXPECT_EQ(door_show_screen_file("PICK"), 1);
    door_flush();
    EXPECT_NE(door.sent().find(c.expected), std::string::npos) << c.expected;
  }
}

TEST_F(DoorScreenFile, MissingDirectoryAndDottedNames) {
  door.start();
  EXPECT_EQ(door_show_screen_file("NOSUCH"), 0);
  // A directory that bears the right name must count as no file at all.
  std::filesystem::create_directory(door.dir() / "DIR.ANS");
  EXPECT_EQ(door_show_screen_file("DIR"), 0);
  door.write_file("lower.ans", "found in lower case\r\n");
  EXPECT_EQ(door_show_screen_file("LOWER"), 1);
  // A name that already has an extension is looked up as it stands.
  door.write_file("EXACT.TXT", "exact name\r\n");
  EXPECT_EQ(door_show_screen_file("EXACT.TXT"), 1);
  door_flush();
  EXPECT_NE(door.sent().find("found in lower case"), std::string::npos);
  EXPECT_NE(door.sent().find("exact name"), std::string::npos);
}

TEST_F(DoorScreenFile, StopsAtTheEndOfFileMark) {
  door.start();
  // The length counts 3 + 2 bytes of art, the end-of-file mark and 16 bytes of metadata, 22 in
  // all.
  door.write_file("SAUCE.ANS", std::string("art\r\n\x1aSAUCE00 metadata", 22));
  EXPECT_EQ(door_show_screen_file("SAUCE"), 1);
  door_flush();
  EXPECT_EQ(door.sent().find("SAUCE00"), std::string::npos);
}

TEST_F(DoorScreenFile, MorePromptPausesEveryScreenfulAndIsErased) {
  door.start();
  door_settings().more_continue_key = '\n';
  door_settings().more_stop_key = 'S';
  door_settings().more_nonstop_key = 'N';
  door.write_file("LONG.ANS", numbered_lines(60));
  struct Case {
    const char* keys;
    const char* last_line_shown;
    const char* first_line_missing;
  } cases[] = {
      {"\r\r", "line 60", nullptr},     // carriage return continues
      {"\n ", "line 60", nullptr},      // the continue key and space too
      {"n", "line 60", nullptr},        // nonstop: no second prompt
      {"s", "line 24", "line 25"},      // stop ends at once
      {"\x03", "line 24", "line 25"},   // so does Ctrl-C
      {"x\x0b", "line 24", "line 25"},  // other keys are ignored; Ctrl-K stops
  };
  for (const Case& c : cases) {
    door.line.clear_output();
    door.line.then(5, c.keys);
    EXPECT_EQ(door_show_screen_file("LONG"), 1);
    door_flush();
    const std::string& out = door.sent();
    EXPECT_NE(out.find(c.last_line_shown), std::string::npos) << c.keys;
    if (c.first_line_missing) {
      EXPECT_EQ(out.find(c.first_line_missing), std::string::npos) << c.keys;
    }
    ASSERT_NE(out.find(door_settings().more_prompt), std::string::npos);
    // The prompt stays in the bytes sent, as the check above requires, so its removal can be seen
    // on the screen alone.
    EXPECT_FALSE(screen_shows("MORE")) << "prompt not erased";
    // A key left unread would answer the first prompt of the next case.
    door_clear_input();
  }
}

TEST_F(DoorScreenFile, NoPromptWhenPagePausingIsOff) {
  door.start();
  door_info().page_pausing = 0;
  door.write_file("LONG.ANS", numbered_lines(60));
  EXPECT_EQ(door_show_screen_file("LONG"), 1);
  door_flush();
  EXPECT_EQ(door.sent().find(door_settings().more_prompt), std::string::npos);
  EXPECT_NE(door.sent().find("line 60"), std::string::npos);
}

}  // namespace
