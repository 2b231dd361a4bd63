/*
 * Checks that the writer's shortened output leaves a caller with the same screen as an encoder
 * that sends everything in full. Scripts of recorded operations go through run_writer and
 * run_naive, both results are fed to simulated terminals, and these are compared with each other
 * and with the writer's shadow screen. The scripts imitate a card game, aim at one rule, or are
 * random. Other tests drive a ScreenWriter directly and pin exact bytes or an upper limit on their
 * number. A writer remembers what it has sent, so in those tests the order of the calls and the
 * places where output is taken decide the result.
 */
#include "doorkit/codecs/screen_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "doorkit/codecs/markup.h"
#include "tests/support/bbs_terminal.h"
#include "tests/support/crlf_front.h"
#include "tests/support/screen_check.h"

namespace {

// One output operation of the kit, recorded so that the same script can run
// through the ScreenWriter and through the naive encoder below.
struct Op {
  enum Kind : uint8_t { Colour, Text, GoTo, Clear, ClearEol, Raw, Take } kind;
  // For Colour, a is the attribute; for GoTo, a is the row and b the column, both counted from 1.
  // Text and Raw use bytes, and the remaining kinds use none of the three.
  int a = 0;
  int b = 0;
  std::string bytes;
};
using Script = std::vector<Op>;

// Records the callbacks of apply_markup in their order, so "`red`x" becomes Colour 4 and then Text
// x. It holds a reference, so the script must outlive the sink.
class ScriptSink final : public MarkupSink {
 public:
  explicit ScriptSink(Script& script) : script_(script) {}
  void on_text(std::string_view text) override {
    script_.push_back({Op::Text, 0, 0, std::string(text)});
  }
  void on_attribute(uint8_t attribute) override {
    script_.push_back({Op::Colour, attribute, 0, {}});
  }

 private:
  Script& script_;
};

void colour(Script& s, int attribute) { s.push_back({Op::Colour, attribute, 0, {}}); }
void text(Script& s, const std::string& t) { s.push_back({Op::Text, 0, 0, t}); }
void go(Script& s, int row, int column) { s.push_back({Op::GoTo, row, column, {}}); }
void clear(Script& s) { s.push_back({Op::Clear, 0, 0, {}}); }
void eol(Script& s) { s.push_back({Op::ClearEol, 0, 0, {}}); }
void raw(Script& s, const std::string& r) { s.push_back({Op::Raw, 0, 0, r}); }
// Marks a point where the writer has to hand out its bytes. run_naive ignores it, so a flush may
// change the bytes but not the picture.
void take(Script& s) { s.push_back({Op::Take, 0, 0, {}}); }
void markup(Script& s, const std::string& t) {
  ScriptSink sink(s);
  apply_markup(t, sink);
}

// The writer comes in by reference and keeps its state, so a second script is encoded against the
// screen the first one left. The last take_output collects what a script without a final Take
// leaves pending.
std::string run_writer(ScreenWriter& w, const Script& script) {
  std::string out;
  for (const Op& op : script) {
    switch (op.kind) {
      case Op::Colour:
        w.set_attribute(uint8_t(op.a));
        break;
      case Op::Text:
        w.text(op.bytes.data(), op.bytes.size());
        break;
      case Op::GoTo:
        w.go_to(op.a, op.b);
        break;
      case Op::Clear:
        w.clear_screen();
        break;
      case Op::ClearEol:
        w.clear_to_eol();
        break;
      case Op::Raw:
        w.raw(reinterpret_cast<const uint8_t*>(op.bytes.data()), op.bytes.size());
        break;
      case Op::Take:
        w.take_output(out);
        break;
    }
  }
  w.take_output(out);
  return out;
}

// Everything in full, every time: a complete colour before every print and an
// absolute move for every go_to.
std::string run_naive(Emulation e, const Script& script) {
  // Grey on black, the same colour a new ScreenWriter starts with; a script that prints before
  // setting a colour would otherwise differ between the two.
  int pen = 7;
  std::string out;
  auto full_colour = [&] {
    if (e == Emulation::Ansi) out += ansi_for_attribute(uint8_t(pen));
    if (e == Emulation::Avatar) out += std::string{'\x16', '\x01', char(pen)};
  };
  auto clear_screen = [&] {
    // The colour goes out before the erase because the erased cells take the current background.
    if (e == Emulation::Ansi) {
      full_colour();
      out += "\f\x1b[2J\x1b[H";
    } else {
      out += "\f";
      // AVATAR/0's form feed clears in colour 3: a coloured background is
      // painted row by row with clear-to-end-of-line.
      if (e == Emulation::Avatar && (pen & 0x70) != 0) {
        full_colour();
        for (int r = 1; r <= 25; ++r)
          out += std::string{'\x16', '\x08', char(r), '\x01', '\x16', '\x07'};
        // Painting ends on row 25, so the cursor has to be sent home, where a clear is expected to
        // leave it.
        out += std::string{'\x16', '\x08', '\x01', '\x01'};
      }
    }
  };
  for (const Op& op : script) {
    switch (op.kind) {
      case Op::Colour:
        pen = op.a;
        break;
      case Op::Text:
        full_colour();
        // A form feed inside text acts as a full clear, and NUL and ESC are dropped, so text
        // cannot smuggle in a control sequence. The writer has to treat these bytes alike for the
        // screens to match.
        for (char c : op.bytes) {
          if (c == '\f') {
            clear_screen();
          } else if (c != '\0' && c != '\x1b') {
            out += c;
          }
        }
        break;
      case Op::GoTo:
        // A plain caller gets nothing for a move: its text simply continues where the cursor is.
        if (e == Emulation::Ansi)
          out += "\x1b[" + std::to_string(op.a) + ";" + std::to_string(op.b) + "H";
        if (e == Emulation::Avatar) out += std::string{'\x16', '\x08', char(op.a), char(op.b)};
        break;
      case Op::Clear:
        clear_screen();
        break;
      case Op::ClearEol:
        full_colour();
        if (e == Emulation::Ansi) out += "\x1b[K";
        if (e == Emulation::Avatar) out += "\x16\x07";
        break;
      case Op::Raw:
        full_colour();  // a screen file starts from the current colour
        out += op.bytes;
        break;
      case Op::Take:
        break;
    }
  }
  return out;
}

// Plain shares the ANSI terminal, since a plain caller is sent only text and control characters.
BbsTerminal::Mode mode_of(Emulation e) {
  return e == Emulation::Avatar ? BbsTerminal::Mode::Avatar : BbsTerminal::Mode::Ansi;
}

// Both byte strings are kept so that a test can also compare their lengths or look for a certain
// encoding.
struct Outcome {
  std::string writer_bytes;
  std::string naive_bytes;
};

// Runs a script both ways; the caller must see the same screen and cursor,
// and the writer's shadow screen must be what the caller sees.
Outcome expect_same_effect(const std::string& name, const Script& script,
                           Emulation e = Emulation::Ansi) {
  ScreenWriter writer;
  writer.set_emulation(e);
  Outcome outcome{run_writer(writer, script), run_naive(e, script)};
  BbsTerminal lazy(mode_of(e)), naive(mode_of(e));
  lazy.feed(outcome.writer_bytes);
  naive.feed(outcome.naive_bytes);
  EXPECT_TRUE(screens_match(lazy, naive)) << name << "\n" << screen_dump(naive);
  // A shadow that has drifted from the caller's screen would make later skips wrong even while the
  // picture still looks right, so it is compared as well.
  EXPECT_TRUE(screens_match(lazy, writer.screen())) << name;
  EXPECT_EQ(lazy.cursor(), (TerminalPosition{writer.cursor_row(), writer.cursor_column()})) << name;
  return outcome;
}

// --- Game-like scripts ---

constexpr int CARD_COLOUR = 0x70;   // black on white
constexpr int BOARD_COLOUR = 0x1F;  // bright white on blue
const int PROMPT_ROW = 22;
const int PROMPT_COLUMN = 30;

// Width and height include the border: 80 wide gives a corner, 78 line characters and a corner.
// Both must be at least 2, and the inside is not painted.
void box(Script& s, int row, int column, int width, int height) {
  go(s, row, column);
  text(s, "\xda" + std::string(width - 2, '\xc4') + "\xbf");
  for (int r = 1; r < height - 1; ++r) {
    go(s, row + r, column);
    text(s, "\xb3");
    go(s, row + r, column + width - 1);
    text(s, "\xb3");
  }
  go(s, row + height - 1, column);
  text(s, "\xc0" + std::string(width - 2, '\xc4') + "\xd9");
}

void play_screen(Script& s, int deal) {
  colour(s, BOARD_COLOUR);
  box(s, 1, 1, 80, 21);
  go(s, 2, 3);
  markup(s, "`bright yellow blue`Morvante's Solitaire`bright white blue`  Deal " +
                std::to_string(deal));
  static const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  for (int p = 0; p < 16; ++p) {
    // Sixteen positions in four rows of four: p = 0 lands at row 5, column 8 and p = 15 at row 17,
    // column 62, inside the box of 21 rows.
    int row = 5 + (p / 4) * 4, column = 8 + (p % 4) * 18;
    colour(s, BOARD_COLOUR);
    go(s, row, column);
    char label[8];
    std::snprintf(label, sizeof label, "%02d", p + 1);
    text(s, label);
    // Seven shares no factor with 52, so the sixteen cards of a deal differ. In deal 1, p = 2
    // gives card 17: suit 1, rank index 4, thus a 5 with glyph 4, in red on white.
    int card = (p * 7 + deal * 3) % 52;
    colour(s, (card / 13) % 2 ? (CARD_COLOUR | 4) : CARD_COLOUR);
    go(s, row + 1, column);
    text(s, std::string(" ") + ranks[card % 13] + char(3 + card / 13) + " ");
  }
  go(s, PROMPT_ROW, 1);
  markup(s, "`bright white black`Select two positions: ");
}

void timer(Script& s, int seconds) {
  go(s, 2, 66);
  char value[16];
  // The fixed width of three keeps the number in columns 72 to 74, so a new second touches only
  // the digits that differ.
  std::snprintf(value, sizeof value, "Time: %3d", seconds);
  markup(s, "`bright cyan blue`" + std::string(value));
  go(s, PROMPT_ROW, PROMPT_COLUMN);
  take(s);
}

void message(Script& s, const std::string& m, bool clear_it) {
  go(s, 24, 1);
  // The colour has to be set before the erase, which paints the row in the pen's background;
  // otherwise the row could keep the board's or a card's colour.
  colour(s, 7);
  eol(s);
  if (!clear_it) {
    // Centres the message: 31 characters start at column 25 and end at column 55. The sum is
    // unsigned, so a message must stay shorter than 80 characters.
    go(s, 24, int(40 - m.size() / 2));
    markup(s, "`bright red`" + m);
  }
  go(s, PROMPT_ROW, PROMPT_COLUMN);
  take(s);
}

Script game_session(int deals) {
  Script s;
  for (int deal = 1; deal <= deals; ++deal) {
    clear(s);
    play_screen(s, deal);
    take(s);
    for (int tick = 0; tick < 60; ++tick) {
      // The integer division changes the time once in 20 ticks, 90, 89, 88, so the other ticks
      // draw what is already there.
      timer(s, 90 - tick / 20);
      if (tick == 10) message(s, "That is not a group of fifteen!", false);
      if (tick == 30) message(s, "", true);
      if (tick == 35) message(s, "Two cards selected", false);
    }
    go(s, PROMPT_ROW, PROMPT_COLUMN);
    text(s, "07 12\r\n");
  }
  return s;
}

TEST(ScreenWriter, GameSessionLooksTheSameAsTheNaiveForm) {
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    Outcome o = expect_same_effect("game session", game_session(3), e);
    // The same picture alone would not show that anything is saved; this demands less than half of
    // the full encoding.
    EXPECT_LT(o.writer_bytes.size(), o.naive_bytes.size() / 2);
  }
}

TEST(ScreenWriter, RedrawThatChangesNothingSendsNothing) {
  ScreenWriter w;
  Script frame;
  clear(frame);
  play_screen(frame, 1);
  go(frame, PROMPT_ROW, PROMPT_COLUMN);
  run_writer(w, frame);

  Script again;
  play_screen(again, 1);
  go(again, PROMPT_ROW, PROMPT_COLUMN);
  // The frame is drawn without a clear. Its cells match the shadow in character and colour and the
  // cursor ends where it already was, so not even a move is due.
  EXPECT_EQ(run_writer(w, again), "");

  Script same_time;
  timer(same_time, 90);
  // The first drawing of the timer: the cursor comes back to the prompt and
  // saves its place there.
  const std::string first = run_writer(w, same_time);
  // The last 11 bytes are the absolute move, 8 bytes, and the save, 3 bytes. Later returns to the
  // prompt can then use the 3-byte restore.
  EXPECT_EQ(first.substr(first.size() - 11), "\x1b[22;30H\x1b[s");
  for (int tick = 0; tick < 19; ++tick) EXPECT_EQ(run_writer(w, same_time), "") << tick;

  Script two_digits;
  timer(two_digits, 89);
  // From 90 to 89 both digits change, in columns 73 and 74; the label and the blank in column 72
  // are not sent again.
  EXPECT_EQ(run_writer(w, two_digits), "\x1b[2;73H89\x1b[u");
  Script next_second;
  timer(next_second, 88);
  std::string bytes = run_writer(w, next_second);
  // One digit changes: a move there, the digit, back to the saved place.
  EXPECT_EQ(bytes, "\x1b[2;74H8\x1b[u");

  Script cleared_twice;
  message(cleared_twice, "", true);
  run_writer(w, cleared_twice);
  EXPECT_EQ(run_writer(w, cleared_twice), "");
}

// Line noise spoils the caller's screen; the caller asks for a redraw, which
// clears and draws the same screen again: it must all arrive again.
TEST(ScreenWriter, ARedrawAfterAClearMendsASpoiledScreen) {
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    ScreenWriter w;
    w.set_emulation(e);
    Script frame;
    clear(frame);
    play_screen(frame, 1);
    go(frame, PROMPT_ROW, PROMPT_COLUMN);
    BbsTerminal caller(mode_of(e));
    caller.feed(run_writer(w, frame));
    // Only the caller's terminal gets the noise, so the writer's shadow still holds the old
    // picture. A clear that was skipped, or one that left the shadow's cells in place, would mend
    // nothing. The noise also leaves a foreign colour and cursor behind.
    caller.feed("\x1b[5;5Hnoise\x1b[12;1H\x1b[2K\x1b[44m\x1b[20;30Hmore noise");
    caller.feed(run_writer(w, frame));
    EXPECT_TRUE(screens_match(caller, w.screen()));
    BbsTerminal clean(mode_of(e));
    clean.feed(run_naive(e, frame));
    EXPECT_TRUE(screens_match(caller, clean));
  }
}

TEST(ScreenWriter, TheLastCellAndTheBottomLineFeedScroll) {
  Script s;
  clear(s);
  colour(s, 0x2E);
  go(s, 1, 1);
  text(s, "top line");
  go(s, 25, 1);
  text(s, "bottom");
  take(s);
  colour(s, 7);
  go(s, 25, 80);
  text(s, " ");  // the cell is a grey-on-black blank already, but writing it scrolls
  colour(s, 0x4F);
  text(s, "\r\nafter\n\n");
  expect_same_effect("scroll", s);

  ScreenWriter w;
  run_writer(w, s);
  EXPECT_EQ(shadow_row_text(w.screen(), 25).substr(0, 5), "     ");
  // Four scrolls in all: one for the last cell, one for the CR LF and two for the final line
  // feeds. They take "bottom" from row 25 to 21, and "after", written after the second, to row 23.
  EXPECT_EQ(shadow_row_text(w.screen(), 21).substr(0, 6), "bottom");
  EXPECT_EQ(shadow_row_text(w.screen(), 23).substr(0, 6), "after ");
  // The shadow counts from 0, so this is row 25, column 1: a row that scrolls in takes the colour
  // of the pen.
  EXPECT_EQ(w.screen().cells[24][0].attribute, 0x4F);
}

// A line feed on the last row has to reach the caller, since it scrolls; a
// host may turn it into CR LF, so what follows must not depend on its column.
TEST(ScreenWriter, AScrollThroughAHostThatTurnsLineFeedsIntoCrLf) {
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    Script s;
    clear(s);
    go(s, 24, 10);
    text(s, "up");
    go(s, 25, 10);
    text(s, "a\nb\nc");
    // Flushing between c and d makes the writer continue from a cursor the host may have moved to
    // another column than the one it asked for.
    take(s);
    text(s, "d");
    ScreenWriter w;
    w.set_emulation(e);
    const std::string bytes = run_writer(w, s);
    BbsTerminal clean(mode_of(e)), converted(mode_of(e));
    clean.feed(bytes);
    converted.feed(lf_to_crlf(bytes));
    EXPECT_TRUE(screens_match(clean, converted));
    EXPECT_TRUE(screens_match(clean, w.screen()));
    EXPECT_EQ(clean.row_text(22).substr(9, 2), "up");
    // A line feed keeps the column, so a, b, c and d stand in columns 10 to 13. The first two have
    // scrolled up, which leaves two blanks before "cd".
    EXPECT_EQ(clean.row_text(25).substr(9, 4), "  cd");
  }
}

TEST(ScreenWriter, ControlsInText) {
  Script s;
  clear(s);
  colour(s, 0x1E);
  text(s, std::string("a\tb\bc\rd\ne\a\x1b[31m", 13));
  // The explicit length keeps the NUL and the x behind it; without it the string would end after
  // "nul".
  text(s, std::string("nul\0x", 5));
  go(s, 10, 5);
  // Column 5 leaves room for four steps back, so the last two backspaces meet the left edge.
  text(s, "\b\b\b\b\b\bleft");
  text(s, "\fcleared");
  // These codes are printed as glyphs and fill a cell like any letter, as the check of row 1 below
  // shows.
  text(s, "\x03\x04\x05\x06\x18\x19\x7f");
  expect_same_effect("controls", s);

  ScreenWriter w;
  std::string out = run_writer(w, s);
  EXPECT_EQ(out.find("[31m"), std::string::npos) << "ESC in text is dropped";
  EXPECT_NE(out.find('\a'), std::string::npos);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_EQ(shadow_row_text(w.screen(), 1).substr(0, 15), "cleared\x03\x04\x05\x06\x18\x19\x7f ");
}

// A screen file that clears makes the caller's cursor known: the text after
// it, and the line ends that move the cursor, go where the program means.
TEST(ScreenWriter, TextAfterAScreenFileThatClears) {
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    Script s;
    // The file sets no colour, so the pen that run_naive keeps stays right for the text that
    // follows.
    raw(s, "\x1b[2Jtitle");
    text(s, "\r\nnext\r\n");
    take(s);
    text(s, "\tlast\b\b");
    expect_same_effect("after a clearing file", s, e);
  }
}

TEST(ScreenWriter, BellIsAlwaysSent) {
  ScreenWriter w;
  Script s;
  clear(s);
  run_writer(w, s);
  std::string out;
  // A bell changes no cell and no cursor, so comparing with the shadow cannot tell that it is
  // needed.
  w.text("\a", 1);
  w.take_output(out);
  EXPECT_EQ(out, "\a");
}

TEST(ScreenWriter, RandomScriptsLookTheSame) {
  for (unsigned seed = 1; seed <= 250; ++seed) {
    std::mt19937 random(seed);
    Script s;
    // Every third seed starts without a clear, so the writer also has to work from a screen it did
    // not set up.
    if (seed % 3) clear(s);
    for (int i = 0; i < 120; ++i) {
      switch (random() % 12) {
        case 0:
        case 1:
          colour(s, int(random() % 256));
          break;
        case 2:
        case 3:
          go(s, 1 + int(random() % 25), 1 + int(random() % 80));
          break;
        case 4:
          // Up to 99 equal letters, enough to run over a line end and, low on the screen, to
          // scroll; a length of 0 gives an empty text.
          text(s, std::string(random() % 100, char('A' + random() % 3)));
          break;
        case 5:
          text(s, std::string(1, "\r\n\b\t"[random() % 4]));
          break;
        case 6:
          eol(s);
          break;
        case 7:
          take(s);
          break;
        case 8:
          if (random() % 10 == 0) clear(s);
          break;
        case 9:
          raw(s, "\x1b[" + std::to_string(1 + random() % 25) + ";" +
                     std::to_string(1 + random() % 80) + "H\x1b[1;3" +
                     std::to_string(random() % 8) + "mraw\xb3");
          // The writer takes over the colour a raw sequence sets, while run_naive does not read
          // it. Setting a colour at once gives both the same pen again.
          colour(s, int(random() % 256));
          break;
        default:
          text(s, "x" + std::to_string(random() % 1000) + " \xc4\x03");
          break;
      }
    }
    for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
      expect_same_effect("seed " + std::to_string(seed), s, e);
    }
    // One failing seed is enough: its name repeats the script, and more would only bury its screen
    // dump.
    if (HasFailure()) break;
  }
}

// --- Smaller rules ---

std::string output_of(ScreenWriter& w) {
  // take_output appends, so a fresh string returns just what is new since the last call. Dropping
  // the result marks the setup as already sent.
  std::string out;
  w.take_output(out);
  return out;
}

TEST(ScreenWriter, FirstOutputSendsColourAndPositionInFull) {
  ScreenWriter w;
  w.text("hi", 2);
  EXPECT_EQ(output_of(w), "\x1b[0;37;40mhi") << "text goes where the caller's cursor is";
  w.go_to(5, 5);
  w.text("x", 1);
  EXPECT_EQ(output_of(w), "\x1b[5;5Hx") << "the first move is absolute";

  // After this neither the caller's colour nor its cursor is known, so both go out in full
  // although the pen has not changed since the x.
  w.forget_caller_state();
  w.go_to(5, 7);
  w.text("y", 1);
  EXPECT_EQ(output_of(w), "\x1b[5;7H\x1b[0;37;40my");
}

struct MoveCase {
  const char* name;
  int from_row, from_column, to_row, to_column;
  // An upper limit and not an exact count, so a still shorter way to move would pass.
  size_t most_bytes;
};

TEST(ScreenWriter, MovesTheCheapestWay) {
  // The limits follow from the shortest forms: sending two cells again takes 2 bytes where ESC[2C
  // takes 4, three backspaces take 3, ESC[50C takes 5 and ESC[20;70H takes 8.
  const MoveCase cases[] = {
      {"same place", 5, 10, 5, 10, 0},
      {"over two same-colour cells", 5, 10, 5, 12, 2},
      {"back one", 5, 10, 5, 9, 1},
      {"back three", 5, 10, 5, 7, 3},
      {"far right", 5, 10, 5, 60, 5},
      {"start of next line", 5, 10, 6, 1, 2},
      {"down two (ESC[2B: a host may turn a bare line feed into CR LF)", 5, 10, 7, 10, 4},
      {"up one", 5, 10, 4, 10, 3},
      {"far away", 5, 10, 20, 70, 8},
  };
  for (const MoveCase& c : cases) {
    ScreenWriter w;
    w.clear_screen();
    for (int r = 1; r <= 25; ++r) {  // a screen full of text in the pen's colour
      // Row 25 gets only 79 characters, because one in its last cell would scroll the screen.
      w.go_to(r, 1);
      w.text(std::string(r == 25 ? 79 : 80, char('a' + r % 26)).data(), r == 25 ? 79 : 80);
    }
    w.go_to(c.from_row, c.from_column);
    output_of(w);
    w.go_to(c.to_row, c.to_column);
    std::string bytes = output_of(w);
    EXPECT_LE(bytes.size(), c.most_bytes) << c.name;
    BbsTerminal t;
    EXPECT_EQ(w.screen().row + 1, c.to_row) << c.name;
    EXPECT_EQ(w.screen().column + 1, c.to_column) << c.name;
  }
}

TEST(ScreenWriter, ClearToEndOfLineOnlyWhenSomethingIsThere) {
  ScreenWriter w;
  w.clear_screen();
  w.go_to(3, 10);
  w.clear_to_eol();
  EXPECT_EQ(output_of(w).find("\x1b[K"), std::string::npos) << "the row is blank already";
  w.go_to(3, 10);
  w.clear_to_eol();
  EXPECT_EQ(output_of(w), "");
  w.text("abc", 3);
  w.go_to(3, 11);
  // Black on red. The caller's pen is still 7, and an erase needs only the new background, so the
  // black foreground is not sent.
  w.set_attribute(0x40);
  w.clear_to_eol();
  std::string out = output_of(w);
  // The erased cells show only the pen's background: the foreground stays.
  EXPECT_NE(out.find("\x1b[41m\x1b[K"), std::string::npos)
      << "the erase takes the pen's background";
  EXPECT_EQ(w.screen().cells[2][9], (ScreenCell{'a', 7}));
  // The shadow holds 0x47 and not the pen's 0x40, because it records the colour the caller really
  // has. Column 11 is index 10, so the a before it survives.
  EXPECT_EQ(w.screen().cells[2][10], (ScreenCell{' ', 0x47}));
  EXPECT_EQ(w.screen().cells[2][79], (ScreenCell{' ', 0x47}));
}

TEST(ScreenWriter, ClearScreenForEachEmulation) {
  ScreenWriter ansi;
  ansi.set_attribute(0x1F);
  ansi.clear_screen();
  std::string out = output_of(ansi);
  EXPECT_EQ(out.substr(out.size() - 8), "\f\x1b[2J\x1b[H");
  EXPECT_EQ(ansi.screen().cells[10][10], (ScreenCell{' ', 0x1F}));

  // AVATAR's form feed clears in colour 3; on black the pen follows lazily,
  // on a coloured background every row is painted in the pen's colour.
  ScreenWriter avatar;
  avatar.set_emulation(Emulation::Avatar);
  avatar.set_attribute(0x0F);
  avatar.clear_screen();
  EXPECT_EQ(output_of(avatar), "\f");
  EXPECT_EQ(avatar.screen().attribute, 3);
  avatar.text("x", 1);
  // The form feed left the caller in colour 3, so the pen's 0x0F is sent now that something is
  // printed.
  EXPECT_EQ(output_of(avatar), "\x16\x01\x0fx");
  avatar.set_attribute(0x1F);
  avatar.clear_screen();
  output_of(avatar);
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    // The last column shows that the painting reached the right edge of the row.
    EXPECT_EQ(avatar.screen().cells[r][SCREEN_COLUMNS - 1], (ScreenCell{' ', 0x1F})) << r;
  }
  EXPECT_EQ(avatar.screen().row, 0);
  EXPECT_EQ(avatar.screen().column, 0);

  ScreenWriter plain;
  plain.set_emulation(Emulation::Plain);
  plain.clear_screen();
  EXPECT_EQ(output_of(plain), "\f");
}

TEST(ScreenWriter, RawBytesGoOutExactlyAndSetThePenAndCursor) {
  ScreenWriter w;
  w.clear_screen();
  output_of(w);
  const std::string file = "\x1b[1;33;44m\xc9\xcd\xbb\x1b[5;10Hhello\x1b[0;32m";
  // The caller is at 7 after the clear, so bright, yellow and red background all have to be sent
  // before the file.
  w.set_attribute(0x4E);
  w.raw(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  EXPECT_EQ(output_of(w), "\x1b[1;33;41m" + file) << "the pen first, then the bytes as they are";
  // "hello" starts at row 5, column 10 and leaves the cursor in column 15; the closing 0;32 makes
  // the pen plain green. As the writer has followed this, the "!" needs neither move nor colour.
  EXPECT_EQ(w.cursor_row(), 5);
  EXPECT_EQ(w.cursor_column(), 15);
  EXPECT_EQ(w.attribute(), 0x02);
  w.text("!", 1);
  EXPECT_EQ(output_of(w), "!");

  // Chunks split inside a sequence carry over, and nothing is put between them.
  ScreenWriter chunks;
  chunks.clear_screen();
  output_of(chunks);
  std::string sent;
  for (char c : file) {
    // Single bytes with a flush after each are the hardest split: a colour or move put between
    // them would break the sequence in progress.
    chunks.raw(reinterpret_cast<const uint8_t*>(&c), 1);
    chunks.take_output(sent);
  }
  EXPECT_EQ(sent, file);
  EXPECT_EQ(chunks.attribute(), 0x02);
}

TEST(ScreenWriter, AvatarGlyphsThatAreCodes) {
  ScreenWriter w;
  w.set_emulation(Emulation::Avatar);
  w.clear_screen();
  w.set_attribute(7);
  // In AVATAR 0x16 starts a command and 0x19 a repeat, so sent bare they would swallow the
  // letters. The test leaves the encoding open and asks only that four glyphs appear.
  w.text("\x16\x19ok", 4);
  std::string out = output_of(w);
  BbsTerminal t(BbsTerminal::Mode::Avatar);
  t.feed(out);
  EXPECT_TRUE(screens_match(t, w.screen()));
  EXPECT_EQ(shadow_row_text(w.screen(), 1).substr(0, 4), "\x16\x19ok");
  EXPECT_EQ(w.screen().column, 4);
}

TEST(ScreenWriter, AvatarRunsGoOutAsRepeats) {
  Script s;
  clear(s);
  colour(s, 0x1E);
  go(s, 3, 2);
  text(s, std::string(78, '\xc4'));
  go(s, 24, 70);
  text(s, std::string(30, '='));  // over the line end, through the last cell: scrolls
  go(s, 10, 10);
  text(s, "aaabbbbbbbb");
  Outcome o = expect_same_effect("avatar runs", s, Emulation::Avatar);
  // 78 is 0x4E, so the whole line takes three bytes: the repeat code, the character and the count.
  EXPECT_NE(o.writer_bytes.find(std::string("\x19\xc4\x4e", 3)), std::string::npos);
  EXPECT_NE(o.writer_bytes.find("\x19=\x1e"), std::string::npos);
  // Three a's go out as they are, since a repeat would take three bytes too. The literal is split
  // because \x19b would be read as one hex escape.
  EXPECT_NE(o.writer_bytes.find("aaa\x19"
                                "b\x08"),
            std::string::npos);

  // Cells the caller has already are not repeated.
  ScreenWriter w;
  w.set_emulation(Emulation::Avatar);
  run_writer(w, s);
  Script again;
  colour(again, 0x1E);
  go(again, 3, 2);
  // The first 70 cells are unchanged, so the move goes to column 2 + 70 = 72, which is 0x48, and a
  // repeat sends the eight dashes.
  text(again, std::string(70, '\xc4') + std::string(8, '-'));
  go(again, 10, 10);
  // Row 10, column 10: argument bytes of 10 would become CR LF on some
  // hosts, so the move goes to 9, 9 and steps down and right.
  EXPECT_EQ(run_writer(w, again),
            std::string("\x16\x08\x03\x48\x19-\x08\x16\x08\x09\x09\x16\x04\x16\x06", 15));
}

TEST(ScreenWriter, PlainCallersGetTheTextAsItIs) {
  ScreenWriter w;
  w.set_emulation(Emulation::Plain);
  w.set_attribute(0x1F);
  w.text("Hello\r\n", 7);
  w.go_to(10, 10);
  w.text("\tthere\b!", 8);
  w.clear_to_eol();
  EXPECT_EQ(output_of(w), "Hello\r\n\tthere\b!");
  EXPECT_EQ(w.cursor_row(), 2);
  // The go_to is ignored, so the tab starts in column 1 of row 2 and leads to column 9. "there"
  // ends before column 14, and the backspace and "!" come back to the same place.
  EXPECT_EQ(w.cursor_column(), 14);
  w.text("Hello", 5);  // same text again at a new place: nothing is skipped
  EXPECT_EQ(output_of(w), "Hello");
}

// A plain caller has no cursor moves: spaces over blank cells before a
// carriage return, or up to the end of the row, are left out or become a
// line end, and nothing else changes.
TEST(ScreenWriter, PlainCallersGetNoBlanksTheyAlreadyHave) {
  struct Case {
    const char* name;
    std::string text;
    size_t most_bytes;
  };
  // The limits include one form feed for the clear: 1 + 5 + 2 + 6 + 2 = 16 in the first case. A
  // bare line feed keeps the column, so the spaces before it decide where "cd" starts.
  const Case cases[] = {
      {"spaces before a line end", "Name:      \r\nScore:     \r\n", 16},
      {"blanks to the end of the row", "Left" + std::string(76, ' ') + "Next row", 15},
      {"spaces that end the output stay", "Prompt:   ", 11},
      {"spaces over text are sent", "abcdef\rab    \r\n", 17},
      {"spaces before a bare line feed stay", "ab   \ncd", 9},
  };
  for (const Case& c : cases) {
    Script s;
    clear(s);
    text(s, c.text);
    Outcome o = expect_same_effect(c.name, s, Emulation::Plain);
    EXPECT_LE(o.writer_bytes.size(), c.most_bytes) << c.name;
  }
}

TEST(ScreenWriter, GoToOutsideTheScreen) {
  ScreenWriter w;
  w.clear_screen();
  w.go_to(4, 4);
  // A zero or negative coordinate drops the whole move, even when the other one is valid; one that
  // is too large is cut to the last row or column.
  w.go_to(0, 9);
  w.go_to(9, -1);
  EXPECT_EQ(w.cursor_row(), 4);
  EXPECT_EQ(w.cursor_column(), 4);
  w.go_to(99, 200);
  EXPECT_EQ(w.cursor_row(), 25);
  EXPECT_EQ(w.cursor_column(), 80);
}

TEST(ScreenWriter, CopiesKeepTheirOwnScreen) {
  ScreenWriter a;
  a.clear_screen();
  a.text("one", 3);
  // Copied while "one" is still waiting to be taken, so pending work has to be copied along with
  // the screen.
  ScreenWriter b = a;
  b.text("two", 3);
  std::string out;
  b.take_output(out);
  a.take_output(out);
  EXPECT_EQ(shadow_row_text(a.screen(), 1).substr(0, 6), "one   ");
  EXPECT_EQ(shadow_row_text(b.screen(), 1).substr(0, 6), "onetwo");
  // Assignment has to separate the two just as copying does: the "!" written to a must leave
  // column 7 of b blank.
  a = b;
  a.text("!", 1);
  a.take_output(out);
  EXPECT_EQ(shadow_row_text(a.screen(), 1).substr(0, 7), "onetwo!");
  EXPECT_EQ(shadow_row_text(b.screen(), 1).substr(0, 7), "onetwo ");
}

}  // namespace
