// The test helper's translating front on its own: what it hands the emulator.
#include "tests/support/bbs_front.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bbs_terminal.h"

namespace {

// Records what the front writes; the cursor is scripted.
class Recorder final : public FrontTarget {
 public:
  void write(std::string_view bytes) override { written += bytes; }
  TerminalPosition cursor() const override { return at; }
  std::string written;
  // Written bytes do not move this position, so a test sets it by hand before a feed. Left at 1,1
  // it is what the table's s and u case gets back as "\x1b[1;1H".
  TerminalPosition at{1, 1};
};

// The avatar flag decides how the same bytes are read: 0x16 and 0x19 start commands when it is set
// and are plain glyphs when it is not.
struct FrontCase {
  const char* name;
  std::string in;
  std::string out;
  bool avatar;
};

TEST(BbsFront, TranslatesTheBbsRules) {
  // Attribute 0x9e shows the colour mapping: the top bit is blink (5), background 1 is blue (44),
  // and foreground 14 is bright (1) plus yellow (33). The NUL case gives its length of 6, since a
  // plain literal would end at the NUL and never test the drop.
  const FrontCase cases[] = {
      {"ASCII passes", "Hi!", "Hi!", false},
      {"box and suits as UTF-8", "\xda\xc4\x03\x06", "\u250c\u2500\u2665\u2660", false},
      {"arrows and other C0 glyphs", "\x18\x19\x0b\x0e\x1c\x7f",
       "\u2191\u2193\u2642\u266b\u221f\u2302", false},
      {"controls pass, NUL dropped", std::string("\r\n\b\t\a\0", 6), "\r\n\b\t\a", false},
      {"form feed clears and homes", "\f", "\x1b[2J\x1b[H", false},
      {"2J gets a home", "\x1b[2J\x1b[1J\x1b[02J", "\x1b[2J\x1b[H\x1b[1J\x1b[02J\x1b[H", false},
      {"CSI passes", "\x1b[1;31m\x1b[5;5H\x1b[K", "\x1b[1;31m\x1b[5;5H\x1b[K", false},
      {"0x9B is a glyph, not CSI", "\x9b", "\u00a2", false},
      {"private sequences are the emulator's", "\x1b[?7l\x1b[=255hx", "\x1b[?7l\x1b[=255hx", false},
      {"a control inside a sequence goes first, the sequence goes on", "\x1b[12\r;20H",
       "\r\x1b[12;20H", false},
      {"an ESC inside a sequence starts another", "\x1b[12\x1b[3m", "\x1b[3m", false},
      {"CAN ends a sequence where the emulator sees it", "\x1b[1\x18x", "\x1b[1\x18x", false},
      {"other escapes pass",
       "\x1b(B\x1b"
       "c",
       "\x1b(B\x1b"
       "c",
       false},
      {"a form feed inside a sequence is the emulator's", "\x1b[2\fm", "\x0c\x1b[2m", false},
      {"s and u by position", "\x1b[s\x1b[u", "\x1b[1;1H", false},
      {"AVATAR attribute", "\x16\x01\x9e", "\x1b[0;5;1;33;44m", true},
      {"AVATAR moves and erase", "\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07\x16\x08\x02\x03",
       "\x1b[A\x1b[B\x1b[D\x1b[C\x1b[K\x1b[2;3H", true},
      {"AVATAR repeat", "\x19\xc4\x03", "\u2500\u2500\u2500", true},
      {"AVATAR form feed sets colour 3", "\f", "\x1b[0;36;40m\x1b[2J\x1b[H", true},
      {"AVATAR codes are glyphs in ANSI", "\x16\x19", "\u25ac\u2193", false},
  };
  for (const FrontCase& c : cases) {
    // A fresh front for each case, so an unfinished sequence or a saved position cannot leak into
    // the next one.
    Recorder target;
    BbsFront front(target, c.avatar);
    front.feed(c.in);
    EXPECT_EQ(target.written, c.out) << c.name;
  }
}

TEST(BbsFront, WrapsAsSoonAsColumn80IsWritten) {
  Recorder target;
  BbsFront front(target, false);
  target.at = {3, 79};
  front.feed("a");
  EXPECT_EQ(target.written, "a");
  target.at = {3, 80};
  front.feed("b");
  // At column 79 nothing is added, but at column 80 the front sends CR LF right behind the byte
  // instead of leaving the wrap pending until the next one.
  EXPECT_EQ(target.written, "ab\r\n");
}

TEST(BbsFront, SavesThePositionWhereTheCursorIs) {
  Recorder target;
  BbsFront front(target, false);
  target.at = {7, 12};
  // The save writes nothing to the target; the front notes 7,12 and sends it as an absolute move
  // when the restore comes, although the cursor is at 1,1 by then. The ESC 7 and ESC 8 pair does
  // the same with 1,1 while the cursor is at 2,2.
  front.feed("\x1b[s");
  target.at = {1, 1};
  // The literal is split because a hex escape takes every hex digit that follows, so the 7 would
  // become part of the ESC value.
  front.feed(
      "\x1b[u\x1b"
      "7");
  target.at = {2, 2};
  front.feed(
      "\x1b"
      "8");
  EXPECT_EQ(target.written, "\x1b[7;12H\x1b[1;1H");
}

// A control byte inside a sequence is executed and the sequence goes on, as
// libvterm does; a front with a parser of its own hid that.
TEST(BbsTerminal, AControlByteInsideASequenceDoesNotEndIt) {
  BbsTerminal t;
  // The CR sends the cursor to column 1 while "12" is already held; then ";20H" completes the
  // move, so Y lands at 12,20 and the cursor rests at column 21.
  t.feed("\x1b[5;10HX\x1b[12\r;20HY");
  EXPECT_EQ(t.cell(5, 10).character, 'X');
  EXPECT_EQ(t.cell(12, 20).character, 'Y');
  EXPECT_EQ(t.cursor(), (TerminalPosition{12, 21}));
}

TEST(BbsTerminal, ReadsBackCp437AndPcAttributes) {
  BbsTerminal t;
  // The form feed wipes both glyphs, which is why cell 1,1 reads as an erased space. Then x and y
  // fill columns 79 and 80, and the wrap happens at once, to 3,1. Attribute 0x37 is the cyan
  // background (3) with the default grey (7).
  t.feed("\x1b[1;33;44m\x03\x1b[0;5;31m\xc4\x1b[0m\f\x1b[2;79H\x1b[46mxy");
  EXPECT_EQ(t.cell(1, 1).character, ' ');
  EXPECT_TRUE(t.cell(1, 1).erased);
  EXPECT_EQ(t.cell(2, 79).character, 'x');
  EXPECT_EQ(t.cell(2, 79).attribute, 0x37);
  EXPECT_EQ(t.cell(2, 80).character, 'y');
  EXPECT_EQ(t.cursor(), (TerminalPosition{3, 1}));
  // A second terminal gets the same start without the form feed, so the glyphs stay to be read.
  // Bright yellow on blue gives 0x1E; blink (0x80) plus red (4) on black gives 0x84.
  BbsTerminal u;
  u.feed("\x1b[1;33;44m\x03\x1b[0;5;31m\xc4");
  EXPECT_EQ(u.cell(1, 1).character, 0x03);
  EXPECT_EQ(u.cell(1, 1).attribute, 0x1E);
  EXPECT_EQ(u.cell(1, 2).character, 0xC4);
  EXPECT_EQ(u.cell(1, 2).attribute, 0x84);
  EXPECT_EQ(u.attribute(), 0x84);
  EXPECT_EQ(u.row_text(1).substr(0, 3), "\x03\xc4 ");
}

}  // namespace
