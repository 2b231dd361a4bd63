/*
 * Feeds byte streams to a ScreenInterpreter, which draws them on a ShadowScreen, and checks the
 * cells, cursor and attribute that result. The first tests compare with fixed expectations; the
 * later ones send the same bytes through libvterm, either behind BbsTerminal or bare in RawVterm,
 * and require both screens to agree. Rows and columns are 0-based in the screen but 1-based in the
 * escape sequences and in CursorCase. Attributes are PC bytes: foreground in the low three bits,
 * bright 0x08, background in bits 4 to 6, blink 0x80.
 */
#include "doorkit/codecs/shadow_screen.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/bbs_terminal.h"
#include "tests/support/screen_check.h"

namespace {

void feed(ScreenInterpreter& interpreter, const std::string& bytes) {
  // The length is passed along, so a NUL inside the string reaches the interpreter like any other
  // byte.
  interpreter.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Every call starts from a fresh screen and interpreter. The interpreter ends with the call, so a
// sequence left open at the end of the bytes is dropped and only what was drawn is returned.
ShadowScreen interpret(const std::string& bytes, bool avatar = false) {
  ShadowScreen screen;
  ScreenInterpreter interpreter(screen);
  interpreter.set_avatar(avatar);
  feed(interpreter, bytes);
  return screen;
}

std::string row_of(const ShadowScreen& s, int row) { return shadow_row_text(s, row); }

// --- The BBS terminal's rules, checked on the shadow screen alone ---

struct CursorCase {
  const char* name;
  std::string bytes;
  int row;  // 1-based
  int column;
  // The attribute in force after the stream, not that of a cell. PC order swaps red and blue
  // against SGR order: bright red, SGR 1;31, is 0x08 + 0x04 = 0x0C.
  int attribute;
};

ShadowScreen expect_cursor(const CursorCase& c) {
  ShadowScreen s = interpret(c.bytes);
  EXPECT_EQ(s.row + 1, c.row) << c.name;
  EXPECT_EQ(s.column + 1, c.column) << c.name;
  EXPECT_EQ(int(s.attribute), c.attribute) << c.name;
  return s;
}

TEST(ScreenInterpreter, CursorAndColourRules) {
  // Some values traced: 1;5;36;41 is bright 0x08, blink 0x80, cyan 3 and red background 0x40,
  // together 0xCB. 1;33;44 gives 0x1E, and reverse swaps only the colours, so bright stays and
  // 0x69 results; a second 7 does not swap back. Where a digit or a hex letter follows an escape
  // code the literal is split, because the compiler would otherwise read that character as part of
  // the hex number.
  const CursorCase cases[] = {
      {"home default", "", 1, 1, 7},
      {"print", "abc", 1, 4, 7},
      {"CR", "abc\r", 1, 1, 7},
      {"LF keeps column", "abc\n", 2, 4, 7},
      {"BS stops at column 1", "a\b\b\b", 1, 1, 7},
      {"TAB to next stop", "a\t", 1, 9, 7},
      {"TAB on a stop", "12345678\t", 1, 17, 7},
      {"TAB stops at 80", "\x1b[1;78H\t\t", 1, 80, 7},
      {"BEL and NUL do nothing", std::string("\a\0", 2), 1, 1, 7},
      {"H defaults", "\x1b[5;5H\x1b[H", 1, 1, 7},
      {"H row only", "\x1b[7H", 7, 1, 7},
      {"f like H", "\x1b[3;9f", 3, 9, 7},
      {"H zero is one", "\x1b[0;0H", 1, 1, 7},
      {"H clamped", "\x1b[99;200H", 25, 80, 7},
      {"huge parameters", "\x1b[99999999999;99999999999H", 25, 80, 7},
      {"A B C D", "\x1b[10;10H\x1b[2A\x1b[3C\x1b[B\x1b[D", 9, 12, 7},
      {"moves clamped", "\x1b[99A\x1b[99D", 1, 1, 7},
      {"moves clamped far side", "\x1b[99B\x1b[99C", 25, 80, 7},
      {"s u restore position only", "\x1b[5;6H\x1b[s\x1b[1;31m\x1b[20;1Hx\x1b[u", 5, 6, 0x0C},
      {"ESC 7 ESC 8 like s u",
       "\x1b[3;4H\x1b"
       "7\x1b[44m\x1b[9;9H\x1b"
       "8",
       3, 4, 0x17},
      {"2J homes", "\x1b[9;9H\x1b[2J", 1, 1, 7},
      {"0J and 1J stay", "\x1b[9;9H\x1b[J\x1b[1J", 9, 9, 7},
      {"K stays", "\x1b[9;9H\x1b[K\x1b[1K\x1b[2K", 9, 9, 7},
      {"FF homes", "\x1b[9;9H\f", 1, 1, 7},
      {"column 80 wraps at once", "\x1b[1;80Hx", 2, 1, 7},
      {"80 characters then CR LF leave a blank line", std::string(80, '-') + "\r\n", 3, 1, 7},
      {"SGR list", "\x1b[1;5;36;41m", 1, 1, 0xCB},
      {"SGR empty is reset", "\x1b[1;31m\x1b[m", 1, 1, 7},
      {"SGR 22 25", "\x1b[1;5;32m\x1b[22;25m", 1, 1, 0x02},
      {"SGR 39 49", "\x1b[33;45m\x1b[39;49m", 1, 1, 7},
      {"SGR 24 ignored", "\x1b[4;24m", 1, 1, 7},
      {"SGR 7 swaps colours", "\x1b[1;33;44m\x1b[7m", 1, 1, 0x69},
      {"SGR 27 swaps back", "\x1b[1;33;44m\x1b[7m\x1b[7m\x1b[27m", 1, 1, 0x1E},
      {"SGR empty parameter is 0", "\x1b[1;;34m", 1, 1, 0x01},
      {"many parameters", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31m", 1, 1, 0x0F},
      {"private sequences skipped", "\x1b[?7h\x1b[=255h\x1b[255n\x1b[?25lA", 1, 2, 7},
      {"unknown final skipped", "\x1b[5Z\x1b[2 qA", 1, 2, 7},
      {"ESC then control acts on it", "ab\x1b\r", 1, 1, 7},
      {"CSI then control acts on it", "ab\x1b[3\r", 1, 1, 7},
      {"ESC other skipped",
       "\x1b"
       "cA\x1b(BB",
       1, 3, 7},
      {"AVATAR codes are glyphs without AVATAR", "\x16\x01\x1f\x19", 1, 5, 7},
  };
  for (const CursorCase& c : cases) expect_cursor(c);
}

TEST(ScreenInterpreter, ControlRangeBytesAreGlyphs) {
  std::string glyphs;
  for (int b = 1; b < 32; ++b) {
    // The bytes left out are those that act: BEL, BS, TAB, LF, FF, CR and ESC. The other 24, and
    // DEL, each take one cell, so the row ends at column 25 (0-based), which the assertion below
    // checks before the cells are indexed.
    if (b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 27) continue;
    glyphs += char(b);
  }
  glyphs += '\x7f';
  ShadowScreen s = interpret(glyphs);
  ASSERT_EQ(s.column, int(glyphs.size()));
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(s.cells[0][i].character, uint8_t(glyphs[i])) << i;
  }
}

TEST(ScreenInterpreter, ErasesTakeTheCurrentAttribute) {
  ShadowScreen s =
      interpret(std::string("\x1b[2;1H") + std::string(80, 'x') + "\x1b[3;1H" +
                std::string(80, 'y') + "\x1b[2;5H\x1b[44mK0\x1b[K" + "\x1b[3;5H\x1b[41m\x1b[1K");
  // K0 fills columns 5 and 6, so the erase starts at column 7 and covers 74 cells, all in the blue
  // background 0x17.
  EXPECT_EQ(row_of(s, 2), "xxxxK0" + std::string(74, ' '));
  EXPECT_EQ(s.cells[1][6].attribute, 0x17);
  EXPECT_EQ(s.cells[1][79].attribute, 0x17);
  // Erasing to the start of the line includes the cell under the cursor: from column 5 that blanks
  // five cells. Index 4 therefore has the red background, while index 5 keeps its y and 0x07.
  EXPECT_EQ(row_of(s, 3), std::string(5, ' ') + std::string(75, 'y'));
  EXPECT_EQ(s.cells[2][4].attribute, 0x47);
  EXPECT_EQ(s.cells[2][5].attribute, 0x07);

  // Bright green on magenta is 0x08 + 0x02 + 0x50 = 0x5A, and the form feed has to leave it in all
  // 2000 cells, not just in those that held text.
  ShadowScreen f = interpret("abc\x1b[1;32;45m\f");
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) ASSERT_EQ(f.cells[r][c], (ScreenCell{' ', 0x5A}));
  }
}

TEST(ScreenInterpreter, ScrollsAtTheBottomBlankingInTheCurrentAttribute) {
  // LF on row 25 moves everything up one row and leaves the column alone: the text lands on row
  // 24, the cursor stays at index 6, and the new bottom row takes the cyan background, 0x37.
  std::string bytes = "top\x1b[25;1Hbottom\x1b[46m\n";
  ShadowScreen s = interpret(bytes);
  EXPECT_EQ(row_of(s, 24).substr(0, 6), "bottom");
  EXPECT_EQ(row_of(s, 1).substr(0, 3), "   ");
  EXPECT_EQ(s.cells[24][0], (ScreenCell{' ', 0x37}));
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(s.column, 6);

  // The last cell scrolls as soon as it is written.
  ShadowScreen last = interpret("\x1b[25;80HZ");
  EXPECT_EQ(last.cells[23][79].character, 'Z');
  EXPECT_EQ(last.row, 24);
  EXPECT_EQ(last.column, 0);
}

TEST(ScreenInterpreter, SequencesSplitAcrossFeedsCarryOver) {
  const std::string stream =
      "\x1b[2J\x1b[1;33;44mHello\x1b[10;20HWorld\x1b[0m\x1b[s\x1b[5A\x1b[Kx\x1b[u\x16\x01\x1f"
      "A\x19Q\x05\x16\x08\x03\x04\x0c";
  // Without AVATAR the control bytes at the end of the stream are mostly glyphs; with it they are
  // codes with arguments. Both readings must survive a break between any two bytes.
  for (bool avatar : {false, true}) {
    ShadowScreen whole = interpret(stream, avatar);
    ShadowScreen pieces;
    ScreenInterpreter interpreter(pieces);
    interpreter.set_avatar(avatar);
    for (char ch : stream) feed(interpreter, std::string(1, ch));
    EXPECT_TRUE(whole == pieces) << "avatar " << avatar;
    EXPECT_FALSE(interpreter.in_sequence());
  }
}

TEST(ScreenInterpreter, TruncatedSequencesWaitAndResetForgetsThem) {
  ShadowScreen s;
  ScreenInterpreter interpreter(s);
  feed(interpreter, "ab\x1b[12");
  EXPECT_TRUE(interpreter.in_sequence());
  // Reset forgets the pending ESC [ 12 but not the drawing, so the H that follows is plain text
  // after ab.
  interpreter.reset();
  EXPECT_FALSE(interpreter.in_sequence());
  feed(interpreter, "H");
  EXPECT_EQ(row_of(s, 1).substr(0, 3), "abH");

  interpreter.set_avatar(true);
  feed(interpreter, "\x16\x08\x05");
  EXPECT_TRUE(interpreter.in_sequence());
  // Still waiting for its column, the cursor code takes 0x0A as the number 10 and not as a line
  // feed. Row 5, column 10 is 4 and 9 counted from 0.
  feed(interpreter, "\x0a");
  EXPECT_EQ(s.row, 4);
  EXPECT_EQ(s.column, 9);
}

TEST(ScreenInterpreter, AvatarCodes) {
  ShadowScreen s = interpret(
      "\x1b[31mxx\x0c"                                    // ^L: clear, home, colour 3
      "\x19*\x05"                                         // ^Y: five stars
      "\x16\x01\x9f!"                                     // ^V^A with the blink bit as given
      "\x16\x01\x1e\x16\x02?"                             // ^V^B: blink on
      "\x16\x08\x0a\x14"                                  // ^V^H: row 10, column 20
      "\x16\x03\x16\x03\x16\x05\x16\x04\x16\x06\x16\x06"  // up 2, left, down, right 2
      "\x16\x01\x40\x16\x07"                              // clear to end of line in red background
      "\x16\x19\x19\x00",  // unknown ^V code skipped; ^Y with count 0
      true);
  EXPECT_EQ(row_of(s, 1).substr(0, 8), "*****!? ");
  EXPECT_EQ(s.cells[0][0].attribute, 3);
  EXPECT_EQ(s.cells[0][5].attribute, 0x9F);
  // Blink is added to the colour given just before: 0x1E + 0x80 = 0x9E. The 0x9F one cell earlier
  // had the bit in its own argument.
  EXPECT_EQ(s.cells[0][6].attribute, 0x9E);
  EXPECT_EQ(s.cells[1][0].attribute, 3);  // the clear took colour 3
  // From row 10, column 20: up 2 gives 8, left 19, down 9, right 2 gives 21, so row 9, column 21.
  // The clear starts there, and the cell to its left keeps 0x03.
  EXPECT_EQ(s.row, 9 - 1);
  EXPECT_EQ(s.column, 19 + 1);
  EXPECT_EQ(s.cells[8][19], (ScreenCell{' ', 0x03}));
  EXPECT_EQ(s.cells[8][20], (ScreenCell{' ', 0x40}));
  EXPECT_EQ(s.cells[8][79], (ScreenCell{' ', 0x40}));
  EXPECT_EQ(s.attribute, 0x40);

  // 0x4E is column 78, so three of the five repeats reach the edge and two go on to row 2.
  ShadowScreen wrap = interpret("\x16\x08\x01\x4e\x19#\x05", true);
  EXPECT_EQ(row_of(wrap, 1).substr(77), "###");
  EXPECT_EQ(row_of(wrap, 2).substr(0, 3), "## ");
}

// --- The same bytes through libvterm behind the BBS front ---

void expect_same(const std::string& name, const std::string& bytes, bool avatar = false) {
  BbsTerminal terminal(avatar ? BbsTerminal::Mode::Avatar : BbsTerminal::Mode::Ansi);
  terminal.feed(bytes);
  ShadowScreen screen = interpret(bytes, avatar);
  EXPECT_TRUE(screens_match(terminal, screen)) << name << "\n" << screen_dump(screen);
  EXPECT_EQ(terminal.attribute(), screen.attribute) << name;
}

// The position is 1-based and width must be at least 3: at 2 the sideways move would have a count
// of 0, which moves one column, not none.
std::string box(int row, int column, int width, int height, const std::string& colour) {
  std::string out = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + colour;
  out += "\xda" + std::string(width - 2, '\xc4') + "\xbf";
  for (int r = 1; r < height - 1; ++r) {
    out += "\x1b[" + std::to_string(row + r) + ";" + std::to_string(column) + "H\xb3";
    // The move jumps over the inside, so whatever is there stays. For a box at column 20 with
    // width 30, the left edge leaves the cursor at 21, and 28 to the right is 49, the right edge.
    out += "\x1b[" + std::to_string(width - 2) + "C\xb3";
  }
  out += "\x1b[" + std::to_string(row + height - 1) + ";" + std::to_string(column) + "H";
  out += "\xc0" + std::string(width - 2, '\xc4') + "\xd9";
  return out;
}

TEST(ShadowScreenAgainstLibvterm, ScreenFileArt) {
  std::string art = "\x1b[0m\x1b[2J";
  // The full-width edges wrap at column 80, which is harmless because box positions the cursor
  // again for every row. At height 24 the last corner is on row 24, so nothing scrolls.
  art += box(1, 1, 80, 24, "\x1b[1;33;44m");
  art += "\x1b[3;10H\x1b[0;1;37;44m Morvante \x1b[5;31mSolitaire\x1b[0;44m  \x03\x04\x05\x06 ";
  art += "\x1b[5;4H\x1b[36m\xcd\xcd\xcd\xcd\xcd\x1b[33m \x18/\x19 \xb0\xb1\xb2\xdb\xdc\xdf";
  art += box(8, 20, 30, 8, "\x1b[0;32m");
  // The save happens on row 10 and the restore brings back only the position, so the exclamation
  // mark is drawn there on the magenta background chosen for row 20.
  art += "\x1b[10;22H\x1b[1;32;40mDeals left:\x1b[22m 3\x1b[s\x1b[20;5H\x1b[45m\x1b[K\x1b[u!";
  art += "\x1b[22;3H\x1b[0;30;47m Press a key \x1b[0m\r\n";
  expect_same("art", art);
}

TEST(ShadowScreenAgainstLibvterm, PrintsMovesAndClears) {
  struct Stream {
    const char* name;
    std::string bytes;
  };
  const Stream streams[] = {
      {"form feed in colour (libvterm reads FF as LF; the front clears and homes)",
       "junk\x1b[1;34;42mmore\fafter"},
      {"2J homes (libvterm does not; the front adds the home)", "\x1b[12;40Hx\x1b[43m\x1b[2Jy"},
      {"0J and 1J", std::string(300, 'a') + "\x1b[2;40H\x1b[41m\x1b[J\x1b[45m\x1b[1;20H\x1b[1J"},
      {"K variants", std::string("\x1b[5;1H") + std::string(80, 'k') + "\x1b[5;30H\x1b[46m\x1b[K" +
                         "\x1b[6;1H" + std::string(80, 'm') +
                         "\x1b[6;30H\x1b[1K\x1b[7;1Hnn\x1b[2K"},
      {"immediate wrap at column 80",
       "\x1b[3;75H1234567890\x1b[10;1H" + std::string(80, '=') + "\r\nnext"},
      {"scroll in colour",
       [] {
         std::string s = "\x1b[44m";
         // Forty lines on 25 rows force scrolling with a blue background. In the next line the
         // exclamation mark fills the last cell and scrolls once more, so end starts on a fresh
         // bottom row.
         for (int i = 0; i < 40; ++i) s += "line " + std::to_string(i) + "\r\n";
         return s + "\x1b[25;80H!end";
       }()},
      {"controls", "ab\bc\td\t\te\rf\a\x1b[5;1H\b\bg\x1b[5;79H\t\th"},
      {"clamped moves", "\x1b[99A\x1b[200Cx\x1b[30;90Hy\x1b[99D\x1b[99Bz"},
      {"s/u keep the colour (libvterm's CSI s is DECSLRM; the front restores the position)",
       "\x1b[4;4H\x1b[s\x1b[31mred\x1b[12;12H\x1b[uover\x1b"
       "7\x1b[9;9H\x1b[1m\x1b"
       "8bold"},
      {"SGR parameters (libvterm keeps bold apart: bright is colour + 8 here)",
       "\x1b[1;5;36;41mA\x1b[22mB\x1b[25mC\x1b[39mD\x1b[49mE\x1b[0;1mF\x1b[mG\x1b[33;1;45mH"},
      {"reverse", "\x1b[32;41mn\x1b[7mr\x1b[27mn"},
      {"CP437 and control-range glyphs (libvterm needs them as UTF-8)",
       "\x01\x02\x03\x04\x05\x06\x0b\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1c\x1d"
       "\x1e\x1f\x7f\x80\x9b\xa0\xb0\xc4\xcd\xda\xe0\xf0\xfb\xfe\xff"},
  };
  for (const Stream& s : streams) expect_same(s.name, s.bytes);
}

TEST(ShadowScreenAgainstLibvterm, AvatarStreams) {
  // Arguments here look like codes: 0x0A serves as a column and as a colour, and the last repeats
  // draw 0x16 and 0x19 as glyphs. The four equals signs start at row 25, column 79: two fit, the
  // screen scrolls, and two follow on the new row.
  expect_same("avatar",
              "\x0c\x16\x01\x1fTitle\x16\x08\x05\x0a\x16\x01\x8e\x19\xc4\x14\x16\x03\x16\x05"
              "\x16\x05X\x16\x04\x16\x06Y\x16\x01\x47\x16\x07\x16\x08\x19\x4f\x19=\x04\x16\x02Z"
              "\x16\x08\x02\x01\x16\x01\x0a\x19\x16\x01\x19\x19\x01",
              true);
}

// Random streams of what screen files and the kit send: every cell must agree.
TEST(ShadowScreenAgainstLibvterm, RandomStreams) {
  const std::vector<std::string> vocabulary = {"A",
                                               "text ",
                                               "\xb3\xc4\xda",
                                               "\x03\x04\x05\x06",
                                               "\x18\x19\x1e",
                                               "\r",
                                               "\n",
                                               "\r\n",
                                               "\b",
                                               "\t",
                                               "\x1b[H",
                                               "\x1b[K",
                                               "\x1b[1K",
                                               "\x1b[2K",
                                               "\x1b[J",
                                               "\x1b[1J",
                                               "\x1b[2J",
                                               "\f",
                                               "\x1b[0m",
                                               "\x1b[1m",
                                               "\x1b[5m",
                                               "\x1b[22m",
                                               "\x1b[25m",
                                               "\x1b[39;49m",
                                               "\x1b[s",
                                               "\x1b[u",
                                               "\x1b"
                                               "7",
                                               "\x1b"
                                               "8",
                                               "\a",
                                               "\x7f\x9b"};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // A stream depends on its seed alone, so the seed in the failure message is enough to run the
    // same stream again with the same build.
    std::mt19937 random(seed);
    std::string bytes;
    for (int i = 0; i < 80; ++i) {
      switch (random() % 8) {
        case 0:
          // Rows 0 to 26 and columns 0 to 81 go one past each edge, so both zero taken as one and
          // clamping at 25 and 80 come up.
          bytes +=
              "\x1b[" + std::to_string(random() % 27) + ";" + std::to_string(random() % 82) + "H";
          break;
        case 1:
          bytes += "\x1b[" + std::to_string(30 + random() % 8) + ";" +
                   std::to_string(40 + random() % 8) + "m";
          break;
        case 2:
          bytes += "\x1b[" + std::to_string(random() % 30) + "ABCD"[random() % 4];
          break;
        case 3:
          // Up to 89 characters, more than a row holds, so runs wrap even from column 1, and near
          // the bottom they scroll. A length of 0 adds nothing.
          bytes += std::string(random() % 90, char('a' + random() % 26));
          break;
        // Four of the eight draws end here, so about half the pieces come from the vocabulary.
        default:
          bytes += vocabulary[random() % vocabulary.size()];
          break;
      }
    }
    expect_same("seed " + std::to_string(seed), bytes);
    // Stops at the first stream that differs, so the log holds one screen dump and not hundreds.
    if (HasFailure()) break;
  }
}

// --- Interrupted and unusual sequences, against libvterm itself ---

// libvterm with nothing in front of it, for byte streams of ASCII and C0
// controls where a BBS terminal and a VT terminal must agree.
class RawVterm {
 public:
  // The screen belongs to the terminal and goes with it, so the destructor frees only the
  // terminal. Copying is ruled out because two objects would free the same one.
  RawVterm() : vt_(vterm_new(SCREEN_ROWS, SCREEN_COLUMNS)) {
    vterm_set_utf8(vt_, 1);
    // Answers that libvterm would send back to the host are dropped; only the screen matters here.
    vterm_output_set_callback(
        vt_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm needs this reset before it takes input; the 1 asks for a hard one, which also
    // clears the screen.
    vterm_screen_reset(screen_, 1);
  }
  ~RawVterm() { vterm_free(vt_); }
  RawVterm(const RawVterm&) = delete;
  RawVterm& operator=(const RawVterm&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  char character(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    // A cell with nothing in it has 0 as its first character. It is turned into a space because
    // the shadow screen stores blanks as spaces, and the two texts are compared byte for byte.
    return cell.chars[0] == 0 ? ' ' : char(cell.chars[0]);
  }
  // The PC attribute of a written cell, for the eight colours, bold and blink.
  int attribute(int row, int column) const {
    // Maps SGR colour order to PC order by swapping the red and blue bits: 1 becomes 4, 3 becomes
    // 6, and 2, 5 and 7 stay. Bold red is then 4 + 0x08 = 0x0C.
    static constexpr uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    // A colour that is not one of the eight indexed ones, such as the default, counts as grey 7
    // here and as black 0 for the background below.
    int fg =
        VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx < 8 ? pc[cell.fg.indexed.idx] : 7;
    int bg =
        VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx < 8 ? pc[cell.bg.indexed.idx] : 0;
    return fg | (cell.attrs.bold ? 0x08 : 0) | (bg << 4) | (cell.attrs.blink ? 0x80 : 0);
  }
  // The position counts from 0, as the shadow screen's does, so the two compare directly.
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

struct AgreeCase {
  const char* name;
  std::string bytes;
};

// Each stream starts away from home and prints a marker after the sequence,
// so a sequence that acted, or leaked as text, shows.
const AgreeCase kInterruptedCases[] = {
    {"CR inside CSI acts, the sequence goes on", "\x1b[5;10HX\x1b[12\r;20HY"},
    {"BS inside CSI", "\x1b[5;10H\x1b[2\bCQ"},
    {"LF inside CSI", "\x1b[5;10H\x1b[2\nCQ"},
    {"TAB inside CSI", "\x1b[5;10H\x1b[3\tBQ"},
    {"BEL inside CSI", "\x1b[5;10H\x1b[3\a;7HQ"},
    {"glyph-range C0 inside CSI draws nothing", "\x1b[5;10H\x1b[3\x03\x18;4HQ"},
    {"ESC inside CSI starts anew", "\x1b[5;10H\x1b[12\x1b[3;3HZ"},
    {"CAN aborts CSI, the rest is text", "\x1b[5;10H\x1b[12\x18;20HY"},
    {"SUB aborts CSI, the rest is text", "\x1b[5;10H\x1b[12\x1a;20HY"},
    {"CAN aborts ESC",
     "\x1b[5;10H\x1b\x18"
     "AB"},
    {"CR inside ESC, the escape then completes", "\x1b[5;10H\x1b\rAB"},
    {"CR inside a charset escape", "\x1b[5;10H\x1b(\rBQ"},
    {"ESC ESC", "\x1b[5;10H\x1b\x1b[3;3HQ"},
    {"DEL inside CSI ignored", "\x1b[5\x7f;7HQ"},
    {"overlong parameter capped", "\x1b[5;10H\x1b[99999999999999999999;3HQ"},
    {"empty parameter", "\x1b[;5HQ"},
    {"sub-parameters of a move", "\x1b[3:4HQ"},
    {"private sequences skipped", "\x1b[5;10H\x1b[>3;4HQ\x1b[?31mR\x1b[??HS"},
    {"intermediate sequences skipped", "\x1b[5;10H\x1b[3 HQ"},
    {"DCS reply swallowed", "\x1b[5;10H\x1bP1$r0m\x1b\\Q"},
    {"OSC ended by BEL", "\x1b[5;10H\x1b]11;rgb:0000/0000/0000\aQ"},
    {"OSC ended by ST", "\x1b[5;10H\x1b]0;a title\x1b\\Q"},
    {"OSC cut by CAN", "\x1b[5;10H\x1b]0;ab\x18Q"},
    {"OSC cut by ESC", "\x1b[5;10H\x1b]0;ab\x1b[3;3HQ"},
};

TEST(ShadowScreenAgainstLibvterm, InterruptedSequences) {
  // Two cases traced: in ESC [ 12 CR ;20H the CR acts at once but the numbers gathered survive, so
  // Y lands on row 12, column 20. With CAN in place of CR the sequence is dropped, and ;20HY is
  // printed as text from row 5, column 10.
  for (const AgreeCase& c : kInterruptedCases) {
    RawVterm vterm;
    vterm.feed(c.bytes);
    ShadowScreen screen = interpret(c.bytes);
    const VTermPos cursor = vterm.cursor();
    EXPECT_EQ(screen.row, cursor.row) << c.name;
    EXPECT_EQ(screen.column, cursor.col) << c.name;
    std::string shadow_text;
    std::string vterm_text;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int col = 0; col < SCREEN_COLUMNS; ++col) {
        shadow_text += char(screen.cells[r][col].character);
        vterm_text += vterm.character(r, col);
      }
    }
    // Compared as a plain condition so that a failure prints the readable dump and not two strings
    // of 2000 characters.
    EXPECT_TRUE(shadow_text == vterm_text) << c.name << "\n" << screen_dump(screen);
  }
}

TEST(ShadowScreenAgainstLibvterm, SubParametersBelongToTheirRendition) {
  // Numbers joined by colons belong to the parameter they follow. In 38:5:1;32 the 5 must not mean
  // blink nor the 1 bold, and the later 32 leaves plain green, 0x02. In 48:5:4;5;44 the separate 5
  // does blink, giving 0x97.
  const AgreeCase cases[] = {
      {"indexed colour then green", "\x1b[38:5:1;32mX"},
      {"underline style then bold red", "\x1b[4:3;1;31mX"},
      {"background sub-parameters then blink", "\x1b[48:5:4;5;44mX"},
      {"empty parameter in the middle", "\x1b[1;;34mX"},
  };
  for (const AgreeCase& c : cases) {
    RawVterm vterm;
    vterm.feed(c.bytes);
    ShadowScreen screen = interpret(c.bytes);
    EXPECT_EQ(screen.cells[0][0].character, 'X') << c.name;
    EXPECT_EQ(int(screen.cells[0][0].attribute), vterm.attribute(0, 0)) << c.name;
  }
}

// Where the BBS terminal and libvterm part, the shadow screen keeps to the
// VT500 rules that xterm follows too.
TEST(ScreenInterpreter, SequencesLibvtermReadsOtherwise) {
  // With more than sixteen parameters the 31 at the end is lost and only the bold ones count,
  // hence bright grey 0x0F and not bright red. In the OSC and DCS cases the cursor must still be
  // at column 10 when Q is drawn, so it ends at 11.
  const CursorCase cases[] = {
      // libvterm ends the sequence at a misplaced ? and prints what follows.
      {"private marker after a parameter: the sequence is skipped", "\x1b[3?4HQ", 1, 2, 7},
      {"parameter after an intermediate: skipped to its end", "\x1b[3 4HQ", 1, 2, 7},
      // libvterm executes a control inside a string and ends DCS at BEL too.
      {"CR inside OSC is part of it", "\x1b[5;10H\x1b]0;ab\rcd\aQ", 5, 11, 7},
      {"BEL does not end DCS", "\x1b[5;10H\x1bPab\acd\x1b\\Q", 5, 11, 7},
      // libvterm prints APC, PM and SOS strings as text.
      {"APC PM and SOS swallowed", "\x1b_abc\x1b\\\x1b^d\x1b\\\x1bXe\x1b\\Q", 1, 2, 7},
      // libvterm crashes on these, so only the rule is checked here.
      {"parameters past sixteen dropped",
       "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mQ", 1, 2, 0x0F},
      {"form feed inside CSI clears, the sequence goes on", "xyz\x1b[5;10H\x1b[3\f;4HQ", 3, 5, 7},
      {"8-bit byte cuts a sequence and is drawn", "\x1b[3\xc4Q", 1, 3, 7},
  };
  for (const CursorCase& c : cases) {
    const ShadowScreen s = expect_cursor(c);
    // Q is the last thing drawn, so it lies just left of the cursor; one more is taken off to
    // count from 0. Column 11 gives index 9. Every case has to end at column 2 or later for this
    // to hold.
    EXPECT_EQ(s.cells[c.row - 1][c.column - 2].character, 'Q') << c.name;
  }
  // The cursor checks cannot show these two effects: that the form feed really wiped xyz, and that
  // the byte that cut the sequence was drawn as itself.
  EXPECT_EQ(interpret("xyz\x1b[3\f;4HQ").cells[0][0].character, ' ');
  EXPECT_EQ(interpret("\x1b[3\xc4Q").cells[0][0].character, 0xC4);
}

}  // namespace
