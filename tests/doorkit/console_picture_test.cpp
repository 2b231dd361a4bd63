// The console's repaint: what it sends brings an independent terminal to the
// caller's screen with the status line, cell for cell, on a CP437 terminal
// and, through the console's translation, on a UTF-8 one; after the first
// repaint a change costs only its own bytes; frames survive being cut anywhere.
#include "doorkit/codecs/console_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doorkit/codecs/console_frames.h"
#include "doorkit/codecs/console_utf8.h"
#include "tests/support/bbs_terminal.h"

namespace {

bool acted_on(uint8_t byte) {
  return byte == 0 || byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 12 ||
         byte == 13 || byte == 27;
}

// The caller's screen as the writer knows it: every CP437 glyph somewhere,
// suits and box pieces included, in many colours.
Frame sample() {
  Frame f;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      const uint8_t byte = uint8_t((r * 80 + c) % 256);
      f.screen.cells[r][c] = {acted_on(byte) ? uint8_t(' ') : byte,
                              uint8_t(((r + c) % 8) << 4 | (c % 16))};
    }
  }
  f.set_known(true);
  f.screen.row = 7;
  f.screen.column = 11;
  f.cursor_known = true;
  return f;
}

void status_row(ScreenCell (&row)[SCREEN_COLUMNS]) {
  const std::string text = " Watched Caller  Node 2  Time 45";
  for (int c = 0; c < SCREEN_COLUMNS; ++c)
    row[c] = {uint8_t(c < int(text.size()) ? text[size_t(c)] : ' '), 0x1F};
}

std::string utf8_of(const std::string& bytes) {
  ConsoleUtf8 translation;
  std::string out;
  translation.translate(bytes.data(), bytes.size(), out);
  return out;
}

using Picture = ScreenCell[CONSOLE_MAX_ROWS][SCREEN_COLUMNS];

// The caller's rows with the row below (or row 25) as given.
void picture_of(const Frame& caller, const ScreenCell (&last_row)[SCREEN_COLUMNS], int rows,
                Picture& want) {
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLUMNS; ++c) want[r][c] = caller.screen.cells[r][c];
  for (int c = 0; c < SCREEN_COLUMNS; ++c) want[rows - 1][c] = last_row[c];
}

// The first cell of the terminal's rows that differs from want, or "". On a
// 25-row terminal the last cell, which would scroll, is left out.
std::string difference(const BbsTerminal& term, const Picture& want, int rows) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      if (rows == SCREEN_ROWS && r == rows - 1 && c == SCREEN_COLUMNS - 1) continue;
      const TerminalCell got = term.cell(r + 1, c + 1);
      uint8_t mask = got.erased ? 0x77 : 0xFF;
      if (got.character == ' ' && want[r][c].character == ' ')
        mask &= 0xF0;  // a blank's background
      if (got.character != want[r][c].character ||
          (got.attribute & mask) != (want[r][c].attribute & mask))
        return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
               term.row_text(r + 1);
    }
  }
  return "";
}

// The caller's sample screen and a status line for it.
class ConsolePictureTest : public ::testing::Test {
 protected:
  ConsolePictureTest() { status_row(status); }
  const Frame caller = sample();
  ScreenCell status[SCREEN_COLUMNS];
};

TEST_F(ConsolePictureTest, TheFirstRepaintShowsEveryCellAndTheStatusLine) {
  struct Case {
    BbsTerminal::Mode mode;
    int rows;
  } cases[] = {{BbsTerminal::Mode::Utf8Vt, 26},
               {BbsTerminal::Mode::Utf8Vt, 25},
               {BbsTerminal::Mode::Ansi, 26},
               {BbsTerminal::Mode::Ansi, 25}};
  for (const Case& k : cases) {
    const bool cp437 = k.mode == BbsTerminal::Mode::Ansi;
    SCOPED_TRACE(std::to_string(k.rows) + (cp437 ? " cp437" : " utf8"));
    ConsolePicture shown;
    std::string out;
    console_repaint(shown, caller, status, k.rows, out);
    BbsTerminal term(k.mode, k.rows);
    // Whatever the sysop's terminal held before goes.
    term.feed("\x1b[5;5H\x1b[1;31mshell prompt $ ");
    term.feed(cp437 ? out : utf8_of(out));
    Picture want;
    picture_of(caller, status, k.rows, want);
    EXPECT_EQ(difference(term, want, k.rows), "");
    EXPECT_EQ(term.cursor().row, 8);
    EXPECT_EQ(term.cursor().column, 12);
  }
}

TEST_F(ConsolePictureTest, AfterTheFirstRepaintAOneCellChangeCostsAFewBytes) {
  for (int rows : {25, 26}) {
    SCOPED_TRACE(rows);
    ConsolePicture shown;
    std::string first;
    console_repaint(shown, caller, status, rows, first);
    std::string again;
    console_repaint(shown, caller, status, rows, again);
    EXPECT_EQ(again, "");
    // A timer digit: a move, a colour, the digit and the move back.
    Frame ticked = caller;
    ticked.screen.cells[20][24] = {'8', 0x1E};
    std::string tick;
    console_repaint(shown, ticked, status, rows, tick);
    EXPECT_LE(tick.size(), 24u) << tick;
    // The status line's minute: the digit, not the row.
    ScreenCell later[SCREEN_COLUMNS];
    status_row(later);
    later[31] = {'4', 0x1F};
    std::string minute;
    console_repaint(shown, ticked, later, rows, minute);
    EXPECT_LE(minute.size(), 24u) << minute;
    BbsTerminal term(BbsTerminal::Mode::Utf8Vt, rows);
    term.feed(utf8_of(first + tick + minute));
    Picture want;
    picture_of(ticked, later, rows, want);
    EXPECT_EQ(difference(term, want, rows), "");
    EXPECT_EQ(term.cursor().row, 8);
    EXPECT_EQ(term.cursor().column, 12);
  }
}

TEST_F(ConsolePictureTest, HidingTheStatusLineGivesTheCallersRowBack) {
  ScreenCell blank[SCREEN_COLUMNS];
  std::fill(std::begin(blank), std::end(blank), ScreenCell{' ', 0x07});
  for (int rows : {25, 26}) {
    SCOPED_TRACE(rows);
    ConsolePicture shown;
    std::string out;
    console_repaint(shown, caller, status, rows, out);
    console_repaint(shown, caller, nullptr, rows, out);
    BbsTerminal term(BbsTerminal::Mode::Utf8Vt, rows);
    term.feed(utf8_of(out));
    Picture want;
    picture_of(caller, rows == SCREEN_ROWS ? caller.screen.cells[SCREEN_ROWS - 1] : blank, rows,
               want);
    EXPECT_EQ(difference(term, want, rows), "");
  }
}

TEST_F(ConsolePictureTest, AClearOnTheCallersScreenLeavesTheStatusLineBelowInPlace) {
  ConsolePicture shown;
  std::string out;
  console_repaint(shown, caller, status, 26, out);
  Frame cleared;
  cleared.screen.clear(0x07);
  cleared.set_known(true);
  cleared.cursor_known = true;
  cleared.screen.cells[0][0] = {'A', 0x0E};
  cleared.screen.column = 1;
  std::string clear;
  console_repaint(shown, cleared, status, 26, clear);
  BbsTerminal term(BbsTerminal::Mode::Utf8Vt, 26);
  term.feed(utf8_of(out + clear));
  Picture want;
  picture_of(cleared, status, 26, want);
  EXPECT_EQ(difference(term, want, 26), "");
  EXPECT_EQ(term.cursor().row, 1);
  EXPECT_EQ(term.cursor().column, 2);
}

TEST(ConsoleUtf8, EveryGlyphByteIsTranslatedAndSequencesPass) {
  // Every byte a BBS terminal draws, the control-range glyphs (1-6, 0x0B,
  // 0x0E-0x1A, 0x1C-0x1F) and 0x7F among them.
  std::string glyphs;
  for (int b = 1; b < 256; ++b)
    if (!acted_on(uint8_t(b))) glyphs += char(b);
  for (uint8_t control : {0x01, 0x06, 0x0B, 0x0E, 0x18, 0x1A, 0x1C, 0x1F, 0x7F})
    ASSERT_NE(glyphs.find(char(control)), std::string::npos) << int(control);
  // Each row of glyphs in a colour of its own, placed with an absolute move.
  constexpr uint8_t PC_OF_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string bytes = "\f";
  for (size_t at = 0, row = 1; at < glyphs.size(); at += 80, ++row) {
    bytes += "\x1b[" + std::to_string(row) + ";1H\x1b[0;1;3" + std::to_string(row % 8) + ";44m";
    bytes += glyphs.substr(at, 80);
  }
  bytes += "\x1b[20;7H";
  // Cut anywhere between calls, a sequence carries over.
  for (size_t cut : {size_t(1), size_t(3), size_t(7), bytes.size()}) {
    SCOPED_TRACE(cut);
    ConsoleUtf8 translation;
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += cut)
      translation.translate(bytes.data() + at, std::min(cut, bytes.size() - at), out);
    BbsTerminal term(BbsTerminal::Mode::Utf8Vt, 25);
    // The form feed clears there too (a UTF-8 terminal alone would take it for a line feed).
    term.feed("\x1b[10;1Hsome text first");
    term.feed(out);
    EXPECT_EQ(term.row_text(10).find("some text"), std::string::npos);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const int row = int(i / 80) + 1, column = int(i % 80) + 1;
      const TerminalCell got = term.cell(row, column);
      ASSERT_EQ(got.character, uint8_t(glyphs[i])) << row << "," << column;
      ASSERT_EQ(got.attribute, uint8_t(0x10 | 0x08 | PC_OF_ANSI[row % 8])) << row << "," << column;
    }
    EXPECT_EQ(term.cursor().row, 20);
    EXPECT_EQ(term.cursor().column, 7);
  }
}

TEST(ConsoleFrames, FramesComeBackWholeHoweverTheBytesAreCut) {
  std::string bytes;
  append_frame(bytes, FrameType::Hello, "utf8 26");
  append_frame(bytes, FrameType::Key, key_payload(0x4800));
  append_frame(bytes, FrameType::Screen, std::string(70000, 'x'));  // split in two
  append_frame(bytes, FrameType::ShellDone, "");
  for (size_t cut : {size_t(1), size_t(2), size_t(5), size_t(4096)}) {
    FrameReader reader;
    std::string screen;
    std::string hello;
    uint16_t key = 0;
    int shells = 0;
    for (size_t at = 0; at < bytes.size(); at += cut) {
      const size_t size = std::min(cut, bytes.size() - at);
      reader.feed(reinterpret_cast<const uint8_t*>(bytes.data() + at), size);
      FrameType type;
      std::string payload;
      while (reader.next(type, payload)) {
        if (type == FrameType::Hello) hello = payload;
        if (type == FrameType::Key) key = key_from_payload(payload);
        if (type == FrameType::Screen) screen += payload;
        if (type == FrameType::ShellDone) ++shells;
      }
    }
    EXPECT_EQ(hello, "utf8 26") << cut;
    EXPECT_EQ(key, 0x4800) << cut;
    EXPECT_EQ(screen.size(), 70000u) << cut;
    EXPECT_EQ(shells, 1) << cut;
  }
}

// Frames left in the reader while more bytes come keep their order.
TEST(ConsoleFrames, FramesTakenBetweenFeedsComeInOrder) {
  std::string burst;
  for (int i = 0; i < 1000; ++i) append_frame(burst, FrameType::Key, key_payload(uint16_t(i)));
  const auto* data = reinterpret_cast<const uint8_t*>(burst.data());
  FrameReader reader;
  std::vector<uint16_t> keys;
  FrameType type;
  std::string payload;
  // A second burst, and half a frame, while 700 of the first are still there.
  reader.feed(data, burst.size());
  for (int i = 0; i < 300 && reader.next(type, payload); ++i)
    keys.push_back(key_from_payload(payload));
  reader.feed(data, burst.size());
  reader.feed(data, 2);
  while (reader.next(type, payload)) keys.push_back(key_from_payload(payload));
  EXPECT_EQ(reader.buffered(), 2u);
  reader.feed(data + 2, burst.size() - 2);
  while (reader.next(type, payload)) keys.push_back(key_from_payload(payload));
  ASSERT_EQ(keys.size(), 3000u);
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(keys[i], uint16_t(i % 1000)) << i;
  EXPECT_EQ(reader.buffered(), 0u);
}

}  // namespace
