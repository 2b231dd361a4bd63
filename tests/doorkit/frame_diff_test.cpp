#include "doorkit/codecs/frame_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/bbs_terminal.h"
#include "tests/support/crlf_front.h"
#include "tests/support/screen_check.h"

namespace {

constexpr int LAST_ROW = SCREEN_ROWS - 1;
constexpr int LAST_COLUMN = SCREEN_COLUMNS - 1;

BbsTerminal::Mode mode_of(Emulation e) {
  return e == Emulation::Avatar ? BbsTerminal::Mode::Avatar : BbsTerminal::Mode::Ansi;
}

// Writes straight into the cells and marks them known. Text past the right edge is cut off, not
// wrapped, and the frame's cursor stays put, so callers that want it after the text set it
// themselves. The row is used as given and must be on the screen.
void put_text(Frame& f, int row, int column, const std::string& text, uint8_t attribute) {
  for (char ch : text) {
    if (column >= SCREEN_COLUMNS) break;
    f.screen.cells[row][column] = {uint8_t(ch), attribute};
    f.known[row][column++] = true;
  }
}

// Any colour but 10 (bright green on black): AVT/0 can only send it as the
// byte 10, which such a host turns into CR LF.
uint8_t colour(std::mt19937& random) {
  const uint8_t a = uint8_t(random() % 256);
  return a == 0x0A ? 0x0B : a;
}

// The wanted picture: a clear, then random runs of text and blanks in random
// colours, the last cell left blank (writing it would scroll).
Frame random_picture(std::mt19937& random, const Frame& from) {
  // Starting from the earlier frame leaves untouched cells equal to the base, so the diff has
  // cells to skip as well as cells to send.
  Frame f = from;
  if (random() % 4 == 0) {
    f.screen.clear(colour(random));
    f.set_known(true);
  }
  const int runs = 1 + int(random() % 60);
  for (int i = 0; i < runs; ++i) {
    const int row = int(random() % SCREEN_ROWS), column = int(random() % SCREEN_COLUMNS);
    const int length = 1 + int(random() % 40);
    // The blank is listed twice to come up more often. The control codes are here as cell
    // contents: 0x19, for one, also opens a run in AVATAR (see SmallCases), and the terminal must
    // still end up showing it as a character.
    const char glyphs[] = {'a', 'b', ' ', ' ', '\xc4', '\xb3', '\x03', '\x16', '\x19', '\x18'};
    std::string text;
    const char ch = glyphs[random() % sizeof glyphs];
    // About two cells in three take the run's glyph and the rest a random capital, which gives
    // short repeats broken by single letters.
    for (int k = 0; k < length; ++k) text += random() % 3 ? ch : char('A' + random() % 26);
    put_text(f, row, column, text, colour(random));
  }
  // Done after the runs, since one of them may have reached the corner. The character is blanked
  // but the colour is kept.
  f.screen.cells[LAST_ROW][LAST_COLUMN] = {' ', f.screen.cells[LAST_ROW][LAST_COLUMN].attribute};
  f.screen.row = int(random() % SCREEN_ROWS);
  f.screen.column = int(random() % SCREEN_COLUMNS);
  f.cursor_known = true;
  return f;
}

// Every cell the picture wants (characters and colours) and its cursor.
::testing::AssertionResult shows_picture(const BbsTerminal& t, const Frame& next) {
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      if (!next.known[r][c]) continue;
      const TerminalCell got = t.cell(r + 1, c + 1);
      const ScreenCell want = next.screen.cells[r][c];
      uint8_t mask = got.erased ? 0x77 : 0xFF;
      // A blank shows its background only.
      if (want.character == ' ' && got.character == ' ') mask &= 0xF0;
      if (got.character != want.character || (got.attribute & mask) != (want.attribute & mask)) {
        return ::testing::AssertionFailure()
               << "cell " << r + 1 << "," << c + 1 << " shows " << int(got.character) << "/"
               << int(got.attribute) << ", wanted " << int(want.character) << "/"
               << int(want.attribute);
      }
    }
  }
  if (!(t.cursor() == TerminalPosition{next.screen.row + 1, next.screen.column + 1})) {
    return ::testing::AssertionFailure()
           << "cursor at " << t.cursor().row << "," << t.cursor().column;
  }
  return ::testing::AssertionSuccess();
}

// A BBS caller's ANSI terminal (bbs: saved cursor, short resets) too; half
// of the steps leave the cursor where it was, as a timer's tick does.
TEST(FrameDiff, RandomPicturesArriveThroughAHostThatTurnsLineFeedsIntoCrLf) {
  const struct {
    Emulation e;
    bool bbs;
  } kinds[] = {{Emulation::Ansi, false}, {Emulation::Ansi, true}, {Emulation::Avatar, false}};
  for (const auto& [e, bbs] : kinds) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (e == Emulation::Avatar ? " AVATAR" : " ANSI") +
                   (bbs ? " BBS" : ""));
      std::mt19937 random(seed);
      BbsTerminal clean(mode_of(e)), converted(mode_of(e));
      Frame last;  // nothing known about the terminal yet
      Frame next = random_picture(random, last);
      next.screen.clear(7);
      next.set_known(true);
      for (int step = 0; step < 8; ++step) {
        const FrameDiff diff = frame_diff(last, next, e, bbs);
        clean.feed(diff.bytes);
        converted.feed(lf_to_crlf(diff.bytes));
        ASSERT_TRUE(shows_picture(clean, next)) << "step " << step;
        ASSERT_TRUE(screens_match(clean, converted)) << "step " << step;
        ASSERT_TRUE(screens_match_exactly(clean, diff.shown.screen))
            << "what the diff says the terminal shows";
        for (size_t at = diff.bytes.find('\n'); at != std::string::npos;
             at = diff.bytes.find('\n', at + 1)) {
          ASSERT_TRUE(at > 0 && diff.bytes[at - 1] == '\r') << "a line feed alone at " << at;
        }
        last = diff.shown;
        next = random_picture(random, last);
        if (random() % 2) {
          next.screen.row = last.screen.row;
          next.screen.column = last.screen.column;
        }
      }
    }
  }
}

// A terminal whose cells, cursor and colour are all known. A diff from it needs no clear and no
// opening colour or position.
Frame blank_known(uint8_t attribute) {
  Frame f;
  f.screen.clear(attribute);
  f.set_known(true);
  f.cursor_known = true;
  f.attribute_known = true;
  f.screen.attribute = attribute;
  return f;
}

TEST(FrameDiff, SmallCases) {
  struct Case {
    const char* name;
    Emulation emulation;
    void (*change)(Frame& next);
    const char* bytes;
  };
  // The bytes are compared exactly. In the coloured word, 0x1E becomes 1;33;44 (bright yellow on
  // blue), and a carriage return is enough to get back to column 0. An AVATAR run carries its
  // length as one byte, 0x14 for 20; a run of ten would need byte 10, a line feed, so it goes out
  // as a run of nine and one more character.
  const Case cases[] = {
      {"nothing changed", Emulation::Ansi, [](Frame&) {}, ""},
      {"only the cursor", Emulation::Ansi,
       [](Frame& n) { n.screen.row = 11, n.screen.column = 39; }, "\x1b[12;40H"},
      {"a word, the cursor after it", Emulation::Ansi,
       [](Frame& n) { put_text(n, 0, 0, "hi", 7), n.screen.column = 2; }, "hi"},
      {"a word in colour, cursor back home", Emulation::Ansi,
       [](Frame& n) { put_text(n, 0, 4, "hi", 0x1E); }, "\x1b[4C\x1b[1;33;44mhi\r"},
      {"two rows down, no bare LF", Emulation::Ansi,
       [](Frame& n) { put_text(n, 2, 0, "x", 7), n.screen.row = 2, n.screen.column = 1; },
       "\x1b[3Hx"},
      {"three down and over", Emulation::Ansi,
       [](Frame& n) { put_text(n, 3, 1, "x", 7), n.screen.row = 3, n.screen.column = 2; },
       "\x1b[3B x"},
      {"AVATAR down one row", Emulation::Avatar,
       [](Frame& n) { put_text(n, 1, 0, "y", 7), n.screen.row = 1, n.screen.column = 1; }, "\r\ny"},
      {"AVATAR run", Emulation::Avatar,
       [](Frame& n) { put_text(n, 0, 0, std::string(20, '='), 7), n.screen.column = 20; },
       "\x19=\x14"},
      {"AVATAR run of ten", Emulation::Avatar,
       [](Frame& n) { put_text(n, 0, 0, std::string(10, '='), 7), n.screen.column = 10; },
       "\x19=\x09="},
      {"the last cell is never written", Emulation::Ansi,
       [](Frame& n) { put_text(n, LAST_ROW, LAST_COLUMN, "z", 7); }, ""},
      {"a cell the picture does not know stays", Emulation::Ansi,
       [](Frame& n) {
         // The cell differs from the base, but with its known flag off the difference must not be
         // sent.
         n.screen.cells[5][5] = {'q', 7}, n.known[5][5] = false;
       },
       ""},
  };
  for (const Case& c : cases) {
    const Frame last = blank_known(7);
    Frame next = last;
    c.change(next);
    EXPECT_EQ(frame_diff(last, next, c.emulation).bytes, c.bytes) << c.name;
  }
}

TEST(FrameDiff, ATerminalNobodyKnowsIsClearedFirst) {
  Frame last;
  Frame next = blank_known(0x1F);
  put_text(next, 0, 0, "title", 0x1E);
  const std::string ansi = frame_diff(last, next, Emulation::Ansi).bytes;
  // These 20 bytes set the colour 0x1F, then clear by form feed and by ESC[2J, then home the
  // cursor. The colour goes first so that it is in force when the screen is erased.
  EXPECT_EQ(ansi.substr(0, 20), "\x1b[0;1;37;44m\f\x1b[2J\x1b[H");
  BbsTerminal t;
  // Leaves text, a red foreground and a moved cursor behind, all of which the diff has to
  // override.
  t.feed("junk from the BBS\r\n\x1b[31mmore junk");
  t.feed(ansi);
  EXPECT_TRUE(shows_picture(t, next));
}

// The play screen's panel interiors are painted blank and then covered by
// cards, and it starts with two clears: in one frame only the end counts.
TEST(FrameDiff, CellsDrawnTwiceCostNothing) {
  const Frame last = blank_known(7);
  Frame once = last;
  for (int r = 2; r < 20; ++r) put_text(once, r, 4, std::string(30, '\xb0'), 0x70);
  Frame twice = last;
  twice.screen.clear(0x0F);
  twice.screen.clear(7);
  for (int r = 2; r < 20; ++r) put_text(twice, r, 4, std::string(30, ' '), 0x1F);
  for (int r = 2; r < 20; ++r) put_text(twice, r, 4, std::string(30, '\xb0'), 0x70);
  EXPECT_EQ(frame_diff(last, twice, Emulation::Ansi).bytes,
            frame_diff(last, once, Emulation::Ansi).bytes);
}

// A blank shows only its background: the pen goes on across it, an erase
// takes the background alone, a blink bit still counts. What the terminal
// holds is recorded truthfully, so a character drawn later over a blank
// painted in another pen gets its own.
TEST(FrameDiff, ABlankShowsOnlyItsBackground) {
  struct Case {
    const char* name;
    void (*change)(Frame& next);
    const char* bytes;
  };
  // From a known screen of grey on black, pen grey on black, cursor home.
  const Case cases[] = {
      {"a space between bright bars keeps the bright pen",
       [](Frame& n) {
         put_text(n, 0, 0, "\xb3", 0x7F), put_text(n, 0, 1, " ", 0x70);
         put_text(n, 0, 2, "\xb3", 0x7F), n.screen.column = 3;
       },
       "\x1b[1;47m\xb3 \xb3"},
      {"a blank on the same background needs nothing",
       [](Frame& n) { put_text(n, 0, 0, "     ", 0x0E); }, ""},
      {"a blank in blink is not the same", [](Frame& n) { put_text(n, 0, 0, " ", 0x87); },
       "\x1b[5m \b"},
      {"an erase takes the background and keeps the foreground",
       [](Frame& n) {
         put_text(n, 3, 0, "ab", 0x07), put_text(n, 3, 2, std::string(78, ' '), 0x4E);
         n.screen.row = 3, n.screen.column = 2;
       },
       "\x1b[4Hab\x1b[41m\x1b[K"},
      {"blanks take the next word's pen",
       [](Frame& n) {
         put_text(n, 0, 0, "  ", 0x10), put_text(n, 0, 2, "go", 0x1E), n.screen.column = 4;
       },
       "\x1b[1;33;44m  go"},
  };
  for (const Case& c : cases) {
    const Frame last = blank_known(7);
    Frame next = last;
    c.change(next);
    const FrameDiff diff = frame_diff(last, next, Emulation::Ansi, true);
    EXPECT_EQ(diff.bytes, c.bytes) << c.name;
    BbsTerminal t;
    t.feed("\x1b[2J\x1b[H");
    t.feed(diff.bytes);
    EXPECT_TRUE(shows_picture(t, next)) << c.name;
    EXPECT_TRUE(screens_match_exactly(t, diff.shown.screen)) << c.name;
  }

  // The space between the bars holds the bright pen now: a character drawn
  // there later gets the colour it asks for.
  const Frame last = blank_known(7);
  Frame bars = last;
  cases[0].change(bars);
  const FrameDiff first = frame_diff(last, bars, Emulation::Ansi, true);
  EXPECT_EQ(first.shown.screen.cells[0][1], (ScreenCell{' ', 0x7F}));
  Frame letter = bars;
  put_text(letter, 0, 1, "x", 0x70);
  const FrameDiff second = frame_diff(first.shown, letter, Emulation::Ansi, true);
  EXPECT_EQ(second.bytes, "\b\b\x1b[0;30;47mx\x1b[C");
  BbsTerminal t;
  t.feed("\x1b[2J\x1b[H" + first.bytes + second.bytes);
  EXPECT_EQ(t.cell(1, 2).character, 'x');
  EXPECT_EQ(t.cell(1, 2).attribute, 0x70);
}

// A BBS caller's cursor that goes away and back is saved once and then
// returns with ESC[u, only with the pen it was saved with (some terminals
// restore that too); a sysop's console gets no saves.
TEST(FrameDiff, ACursorThatComesBackReturnsToItsSavedPlace) {
  Frame last = blank_known(7);
  last.screen.row = 21, last.screen.column = 55;
  auto tick = [](const Frame& from, char digit, uint8_t attribute) {
    Frame next = from;
    put_text(next, 20, 24, std::string(1, digit), attribute);
    return next;
  };
  const FrameDiff first = frame_diff(last, tick(last, '9', 7), Emulation::Ansi, true);
  EXPECT_EQ(first.bytes, "\x1b[21;25H\x1b[s9\r\n\x1b[55C");
  const FrameDiff second =
      frame_diff(first.shown, tick(first.shown, '8', 7), Emulation::Ansi, true);
  EXPECT_EQ(second.bytes, "\x1b[u8\r\n\x1b[55C");
  EXPECT_LE(second.bytes.size(), 12u);
  // A cell drawn first in another pen: on the way to the digit the pen is
  // not the saved one.
  Frame with_other_pen = tick(second.shown, '7', 7);
  put_text(with_other_pen, 0, 0, "a", 0x0C);
  const FrameDiff other_pen = frame_diff(second.shown, with_other_pen, Emulation::Ansi, true);
  EXPECT_EQ(other_pen.bytes.find("\x1b[u"), std::string::npos) << other_pen.bytes;
  const FrameDiff console = frame_diff(last, tick(last, '9', 7), Emulation::Ansi);
  EXPECT_EQ(console.bytes.find("\x1b[s"), std::string::npos);

  // Through a host that turns LF into CR LF, on a BBS terminal.
  BbsTerminal clean, converted;
  for (BbsTerminal* t : {&clean, &converted}) t->feed("\x1b[2J\x1b[22;56H");
  for (const FrameDiff* d : {&first, &second, &other_pen}) {
    clean.feed(d->bytes);
    converted.feed(lf_to_crlf(d->bytes));
  }
  EXPECT_TRUE(screens_match(clean, converted));
  EXPECT_TRUE(screens_match_exactly(clean, other_pen.shown.screen));
  EXPECT_EQ(clean.cell(21, 25).character, '7');
}

}  // namespace
