/*
 * Checks what the bulletin creator shows its operator in both console modes. Each test sends
 * messages through a Console into a memory stream. Plain mode is compared byte for byte as lines;
 * terminal mode output is fed to an emulated BBS screen, whose rows, colours and cursor are then
 * read back. Bells leave no mark on that screen, so they are looked for in the raw bytes.
 */
#include "bulletin/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bulletin_test_support.h"
#include "tests/support/bbs_terminal.h"

namespace {

using bulletin_test::MemoryStream;

// PC text attributes: the low four bits are the foreground, with 8 as the bright bit, and a high
// half of 0 is a black background.
constexpr uint8_t LIGHT_RED = 0x0C;
constexpr uint8_t LIGHT_BLUE = 0x09;

// A whole failed run's console: title, both progress texts, a score-file
// message, an output error, the closing text.
std::string failed_run(ConsoleMode mode) {
  MemoryStream out;
  Console console{out.get(), mode};
  console_show_title(console);
  console_show_progress(console, READING_CONFIG_TEXT);
  console_show_progress(console, OPENING_OUTPUTS_TEXT);
  console_show_open_error(console, "BULL.ANS", "Output");
  console_show_closing(console);
  // In terminal mode this leaves the colour reset as the last bytes; in plain mode it adds
  // nothing.
  console_finish(console);
  return out.text();
}

// Rows and columns count from 1 as on the terminal, so column 1 is offset 0 of the row's text.
std::string text_at(const BbsTerminal& term, int row, int column, size_t length) {
  return term.row_text(row).substr(size_t(column - 1), length);
}

TEST(BulletinConsolePlain, SameTextsAsLinesWithoutCodes) {
  const std::string expected =
      "Pellmark Software Presents!\n"
      "MORBOARD, Morvante's Solitaire External Bulletin Creator v1.00\n" +
      std::string(61, '-') +
      "\n"
      "Opening and Reading Configuration File..........\n"
      "Opening Necassary Screens File To Write..........\n"
      "Error Opening BULL.ANS file for Output ...... Aborting!\n"
      "Closing All Files\n";
  EXPECT_EQ(failed_run(ConsoleMode::PlainLines), expected);
}

TEST(BulletinConsolePlain, ScoreFileMessageIsOneLine) {
  MemoryStream out;
  Console console{out.get(), ConsoleMode::PlainLines};
  console_show_score_file_error(console, "MALLTIME.DAT");
  EXPECT_EQ(out.text(), "Error Opening Score Data File MALLTIME.DAT\n");
}

TEST(BulletinConsoleTerminal, TitleInLightRedAtItsPlaces) {
  BbsTerminal term;
  term.feed(failed_run(ConsoleMode::Terminal));
  EXPECT_EQ(text_at(term, 1, 29, 27), "Pellmark Software Presents!");
  // A blank just before column 29 shows that the title starts there and not earlier.
  EXPECT_EQ(term.cell(1, 28).character, ' ');
  EXPECT_EQ(term.cell(1, 29).attribute, LIGHT_RED);
  EXPECT_EQ(text_at(term, 2, 10, 62),
            "MORBOARD, Morvante's Solitaire External Bulletin Creator v1.00");
  EXPECT_EQ(term.cell(2, 10).attribute, LIGHT_RED);
  EXPECT_EQ(text_at(term, 3, 9, 63), " " + std::string(61, '-') + " ");
}

TEST(BulletinConsoleTerminal, ErrorCentredOnRowEightAndClosingOnRowNine) {
  const std::string bytes = failed_run(ConsoleMode::Terminal);
  // The run rings twice in terminal mode, while the plain text of the same run holds no bell at
  // all.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 2);
  BbsTerminal term;
  term.feed(bytes);
  // 8 + 6 + 41 = 55 characters: column 40 - 27 = 13.
  const std::string message = "Error Opening BULL.ANS file for Output ...... Aborting!";
  // 12 blanks, 55 characters and 13 blanks fill the 80 columns. Comparing the whole row also
  // catches stray characters beside the message.
  EXPECT_EQ(term.row_text(8), std::string(12, ' ') + message + std::string(80 - 12 - 55, ' '));
  EXPECT_EQ(term.cell(8, 13).attribute, LIGHT_BLUE);
  // The closing text replaces the whole progress row.
  EXPECT_EQ(term.row_text(9), " Closing All Files " + std::string(61, ' '));
  EXPECT_EQ(term.cursor(), (TerminalPosition{9, 1}));
  // The run must end on the reset, or the light blue would carry over to whatever the terminal
  // shows next.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\x1b[0m");
}

TEST(BulletinConsoleTerminal, SecondProgressTextCoversTheFirst) {
  MemoryStream out;
  Console console{out.get(), ConsoleMode::Terminal};
  console_show_title(console);
  console_show_progress(console, READING_CONFIG_TEXT);
  console_show_progress(console, OPENING_OUTPUTS_TEXT);
  BbsTerminal term;
  term.feed(out.text());
  // The second text has 49 characters and the first 48, so it hides the first completely. The 50th
  // column shows the blank after it.
  EXPECT_EQ(text_at(term, 9, 1, 50), std::string(OPENING_OUTPUTS_TEXT) + " ");
  EXPECT_EQ(term.cell(9, 1).attribute, LIGHT_BLUE);
}

TEST(BulletinConsoleTerminal, ScoreFileMessagesGoBelowTheProgressText) {
  MemoryStream out;
  Console console{out.get(), ConsoleMode::Terminal};
  console_show_title(console);
  console_show_progress(console, OPENING_OUTPUTS_TEXT);
  console_show_score_file_error(console, "MORVANTE.MB4");
  console_show_score_file_error(console, "MALLTIME.DAT");
  BbsTerminal term;
  term.feed(out.text());
  // The first message stands on row 10 and the next on row 12, so a second one does not overwrite
  // the first.
  EXPECT_EQ(text_at(term, 10, 1, 42), "Error Opening Score Data File MORVANTE.MB4");
  EXPECT_EQ(text_at(term, 12, 1, 42), "Error Opening Score Data File MALLTIME.DAT");
}

TEST(BulletinConsole, ErrorColumnCentresAndStopsAtOne) {
  // The message is 41 fixed characters plus the path and the kind, and its column is 40 less half
  // the length, rounded down, but at least 1. For a path of 12 and "Input", 12 + 5 + 41 = 58 gives
  // 40 - 29 = 11.
  struct Case {
    size_t path_length;
    const char* kind;
    int column;
  } cases[] = {
      {12, "Input", 11},  // MORBOARD.CFG: 58 characters
      {0, "Output", 17},  // an empty output name: 47
      {1, "Output", 16},  // 48
      {80, "Output", 1},  // 127 characters: 40 - 63 clipped
      {33, "Input", 1},   // 79: column 1 exactly
  };
  for (const Case& c : cases) {
    const std::string path(c.path_length, 'p');
    EXPECT_EQ(open_error_column(path.c_str(), c.kind), c.column) << c.path_length;
  }
}

TEST(BulletinConsole, WriteErrorNamesTheBulletin) {
  MemoryStream out;
  Console console{out.get(), ConsoleMode::PlainLines};
  console_show_write_error(console, "/dev/full");
  EXPECT_EQ(out.text(), "Error Writing /dev/full file for Output ...... Bulletin Incomplete!\n");
}

TEST(BulletinConsoleTerminal, RefusedOutputCentredOnRowEight) {
  MemoryStream out;
  Console console{out.get(), ConsoleMode::Terminal};
  console_show_title(console);
  console_show_refused_output(console, "MORVANTE.DAT", "the game's file MORVANTE.DAT");
  BbsTerminal term;
  term.feed(out.text());
  const std::string text =
      "Output MORVANTE.DAT would write over the game's file MORVANTE.DAT ...... Aborting!";
  // 83 characters: wider than the row, so it starts at column 1 and wraps.
  EXPECT_EQ(term.row_text(8), text.substr(0, 80));
  // Only the raw bytes can show that the refusal rings the bell.
  EXPECT_NE(out.text().find('\a'), std::string::npos);
}

}  // namespace
