// The console's repaint: what it sends brings an independent terminal to the
// wanted picture, cell for cell, in UTF-8 and in CP437; rows that did not
// change are not sent again; frames survive being cut anywhere.
#include "doorkit/console_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/console_frames.h"
#include "tests/support/bbs_terminal.h"

namespace {

ConsolePicture sample(int rows) {
  ConsolePicture p;
  p.rows = rows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      // Every CP437 glyph somewhere, suits and box pieces included, in many colours.
      const uint8_t byte = uint8_t((r * 80 + c) % 256);
      p.cells[r][c] = {byte == 0 ? uint8_t(' ') : byte, uint8_t(((r + c) % 8) << 4 | (c % 16))};
    }
  }
  p.row = 7;
  p.column = 11;
  p.valid = true;
  return p;
}

TEST(ConsolePicture, AFullRepaintShowsEveryCellOnAUtf8Terminal) {
  for (int rows : {25, 26}) {
    const ConsolePicture wanted = sample(rows);
    ConsolePicture last;
    std::string out;
    console_repaint(last, wanted, true, out);
    BbsTerminal term(BbsTerminal::Mode::Utf8Vt, rows);
    term.feed(out);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        const uint8_t want = wanted.cells[r][c].character;
        const bool acted_on = want == 7 || want == 8 || want == 9 || want == 10 || want == 12 ||
                              want == 13 || want == 27;
        const TerminalCell got = term.cell(r + 1, c + 1);
        // BEL, BS, TAB, LF, FF, CR and ESC have no glyph of their own in cp437_glyph.
        if (!acted_on) {
          EXPECT_EQ(got.character, want) << r << "," << c;
        }
        EXPECT_EQ(got.attribute, wanted.cells[r][c].attribute) << r << "," << c;
      }
    }
    EXPECT_EQ(term.cursor().row, 8);
    EXPECT_EQ(term.cursor().column, 12);
  }
}

TEST(ConsolePicture, OnlyChangedRowsAreSentAgain) {
  const ConsolePicture first = sample(26);
  ConsolePicture last;
  std::string out;
  console_repaint(last, first, true, out);
  std::string again;
  console_repaint(last, first, true, again);
  EXPECT_EQ(again, "");
  ConsolePicture changed = first;
  changed.cells[4][30] = {'X', 0x1E};
  std::string one_row;
  console_repaint(last, changed, true, one_row);
  EXPECT_NE(one_row.find("\x1b[5;1H"), std::string::npos);
  EXPECT_EQ(one_row.find("\x1b[4;1H"), std::string::npos);
  EXPECT_EQ(one_row.find("\x1b[6;1H"), std::string::npos);
  BbsTerminal term(BbsTerminal::Mode::Utf8Vt, 26);
  term.feed(out + one_row);
  EXPECT_EQ(term.cell(5, 31).character, 'X');
  EXPECT_EQ(term.cell(5, 31).attribute, 0x1E);
}

TEST(ConsolePicture, ACp437TerminalGetsTheBytesThemselves) {
  ConsolePicture wanted;
  wanted.rows = 25;
  for (auto& row : wanted.cells)
    for (auto& cell : row) cell = {' ', 0x07};
  const uint8_t text[] = {0xDA, 0xC4, 0x03, 0x04, 0x05, 0x06, 0xB3, 0x07, 0x1B};
  for (size_t i = 0; i < sizeof text; ++i) wanted.cells[0][i] = {text[i], 0x07};
  ConsolePicture last;
  std::string out;
  console_repaint(last, wanted, false, out);
  EXPECT_NE(out.find("\xDA\xC4\x03\x04\x05\x06\xB3"), std::string::npos);
  // A byte the terminal would act on goes out as a space.
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_NE(out.find("\xB3  "), std::string::npos);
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

}  // namespace
