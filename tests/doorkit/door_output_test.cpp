// What the kit's output operations leave on the caller's screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/door_harness.h"

namespace {

// A snapshot taken when the object is made, so output sent later does not show in it. Behind a
// 4-byte header each cell takes two bytes, character then attribute: row 1, column 1 sits at bytes
// 4 and 5.
struct Screen {
  uint8_t bytes[DOOR_SAVED_SCREEN_SIZE];
  Screen() { door_save_screen(bytes); }
  uint8_t ch(int row, int col) const { return bytes[4 + ((row - 1) * DOOR_COLUMNS + col - 1) * 2]; }
  uint8_t attr(int row, int col) const {
    return bytes[5 + ((row - 1) * DOOR_COLUMNS + col - 1) * 2];
  }
  std::string text(int row, int col, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) s += char(ch(row, col + i));
    return s;
  }
};

class DoorOutput : public ::testing::Test {
 protected:
  void SetUp() override { door.start(); }
  DoorHarness door;
};

TEST_F(DoorOutput, PrintFormatsThenAppliesMarkupAtTheCursor) {
  door_goto(5, 10);
  door_print("`bright white black`%s `red white`%d", "Score:", 42);
  const Screen s;
  EXPECT_EQ(s.text(5, 10, 9), "Score: 42");
  EXPECT_EQ(s.attr(5, 10), 15);
  // "Score: " fills columns 10 to 16, so column 17 holds the 4 of 42. 116 is 7 * 16 + 4: white
  // background, red foreground.
  EXPECT_EQ(s.attr(5, 17), 116);
  EXPECT_EQ(door_cursor_row(), 5);
  EXPECT_EQ(door_cursor_column(), 19);
}

TEST_F(DoorOutput, LongFormattedTextIsCutNeverOverflowing) {
  const std::string big(2000, 'x');
  door_print("%s", big.c_str());
  door_flush();
  size_t xs = 0;
  for (char c : door.sent()) xs += c == 'x';
  EXPECT_EQ(xs, 511u);
}

TEST_F(DoorOutput, GotoIgnoresRowsAndColumnsBelowOne) {
  door_goto(3, 4);
  // Both calls have one good coordinate, which must not be applied on its own: the cursor stays at
  // 3, 4.
  door_goto(0, 9);
  door_goto(7, 0);
  EXPECT_EQ(door_cursor_row(), 3);
  EXPECT_EQ(door_cursor_column(), 4);
}

TEST_F(DoorOutput, ClearScreenSendsFormFeedAndAnsiClearForAnsiCallers) {
  door_print("`white blue`");
  door_clear_screen();
  door_flush();
  const std::string& out = door.sent();
  // The next search starts at the form feed, so the ANSI clear has to come after it.
  const size_t ff = out.find('\f');
  ASSERT_NE(ff, std::string::npos);
  EXPECT_NE(out.find("\x1b[2J", ff), std::string::npos);
  const Screen s;
  EXPECT_EQ(s.attr(1, 1), 0x17);  // cleared in the current colour
  EXPECT_EQ(door_cursor_row(), 1);
}

TEST_F(DoorOutput, ClearToEndOfLineKeepsTheCursor) {
  door_goto(2, 1);
  door_print("abcdefgh");
  door_goto(2, 4);
  door_clear_to_eol();
  const Screen s;
  EXPECT_EQ(s.text(2, 1, 8), "abc     ");
  EXPECT_EQ(door_cursor_column(), 4);
}

TEST_F(DoorOutput, RestoreBringsBackCellsCursorAndColour) {
  door_print("`bright yellow blue`");
  door_clear_screen();
  door_goto(10, 20);
  door_print("`red white`hearts \x03 and spades \x06");
  door_goto(24, 70);
  door_print("`bright white green`corner");
  door_goto(12, 33);
  door_print("`bright cyan black`");
  uint8_t saved[DOOR_SAVED_SCREEN_SIZE];
  ASSERT_TRUE(door_save_screen(saved));
  // The header holds the column before the row, the reverse of door_goto, and then the attribute:
  // 11 is bright cyan on black.
  EXPECT_EQ(saved[0], 33);
  EXPECT_EQ(saved[1], 12);
  EXPECT_EQ(saved[2], 11);
  EXPECT_EQ(saved[3], 25);

  // Colour, cells and cursor change here, so the comparison below fails if the restore leaves one
  // of them out.
  door_print("`white black`");
  door_clear_screen();
  door_print("chat text over everything");
  ASSERT_TRUE(door_restore_screen(saved));
  uint8_t again[DOOR_SAVED_SCREEN_SIZE];
  door_save_screen(again);
  EXPECT_EQ(std::memcmp(saved, again, sizeof saved), 0);
}

TEST_F(DoorOutput, RestoreRefusesABufferThatWasNeverSaved) {
  uint8_t junk[DOOR_SAVED_SCREEN_SIZE] = {};
  EXPECT_FALSE(door_restore_screen(junk));
}

TEST_F(DoorOutput, PlainCallersGetNoColourAndNoCursorMoves) {
  // SetUp has already started the door for an ANSI caller. The kit has to start again with the new
  // setting, and escapes from the first start must not stay in the output searched below.
  door_kit_reset();
  door.line.clear_output();
  door.session.ansi_enabled = 0;
  door.start();
  door_print("`bright red blue`hello");
  door_goto(10, 10);
  door_print("there");
  door_flush();
  EXPECT_EQ(door.sent().find('\x1b'), std::string::npos);
  // With the cursor move dropped, the two texts follow each other directly.
  EXPECT_NE(door.sent().find("hellothere"), std::string::npos);
}

}  // namespace
