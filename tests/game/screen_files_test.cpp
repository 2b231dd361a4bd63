// The shipped screen files as a caller's terminal shows them: each fits one
// 80 x 25 screen, leaves free the places the game writes over, and the AVATAR
// forms draw the same screens as the ANSI ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doorkit/codecs/shadow_screen.h"
#include "tests/support/crlf_front.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_check.h"

namespace {

namespace fs = std::filesystem;

// The path comes from a compile-time macro naming the source tree, so the tests read the screen
// files kept with the sources, whatever directory the test is run from.
const fs::path SCREENS = fs::path(MORVANTE_SOURCE_DIR) / "screens";

// True for a byte that draws something and moves the cursor on. NUL, bell, backspace, tab, line
// feed, form feed, CR and ESC are left out because they act without drawing. Other low bytes count
// as glyphs, 0x16 and 0x19 included, so render() has to set those two apart when it reads AVATAR.
bool is_glyph(uint8_t b) {
  return b != 0 && b != 7 && b != 8 && b != 9 && b != 10 && b != 12 && b != 13 && b != 27;
}

// What render() hands back: the final screen with its cursor and pen, and two flags. The flags are
// only ever set, never cleared, so one offending byte anywhere in the file is still known at the
// end.
struct Rendered {
  ShadowScreen screen;
  bool scrolled = false;
  bool wrote_last_cell = false;
};

// The screen after the game's clear, then the file. Notes any byte that would
// scroll a BBS terminal (a line feed on the last row, a character in its last
// cell).
Rendered render(const std::string& bytes, bool avatar = false, Rendered start = {}) {
  // Working on a copy of start lets one file be drawn over the result of another. Cells, cursor,
  // pen and both flags carry over, while the interpreter is new, so a sequence left unfinished by
  // the earlier bytes does not.
  Rendered r = start;
  ScreenInterpreter interpreter(r.screen);
  interpreter.set_avatar(avatar);
  for (unsigned char b : bytes) {
    // The position is taken before the byte is fed, because what matters is where the byte is
    // about to land. That is also why the file goes in one byte at a time.
    const bool last_row = r.screen.row == SCREEN_ROWS - 1;
    // Bytes inside a sequence are parameters, not text, so they cannot scroll. In AVATAR, 0x16 and
    // 0x19 open a command, and in_sequence() cannot yet be true for that first byte, so they are
    // excluded by value. In ANSI the same two bytes are ordinary glyphs and are checked.
    if (!interpreter.in_sequence() && last_row && !(avatar && (b == 0x16 || b == 0x19))) {
      if (b == '\n') r.scrolled = true;
      // Rows and columns are 0-based here, so this is the bottom right cell, row 25 column 80 on
      // the screen. A terminal that wraps at once would scroll after a character there.
      if (is_glyph(b) && r.screen.column == SCREEN_COLUMNS - 1) r.wrote_last_cell = true;
    }
    interpreter.feed(&b, 1);
  }
  return r;
}

// The caller must pass avatar for an .AVT file; nothing here looks at the extension.
Rendered render_file(const std::string& name, bool avatar = false) {
  return render(read_whole_file(SCREENS / name), avatar);
}

// Row text, 1-based row.
std::string row_text(const ShadowScreen& s, int row) { return shadow_row_text(s, row); }

// Row and column are 1-based, background is a colour number from 0 to 7. Only bits 4 to 6 of the
// attribute are compared, so the foreground and the top bit do not matter: with background 7, a
// space of attribute 0x70 or 0x7E passes, one of 0x17 does not.
bool blank_on(const ShadowScreen& s, int row, int column, uint8_t background) {
  const ScreenCell& c = s.cells[row - 1][column - 1];
  return c.character == ' ' && (c.attribute & 0x70) == (background << 4);
}

// Cells that show the same: equal characters; for a blank only the background counts.
// skip_last_cell: AVATAR/0 cannot paint the bottom right cell without scrolling.
::testing::AssertionResult same_picture(const ShadowScreen& a, const ShadowScreen& b,
                                        bool skip_last_cell = false) {
  // The scan stops at the first cell that differs and reports it 1-based with both screens dumped,
  // so a message names one cell even when many are wrong.
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      if (skip_last_cell && r == SCREEN_ROWS - 1 && c == SCREEN_COLUMNS - 1) continue;
      const ScreenCell& x = a.cells[r][c];
      const ScreenCell& y = b.cells[r][c];
      const bool blank = x.character == ' ' && y.character == ' ';
      // A space shows no foreground, so 0x07 and 0x0F on two spaces count as the same. If only one
      // of the cells is a space, the full comparison runs and fails on the character.
      const bool same = blank ? (x.attribute & 0x70) == (y.attribute & 0x70) : x == y;
      if (!same) {
        return ::testing::AssertionFailure()
               << "row " << r + 1 << " column " << c + 1 << ": '" << char(x.character) << "' "
               << int(x.attribute) << " against '" << char(y.character) << "' " << int(y.attribute)
               << "\n"
               << screen_dump(a) << "\n"
               << screen_dump(b);
      }
    }
  }
  // Screens that look alike still differ when the cursor ends elsewhere, since the next text
  // printed would land in another place. The pen is not compared here; a test that depends on it
  // checks the attribute itself.
  if (a.row != b.row || a.column != b.column) {
    return ::testing::AssertionFailure() << "cursor " << a.row + 1 << "," << a.column + 1
                                         << " against " << b.row + 1 << "," << b.column + 1;
  }
  return ::testing::AssertionSuccess();
}

// Base names without extension. Each needs an .ANS, an .ASC and an .AVT form in the screens
// directory, and a name added here is also picked up by the converter tests further down.
const char* const SHIPPED[] = {"MAIN", "OPENING", "HELP", "CALENDAR"};

// --- every form --------------------------------------------------------------

TEST(game_screen_files, EachFormFitsOneScreenWithoutScrolling) {
  for (const char* base : SHIPPED) {
    for (const char* form : {".ANS", ".ASC", ".AVT"}) {
      const std::string name = std::string(base) + form;
      SCOPED_TRACE(name);
      // A missing file ends the test at this point, so that it is reported as missing and not as a
      // screen that passes because nothing was drawn.
      ASSERT_TRUE(fs::exists(SCREENS / name));
      const Rendered r = render_file(name, std::string(form) == ".AVT");
      EXPECT_FALSE(r.scrolled);
      EXPECT_FALSE(r.wrote_last_cell);
    }
  }
}

TEST(game_screen_files, PlainFormsArePlainLinesShorterThanTheScreen) {
  for (const fs::path& path : {SCREENS / "MAIN.ASC", SCREENS / "OPENING.ASC", SCREENS / "HELP.ASC",
                               SCREENS / "CALENDAR.ASC", SCREENS / "samples" / "ADOPTED.ASC"}) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = read_whole_file(path);
    ASSERT_FALSE(text.empty());
    // The four bytes refused are ESC, the two AVATAR command openers and ^Z. Any of them would
    // make the file more than plain text to a terminal or to the code that sends it.
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x16'), std::string::npos);
    EXPECT_EQ(text.find('\x19'), std::string::npos);
    EXPECT_EQ(text.find('\x1a'), std::string::npos);
    size_t start = 0;
    int lines = 0;
    // Each pass takes one line up to its CR LF and moves start past the pair. A last line without
    // CR LF fails the ASSERT, which also keeps start from being computed from npos.
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
      const std::string line = text.substr(start, end - start);
      // The limit is 79 because a character in column 80 makes some terminals wrap at once, and
      // the CR LF after it would then leave an extra blank row.
      EXPECT_LE(line.size(), 79u) << "line " << lines + 1;
      // The split is at the pair only, so a lone CR or a lone LF would still be inside the line
      // and is caught here.
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
      start = end + 2;
      ++lines;
    }
    // Each line ends with a line feed, so 24 lines starting at row 1 leave the cursor on row 25.
    // The line feed of a 25th line would scroll the screen.
    EXPECT_LE(lines, 24);
  }
}

TEST(game_screen_files, AvatarFormsDrawTheAnsiScreens) {
  for (const char* base : SHIPPED) {
    SCOPED_TRACE(base);
    const Rendered ansi = render_file(std::string(base) + ".ANS");
    const Rendered avatar = render_file(std::string(base) + ".AVT", true);
    // No cell is skipped, so the bottom right one must match too, and so must the final cursor
    // position.
    EXPECT_TRUE(same_picture(ansi.screen, avatar.screen));
  }
}

TEST(game_screen_files, AnIndependentTerminalShowsTheSameScreens) {
  for (const char* base : SHIPPED) {
    for (const char* form : {".ANS", ".ASC", ".AVT"}) {
      const std::string name = std::string(base) + form;
      SCOPED_TRACE(name);
      const bool avatar = std::string(form) == ".AVT";
      const std::string bytes = read_whole_file(SCREENS / name);
      BbsTerminal terminal(avatar ? BbsTerminal::Mode::Avatar : BbsTerminal::Mode::Ansi);
      terminal.feed(bytes);
      // The other tests trust ScreenInterpreter to read the files properly. Here the same bytes
      // also go through BbsTerminal, so a misreading by one of the two shows up as a mismatch.
      EXPECT_TRUE(screens_match(terminal, render(bytes, avatar).screen));
    }
  }
}

// --- MAIN --------------------------------------------------------------------

TEST(game_screen_files, MainListsEveryMenuKey) {
  struct Key {
    const char* label;
    const char* words;
  };
  const Key keys[] = {{"[A]", "Play Today's Games"},
                      {"[D]", "Display the Rules"},
                      {"[M]", "Make Up"},
                      {"[N]", "Play Ahead"},
                      {"[P]", "Page the Sysop"},
                      {"[V]", "View the Scores"},
                      {"[Q]", "Quit to the BBS"},
                      {"[G]", "Log Off"}};
  for (const char* form : {"MAIN.ANS", "MAIN.ASC", "MAIN.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "MAIN.AVT");
    for (const Key& key : keys) {
      bool found = false;
      for (int row = 1; row <= SCREEN_ROWS && !found; ++row) {
        const std::string text = row_text(r.screen, row);
        const size_t at = text.find(key.label);
        // The words are searched from the label onwards, so both must stand on the same row with
        // the label first. A label beside the wrong description does not count, even if the right
        // words appear elsewhere on the screen.
        found = at != std::string::npos && text.find(key.words, at) != std::string::npos;
      }
      EXPECT_TRUE(found) << key.label << " " << key.words;
    }
  }
}

TEST(game_screen_files, MainLeavesTheMessagePlacesBlankOnBlack) {
  for (const char* form : {"MAIN.ANS", "MAIN.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "MAIN.AVT");
    for (int column = 11; column <= 80; ++column) {
      EXPECT_TRUE(blank_on(r.screen, 21, column, 0)) << "row 21 column " << column;
    }
    for (int column = 23; column <= 56; ++column) {
      EXPECT_TRUE(blank_on(r.screen, 22, column, 0)) << "row 22 column " << column;
    }
    // The cursor waits for the menu key above the message rows.
    EXPECT_LT(r.screen.row + 1, 21);
  }
}

// --- OPENING and the sample ADOPTED ---------------------------------------------

void expect_ready_for_wait_line(const Rendered& r) {
  // The file itself must leave the cursor at row 23, column 1, and the loop below requires the
  // whole of that row to be blank on black, whatever the foreground.
  EXPECT_EQ(r.screen.row + 1, 23);
  EXPECT_EQ(r.screen.column + 1, 1);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_TRUE(blank_on(r.screen, 23, column, 0)) << "row 23 column " << column;
  }
}

TEST(game_screen_files, OpeningEndsAtTheStartOfABlankRow) {
  for (const char* form : {"OPENING.ANS", "OPENING.ASC", "OPENING.AVT"}) {
    SCOPED_TRACE(form);
    expect_ready_for_wait_line(render_file(form, std::string(form) == "OPENING.AVT"));
  }
}

TEST(game_screen_files, SampleAdoptedFollowsTheOpeningAndItsWaitLine) {
  // Stands for the line printed after the opening: it moves to row 23, column 16 and writes in
  // bright white on black. It leaves text on the row and a changed pen, which is the state the
  // sample has to cope with.
  const std::string wait = "\x1b[23;16H\x1b[0;1;37mWait Approximately 20 seconds or Press any key";
  for (const char* form : {".ANS", ".ASC"}) {
    SCOPED_TRACE(form);
    const Rendered opening =
        render(read_whole_file(SCREENS / (std::string("OPENING") + form)) + wait);
    // Drawing starts from the opening's result, so the flags checked below cover both files and
    // the wait line between them.
    const Rendered both = render(
        read_whole_file(SCREENS / "samples" / (std::string("ADOPTED") + form)), false, opening);
    EXPECT_FALSE(both.scrolled);
    EXPECT_FALSE(both.wrote_last_cell);
    // Row 23 held the wait text a moment ago, so this passes only if the sample removed it and put
    // the cursor back at the start of the row.
    expect_ready_for_wait_line(both);
    bool found = false;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      found = found || row_text(both.screen, row).find("adopted") != std::string::npos;
    }
    EXPECT_TRUE(found) << screen_dump(both.screen);
  }
}

// --- HELP --------------------------------------------------------------------

TEST(game_screen_files, HelpExplainsTheRulesAndCommandsOnOneScreen) {
  // Each phrase must stand unbroken on one row. The rows are joined with a line feed, so a phrase
  // wrapped over two rows is not found, and rewording or reflowing HELP means changing this list
  // with it.
  const char* const phrases[] = {"Tens, Jacks, Queens",
                                 "Kings",
                                 "SETS OF FOUR",
                                 "exactly 15",
                                 "30 points",
                                 "15 points",
                                 "10 points",
                                 "second left",
                                 "HALF",
                                 "2500",
                                 "FREE game",
                                 "timer",
                                 "Make Up",
                                 "Play Ahead",
                                 "two digits",
                                 "T Throw away",
                                 "C Change colors",
                                 "D Display rules",
                                 "P Page Sysop",
                                 "R Redraw screen",
                                 "V View scores",
                                 "Q Quit game",
                                 "Press any key"};
  for (const char* form : {"HELP.ANS", "HELP.ASC", "HELP.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "HELP.AVT");
    std::string all;
    for (int row = 1; row <= SCREEN_ROWS; ++row) all += row_text(r.screen, row) + "\n";
    for (const char* phrase : phrases) {
      EXPECT_NE(all.find(phrase), std::string::npos) << phrase;
    }
  }
}

// --- CALENDAR ----------------------------------------------------------------

struct Cell {
  int row;
  int column;
};

// The 1-based place of a day's mark: ten days to a row, rows 4 apart, columns 7 apart. Day 1 is at
// row 8, column 9; day 10 at row 8, column 72; day 11 at row 12, column 9; day 31 at row 20,
// column 9.
Cell mark_cell(int day) { return {8 + 4 * ((day - 1) / 10), 9 + 7 * ((day - 1) % 10)}; }

TEST(game_screen_files, CalendarLeavesEveryMarkCellBlankOnWhiteBesideItsNumber) {
  for (const char* form : {"CALENDAR.ANS", "CALENDAR.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "CALENDAR.AVT");
    for (int day = 1; day <= 31; ++day) {
      const Cell at = mark_cell(day);
      EXPECT_TRUE(blank_on(r.screen, at.row, at.column, 7)) << "mark of day " << day;
      // A second cell to the right of the mark must be free as well, because a T can stand beside
      // the mark.
      EXPECT_TRUE(blank_on(r.screen, at.row, at.column + 1, 7)) << "T of day " << day;
      char number[3];
      std::snprintf(number, sizeof number, "%2d", day);
      // The index is 0-based, so column - 4 is the screen column three to the left of the mark.
      // For day 1 the mark is in column 9 and the number fills columns 6 and 7. The width of 2
      // makes days 1 to 9 start with a space.
      EXPECT_EQ(row_text(r.screen, at.row).substr(at.column - 4, 2), number) << "day " << day;
    }
  }
}

// Every day of a month, 29, 30 and 31 included, is drawn alike: which days a
// month has is told by the marks the door prints, never by the screen.
TEST(game_screen_files, CalendarDrawsEveryDayNumberInOneColour) {
  for (const char* form : {"CALENDAR.ANS", "CALENDAR.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "CALENDAR.AVT");
    const uint8_t day_colour = 0x71;  // blue on white
    for (int day = 1; day <= 31; ++day) {
      const Cell at = mark_cell(day);
      // These are the same two number columns as in the test above, here 1-based.
      for (int column = at.column - 3; column <= at.column - 2; ++column) {
        const ScreenCell& c = r.screen.cells[at.row - 1][column - 1];
        // Days 1 to 9 have a space in the first column, and its foreground cannot be seen, so its
        // attribute is left free.
        if (c.character == ' ') continue;
        EXPECT_EQ(c.attribute, day_colour) << "day " << day;
      }
    }
  }
}

TEST(game_screen_files, CalendarLeavesTheTitleAndQuestionWhite) {
  // The longest question: "Do you want to play September 30, 2100 [y/n]?" and the cursor after it.
  const int question_end =
      15 + int(std::string("Do you want to play September 30, 2100 [y/n]?").size());
  for (const char* form : {"CALENDAR.ANS", "CALENDAR.AVT"}) {
    SCOPED_TRACE(form);
    const Rendered r = render_file(form, std::string(form) == "CALENDAR.AVT");
    for (int column = 20; column <= 61; ++column) {
      EXPECT_TRUE(blank_on(r.screen, 4, column, 7)) << "title column " << column;
    }
    // The question has 45 characters. Starting at column 15 it fills columns 15 to 59, so
    // question_end is 60, the cell where the cursor waits, and the loop includes it.
    for (int column = 15; column <= question_end; ++column) {
      EXPECT_TRUE(blank_on(r.screen, 19, column, 7)) << "question column " << column;
    }
  }
}

TEST(game_screen_files, CalendarLegendShowsEachMarkInItsColour) {
  struct Mark {
    uint8_t character;
    uint8_t attribute;
  };
  // "`black white`O", "`bright yellow white`X", "`bright cyan white`P", "`blue white`T".
  const Mark marks[] = {{'O', 0x70}, {'X', 0x7E}, {'P', 0x7B}, {'T', 0x71}};
  // Only the ANSI form is read; the AVATAR form is already held to the same cells and colours by
  // AvatarFormsDrawTheAnsiScreens.
  const Rendered r = render_file("CALENDAR.ANS");
  for (const Mark& mark : marks) {
    bool found = false;
    // The search is kept to the legend's area. Starting at column 13 passes by day 31, whose
    // number and mark cells lie in columns 6 to 10 of row 20.
    for (int row = 19; row <= SCREEN_ROWS; ++row) {
      for (int column = 13; column <= SCREEN_COLUMNS; ++column) {
        const ScreenCell& c = r.screen.cells[row - 1][column - 1];
        // The cell to the right must be blank, so that the first letter of a word in the same
        // colour is not taken for a mark. As column is 1-based, it already indexes the right-hand
        // neighbour, and the test for the last column comes first so that nothing past the row is
        // read.
        const bool alone =
            column == SCREEN_COLUMNS || r.screen.cells[row - 1][column].character == ' ';
        found = found || (c.character == mark.character && c.attribute == mark.attribute && alone);
      }
    }
    EXPECT_TRUE(found) << mark.character;
  }
}

// --- the converter -------------------------------------------------------------

const fs::path CONVERTER = fs::path(MORVANTE_BINARY_DIR) / "bin" / "ans2avt";

// Runs the built ans2avt program on small inputs and compares the result, as bytes or as a
// rendered picture. Each test gets its own scratch directory, in which convert() reuses the same
// two file names, so its calls must follow one another. Where the program has not been built, the
// tests are skipped and do not fail.
class game_screen_files_ans2avt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(CONVERTER)) GTEST_SKIP() << "ans2avt is not built";
    ASSERT_FALSE(dir_.path().empty());
  }

  // Runs the converter on input; the output, or nothing when it failed.
  std::string convert(const std::string& input, int* status = nullptr) {
    const std::string in = dir_.write("in.ans", input);
    const std::string out = dir_.file("out.avt");
    // The paths are in single quotes so that spaces in them survive the shell that std::system
    // starts.
    const std::string command = "'" + CONVERTER.string() + "' '" + in + "' '" + out + "'";
    const int raw = std::system(command.c_str());
    // The raw value is a wait status, not an exit code. A run that did not end normally, killed by
    // a signal for instance, becomes -1 and so counts as a failure.
    const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status) *status = code;
    // After a failure out.avt is not read, because it may still hold the output of an earlier call
    // in the same test.
    return code == 0 ? read_whole_file(out) : std::string();
  }

  ScratchDir dir_{"ans2avt-test"};
};

TEST_F(game_screen_files_ans2avt, ShippedAvatarFormsAreTheConvertersOutput) {
  for (const char* base : SHIPPED) {
    SCOPED_TRACE(base);
    // The comparison is byte for byte, so a change to an .ANS file or to the converter's output
    // means generating the .AVT files again.
    EXPECT_EQ(convert(read_whole_file(SCREENS / (std::string(base) + ".ANS"))),
              read_whole_file(SCREENS / (std::string(base) + ".AVT")));
  }
}

TEST_F(game_screen_files_ans2avt, ConvertedScreensMatchTheirAnsiOriginals) {
  struct Case {
    const char* what;
    std::string ansi;
    // Set where the display is cleared to a coloured background. The bottom right cell should then
    // be coloured, which AVATAR/0 cannot do without scrolling, so that one cell is left out of the
    // comparison.
    bool coloured_clear = false;
    // Clears the whole display: a picture of its own, which also leaves the
    // pen the text printed after it starts in.
    bool whole_screen = false;
  };
  // Some strings are split after \x1b because a hex escape takes in as many hex digits as follow
  // it: written in one piece, \x1b and the 7 after it would be read as a single number instead of
  // ESC and the digit 7. Keep the split when editing such a case.
  const Case cases[] = {
      {"colours and absolute moves",
       "\x1b[0m\x1b[2J\x1b[5;10H\x1b[1;33;44mHello\x1b[0;31m there\x1b[12;70Hend", false, true},
      {"relative moves", "\x1b[10;10HA\x1b[3CB\x1b[2AC\x1b[4BD\x1b[5DE\x1b[99CF\x1b[99AG"},
      {"saved position",
       "\x1b[3;3Hone\x1b[s\x1b[20;40Htwo\x1b[uthree\x1b"
       "7\x1b[1;1H\x1b"
       "8four"},
      {"erase to end of line on a colour",
       "\x1b[44m\x1b[6;20Habc\x1b[K\x1b[7;1Hxyz\x1b[7;2H\x1b[1K"},
      {"erase a whole line", "\x1b[8;1Hfull line of text\x1b[8;5H\x1b[2Kz"},
      {"erase below and above",
       "\x1b[3;1Haaaa\x1b[10;1Hbbbb\x1b[20;1Hcccc\x1b[10;3H\x1b[42m\x1b[0J"
       "\x1b[15;1Hdddd\x1b[5;1Heeee\x1b[15;2H\x1b[1J"},
      {"a clear on a colour", "\x1b[1;37;41m\x1b[2Jred page\x1b[25;1Hbottom", true, true},
      {"a form feed clears too", "junk\x1b[44m\x0c\x1b[3;3Hblue", true, true},
      {"a whole screen of runs, erases and blinking, ending on a blue pen",
       "\x1b[0;44m\x1b[2J\x1b[2;1H\x1b[1;33m" + std::string(120, '\xcd') +
           "\x1b[10;26H\x1b[5;31;47mwarn\x1b[0;42m\x1b[K\x1b[26;26H" + std::string(26, '.') +
           "\x1b[3;3H\x1b[s\x1b[20;1H\x1b[uback\x1b[0;1;37;44m",
       false, true},
      {"blinking text", "\x1b[5;1;36mflash\x1b[25msteady\x1b[0mplain"},
      {"runs longer than one repeat",
       "\x1b[2;1H" + std::string(300, '\xc4') + "\x1b[12;1H" + std::string(3, 'x')},
      {"the AVATAR command bytes as glyphs", "\x1b[4;4H\x16\x19\x19\x16 arrows"},
      {"line ends and wrapping", "line one\r\nline two\r\n\x1b[3;75H0123456789wrapped\r\n\ttab\bx"},
      {"a SAUCE record after the end",
       "\x1b[2;2Hshown\x1a"
       "SAUCE00 not shown"},
      {"private sequences are skipped", "\x1b[?7h\x1b[=5h\x1b[2;2Hok\x1b[1;2;3;4;5;6q"},
      {"a control inside a sequence acts and the sequence goes on",
       "\x1b[5;10Hab\x1b[12\r;20Hcd\x1b[3\x03;4He\x1b[1\b;33mf"},
      {"CAN aborts a sequence, the rest is text", "\x1b[5;5H\x1b[12\x18;20Hx"},
      {"strings are dropped", "\x1b[2;2H\x1bP1$r0m\x1b\\one\x1b]0;title\atwo\x1b_x\x1b\\three"},
      {"sub-parameters stay with their rendition", "\x1b[38:5:1;1;32mgreen\x1b[4:3;44mblue"},
      {"malformed sequences are skipped to their end", "\x1b[3?4Hx\x1b[3 4Hy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string avatar = convert(c.ansi);
    // Checked first, since convert() gives nothing back on failure and the comparison below would
    // then be about a screen on which nothing was drawn.
    ASSERT_FALSE(avatar.empty());
    // An ESC in the output would mean that an ANSI sequence was passed through untranslated, which
    // an AVATAR reader need not understand.
    EXPECT_EQ(avatar.find('\x1b'), std::string::npos);
    // The kit stops sending at ^Z, as the converter stops reading.
    const Rendered from_ansi = render(c.ansi.substr(0, c.ansi.find('\x1a')));
    // The output is rendered whole, without a cut at ^Z, so input text copied from behind the end
    // mark would show up as a difference.
    const Rendered from_avatar = render(avatar, true);
    EXPECT_TRUE(same_picture(from_ansi.screen, from_avatar.screen, c.coloured_clear));
    if (c.whole_screen) {
      // same_picture() does not look at the pen, so the colour that later text would start in is
      // compared separately.
      EXPECT_EQ(from_ansi.screen.attribute, from_avatar.screen.attribute);
    }
  }
}

// Where a byte 10 stands alone (a host turns it into CR LF): 0 when none.
::testing::AssertionResult no_lone_line_feed(const std::string& bytes) {
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    // A line feed at the very start has no byte before it, so that case is tested before bytes[at
    // - 1] is read.
    if (at == 0 || bytes[at - 1] != '\r')
      return ::testing::AssertionFailure() << "a line feed alone at " << at;
  }
  return ::testing::AssertionSuccess();
}

// A host turns a byte 10 into CR LF and the kit stops a screen file at ^Z:
// no move or repeat carries either as its argument (a line end is CR LF), and
// the picture is the same, behind such a host too.
TEST_F(game_screen_files_ans2avt, NoArgumentIsALineFeedOrAnEndOfFile) {
  // An AVATAR move carries its row and column as single raw bytes, and a repeat its count. Rows,
  // columns and runs of 10 and 26 are therefore the ones that would put a line feed or a ^Z into
  // the output. The runs of 0x16 and 0x19 add characters that are command openers themselves.
  const std::string cases[] = {
      "\x1b[10;26Hx\x1b[26;10Hy",
      "\x1b[10;10Hz\x1b[3;1H" + std::string(10, '=') + "\x1b[4;1H" + std::string(26, '-'),
      "\x1b[5;5H" + std::string(26, '\x16'),
      // A screen that clears is painted whole: the same places and runs.
      "\x1b[2J\x1b[10;26Hx\x1b[26;10Hy",
      "\x1b[2J\x1b[10;10Hz\x1b[3;1H" + std::string(10, '=') + "\x1b[4;1H" + std::string(26, '-'),
      "\x1b[2J\x1b[5;5H" + std::string(26, '\x16'),
      "\x1b[2J\x1b[7;1H" + std::string(26, '\x19') + "\x1b[9;1H" + std::string(36, ' ') + "x",
  };
  for (const std::string& ansi : cases) {
    SCOPED_TRACE(ansi);
    const std::string avatar = convert(ansi);
    ASSERT_FALSE(avatar.empty());
    EXPECT_TRUE(no_lone_line_feed(avatar));
    EXPECT_EQ(avatar.find('\x1a'), std::string::npos);
    // No case here sets a colour, so the bottom right cell stays black in both pictures and need
    // not be skipped.
    EXPECT_TRUE(same_picture(render(ansi).screen, render(avatar, true).screen, false));
    // A 10 used as an argument would gain a CR on this path; the command would take the CR as its
    // argument and the bytes after it would shift, so the picture would come out different.
    EXPECT_TRUE(same_picture(render(ansi).screen, render(lf_to_crlf(avatar), true).screen, false));
  }
  for (const char* base : SHIPPED) {
    SCOPED_TRACE(base);
    const std::string shipped = read_whole_file(SCREENS / (std::string(base) + ".AVT"));
    EXPECT_EQ(shipped.find('\x1a'), std::string::npos);
    EXPECT_TRUE(no_lone_line_feed(shipped));
  }
}

TEST_F(game_screen_files_ans2avt, RepeatsAndAttributesAreAvatarCodes) {
  // 200 blanks on blue from the top left: one colour, one move, one repeat.
  const std::string avatar = convert("\x1b[44m\x1b[3;5H" + std::string(200, ' '));
  // The ten bytes in order: 16 08 03 05 moves to row 3, column 5; 16 01 17 sets grey on blue; 19,
  // a space and C8 repeat the space 200 times. The run covers 76 cells of row 3, 80 of row 4 and
  // 44 of row 5, so one repeat is expected to carry on over row ends.
  EXPECT_EQ(avatar, std::string("\x16\x08\x03\x05\x16\x01\x17\x19 \xc8", 10));
}

TEST_F(game_screen_files_ans2avt, RefusesAMissingInput) {
  int status = 0;
  // The command is put together by hand because convert() writes its input file first, so it could
  // not run with that file missing. Standard error is discarded to keep the expected complaint out
  // of the test output.
  const std::string command = "'" + CONVERTER.string() + "' '" + dir_.file("missing.ans") + "' '" +
                              dir_.file("out.avt") + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  EXPECT_EQ(status, 1);
  // A refused run must not leave an output file behind. The scratch directory belongs to this test
  // alone, so the file could not come from another one.
  EXPECT_FALSE(fs::exists(dir_.file("out.avt")));
}

}  // namespace
