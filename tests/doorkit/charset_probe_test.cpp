// The character-set question at start-up: the terminal's reports picked out
// of what the caller sends, the verdict, and the whole exchange with a
// libvterm terminal at the far end of an in-memory line.
#include "doorkit/lines/charset_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorkit/codecs/line_progress.h"
#include "tests/support/answering_terminal.h"

namespace {

using Charset = AnsweringTerminal::Charset;

// The bound on a line whose speed is not known.
const int BOUND_MS = charset_probe_bound_ms(0);

// What one input should give: the cursor reports taken out of it, and every other byte, in the
// order it came, as the caller's own typing.
struct ScanCase {
  const char* name;
  std::string input;
  std::vector<CursorReport> reports;
  std::string kept;
};

// A report is ESC [ row ; column R, and at most three are taken. Whatever turns out not to be one
// is handed back whole: in "\x1b[1;\x1b[2;3R" the second ESC returns the first four bytes and
// begins the report 2, 3. The literals with \x18 are split because the 2 after it would be read as
// part of the hexadecimal number.
const ScanCase kScanCases[] = {
    {"two reports", "\x1b[5;10R\x1b[5;11R", {{5, 10}, {5, 11}}, ""},
    {"a key between them", "\x1b[1;1Ry\x1b[1;3R", {{1, 1}, {1, 3}}, "y"},
    {"keys before and after", "ab\x1b[12;80R\x1b[13;1Rcd", {{12, 80}, {13, 1}}, "abcd"},
    {"an arrow key is the caller's", "\x1b[A\x1b[2;2R\x1b[2;3R", {{2, 2}, {2, 3}}, "\x1b[A"},
    {"a lone ESC before a report", "\x1b\x1b[3;4R", {{3, 4}}, "\x1b"},
    {"a function key with parameters", "\x1b[11~\x1b[1;2R", {{1, 2}}, "\x1b[11~"},
    {"a fourth report after three is typing",
     "\x1b[1;1R\x1b[1;2R\x1b[1;3R\x1b[1;4R",
     {{1, 1}, {1, 2}, {1, 3}},
     "\x1b[1;4R"},
    {"too many digits is no report", "\x1b[12345;1R", {}, "\x1b[12345;1R"},
    {"a private report is not ours", "\x1b[?5;1R", {}, "\x1b[?5;1R"},
    {"an empty row is no report", "\x1b[;4R", {}, "\x1b[;4R"},
    {"a report cut off at the end", "x\x1b[7;", {}, "x\x1b[7;"},
    {"high bytes pass", "\xc3\xa9\x1b[1;1R", {{1, 1}}, "\xc3\xa9"},
    {"Alt and P is a key, not a string", "\x1bPq\x1b[1;1R", {{1, 1}}, "\x1bPq"},
    {"a control inside a report hands it back", "\x1b[1\r;1R\x1b[2;2R", {{2, 2}}, "\x1b[1\r;1R"},
    {"CAN drops a report",
     "\x1b[1;\x18"
     "2R",
     {},
     "\x1b[1;\x18"
     "2R"},
    {"ESC inside a report starts another", "\x1b[1;\x1b[2;3R", {{2, 3}}, "\x1b[1;"},
    {"a sub-parameter is no report", "\x1b[1:2R", {}, "\x1b[1:2R"},
    {"longer than any report is the caller's", "\x1b[00000000001;1R", {}, "\x1b[00000000001;1R"},
};

// The cuts are offsets in rising order; the bytes after the last one go in with a final feed.
// finish then gives back a sequence that was still open, such as the end of "x\x1b[7;". The
// scanner is the caller's, so its reports can be looked at afterwards.
std::string scan(const std::string& input, const std::vector<size_t>& cuts, ProbeReplyScanner& s) {
  std::string kept;
  size_t from = 0;
  for (size_t cut : cuts) {
    s.feed(reinterpret_cast<const uint8_t*>(input.data()) + from, cut - from, kept);
    from = cut;
  }
  s.feed(reinterpret_cast<const uint8_t*>(input.data()) + from, input.size() - from, kept);
  s.finish(kept);
  return kept;
}

void expect_reports(const ProbeReplyScanner& s, const ScanCase& c, const std::string& how) {
  // A wrong count leaves this helper, so the loop does not ask the scanner for reports it does not
  // have. The test itself goes on.
  ASSERT_EQ(size_t(s.count()), c.reports.size()) << c.name << how;
  for (size_t i = 0; i < c.reports.size(); ++i) {
    EXPECT_EQ(s.report(int(i)).row, c.reports[i].row) << c.name << how;
    EXPECT_EQ(s.report(int(i)).column, c.reports[i].column) << c.name << how;
  }
}

TEST(ProbeReplyScanner, TakesReportsAndKeepsTheRestWhereverReadsSplit) {
  for (const ScanCase& c : kScanCases) {
    // Cuts at 0 and at the full length are included, so a feed of no bytes must change nothing.
    // Each cut needs a new scanner, as reports add up.
    for (size_t cut = 0; cut <= c.input.size(); ++cut) {
      ProbeReplyScanner s;
      EXPECT_EQ(scan(c.input, {cut}, s), c.kept) << c.name << ", cut at " << cut;
      expect_reports(s, c, ", cut at " + std::to_string(cut));
    }
    // The cuts run from 1 to one before the end; the last byte goes in with the final feed in
    // scan.
    std::vector<size_t> every_byte;
    for (size_t i = 1; i < c.input.size(); ++i) every_byte.push_back(i);
    ProbeReplyScanner s;
    EXPECT_EQ(scan(c.input, every_byte, s), c.kept) << c.name << ", byte by byte";
    expect_reports(s, c, ", byte by byte");
  }
}

TEST(JudgeProbe, ColumnsMovedTellTheCharset) {
  struct Case {
    std::string answers;
    // What counts is how far the column moved between the first two reports, on the same row: one
    // is UTF-8, two or three a code page, anything else unclear. From 10 to 12 is two, so
    // CodePage. One report alone is unclear, which is not the same as no answer at all.
    ProbeVerdict verdict;
  } cases[] = {
      {"\x1b[4;10R\x1b[4;11R", ProbeVerdict::Utf8},
      {"\x1b[4;10R\x1b[4;12R", ProbeVerdict::CodePage},
      {"\x1b[4;10R\x1b[4;13R", ProbeVerdict::CodePage},
      {"\x1b[4;10R\x1b[4;10R", ProbeVerdict::Unclear},  // pending wrap at column 80
      {"\x1b[4;10R\x1b[4;14R", ProbeVerdict::Unclear},
      {"\x1b[4;80R\x1b[5;1R", ProbeVerdict::Unclear},  // the probe wrapped
      {"\x1b[4;10R", ProbeVerdict::Unclear},
      {"", ProbeVerdict::NoAnswer},
  };
  for (const Case& c : cases) {
    ProbeReplyScanner s;
    std::string kept;
    s.feed(reinterpret_cast<const uint8_t*>(c.answers.data()), c.answers.size(), kept);
    EXPECT_EQ(judge_probe(s), c.verdict) << c.answers.substr(1);
  }
}

TEST(JudgeProbe, TheThirdReportTellsWhetherASuitPrints) {
  struct Case {
    std::string answers;
    // Here it is the step from the second report to the third: from 12 to 13 the suit took a
    // column and prints, from 12 to 12 it did not and acted as a control. Other steps, a change of
    // row or a missing report leave it unknown.
    SuitVerdict suits;
  } cases[] = {
      {"\x1b[4;10R\x1b[4;12R\x1b[4;13R", SuitVerdict::Print},
      {"\x1b[4;10R\x1b[4;12R\x1b[4;12R", SuitVerdict::Control},
      {"\x1b[4;10R\x1b[4;11R\x1b[4;11R", SuitVerdict::Control},
      {"\x1b[4;10R\x1b[4;12R\x1b[4;15R", SuitVerdict::Unknown},
      {"\x1b[4;79R\x1b[4;80R\x1b[5;1R", SuitVerdict::Unknown},  // it wrapped
      {"\x1b[4;10R\x1b[4;12R", SuitVerdict::Unknown},
      {"", SuitVerdict::Unknown},
  };
  for (const Case& c : cases) {
    ProbeReplyScanner s;
    std::string kept;
    s.feed(reinterpret_cast<const uint8_t*>(c.answers.data()), c.answers.size(), kept);
    EXPECT_EQ(judge_suits(s), c.suits) << c.answers.substr(1);
  }
}

// The bound grows with the bytes' time on a slow line: a terminal answering
// 250 ms late still counts, and a silent one costs about a second at most
// from 2400 bps up.
TEST(CharsetProbeBound, FollowsTheLineRate) {
  // Both directions are counted, the question and the room for its answers, since both have to
  // cross the line within the bound.
  const long probe_bytes = long(charset_probe_bytes().size()) + PROBE_ANSWER_BYTES;
  // Starts above the maximum so the first rate passes. From then on it holds the bound of the rate
  // before, which checks that a faster line never waits longer; the rates must be listed in rising
  // order for that.
  int slower = CHARSET_PROBE_MAX_MS + 1;
  for (uint32_t bps : {110u, 300u, 1200u, 2400u, 9600u, 115200u}) {
    const int bound = charset_probe_bound_ms(bps);
    const int64_t on_line = transfer_ms(bps, probe_bytes);
    EXPECT_GE(bound, on_line + 250 + 100) << bps;  // late answer and a modem's delay
    EXPECT_LE(bound, slower) << bps;
    if (bps >= 2400) {
      EXPECT_LE(bound, 1000) << bps;
    }
    slower = bound;
  }
  // With no known speed the bound is the round trip alone. At 1 bps the bytes' time would be far
  // too long, so the maximum takes over.
  EXPECT_EQ(charset_probe_bound_ms(0), CHARSET_ROUND_TRIP_MS);
  EXPECT_EQ(charset_probe_bound_ms(1), CHARSET_PROBE_MAX_MS);
}

// A terminal with text on its screen and the cursor at row 5, column 9, as a
// BBS leaves it when it starts the door.
struct Caller {
  explicit Caller(Charset charset) : terminal(charset), line(clock, terminal) {
    // Fed straight to the terminal, not sent over the line, so the first bytes in line.written()
    // are the probe's. The cursor ends between two texts on row 5: cleaning up by erasing to the
    // end of the line would take away the one from column 20 and be noticed.
    terminal.feed("\x1b[3;1HWelcome\x1b[5;1HDoor: ");
    terminal.feed("\x1b[5;20Hright side");
    terminal.feed("\x1b[5;9H");
    line.set_hangup_when_done(false);
    snapshot(before);
  }
  // All 2000 cells of 25 rows by 80 columns, counted from 1. Only the characters are compared, not
  // their colours.
  void snapshot(std::vector<uint32_t>& cells) const {
    cells.clear();
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        cells.push_back(terminal.code_point(row, column));
  }
  // The screen and the cursor are as they were before the probe.
  void expect_untouched() const {
    std::vector<uint32_t> after;
    snapshot(after);
    EXPECT_TRUE(after == before) << "the probe left a mark";
    EXPECT_EQ(terminal.cursor(), (TerminalPosition{5, 9}));
  }
  // The line is built from the clock and the terminal, so both have to stay declared before it.
  FakeClock clock;
  AnsweringTerminal terminal;
  TerminalOnLine line;
  std::vector<uint32_t> before;
};

TEST(AskTerminalCharset, TerminalsAnswerAndTheProbeLeavesNoMark) {
  struct Case {
    const char* name;
    Charset charset;
    ProbeVerdict verdict;
  } cases[] = {{"UTF-8 terminal", Charset::Utf8, ProbeVerdict::Utf8},
               {"code-page terminal", Charset::CodePage, ProbeVerdict::CodePage}};
  for (const Case& c : cases) {
    Caller caller(c.charset);
    // The 0 is a speed that is not known, which makes BOUND_MS the limit for this call. The fake
    // clock starts at 0, so its reading afterwards is the time the question took.
    const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
    EXPECT_EQ(answer.verdict, c.verdict) << c.name;
    EXPECT_EQ(answer.typed, "") << c.name;
    // One round trip: the answers' latency, not the bound.
    EXPECT_EQ(caller.clock.now_ms(), caller.line.latency_ms) << c.name;
    SCOPED_TRACE(c.name);
    caller.expect_untouched();
    // The question went out in one write, before anything else.
    EXPECT_EQ(caller.line.written().substr(0, charset_probe_bytes().size()), charset_probe_bytes());
  }
}

TEST(AskTerminalCharset, TheSuitTellsWhetherC0BytesPrint) {
  // The two code-page terminals get the same charset verdict and differ only in the suit, so the
  // two answers have to be judged apart.
  struct Case {
    Charset charset;
    ProbeVerdict verdict;
    SuitVerdict suits;
  } cases[] = {
      {Charset::CodePage, ProbeVerdict::CodePage, SuitVerdict::Control},
      {Charset::CodePageGlyphs, ProbeVerdict::CodePage, SuitVerdict::Print},
      {Charset::Utf8, ProbeVerdict::Utf8, SuitVerdict::Control},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.charset));
    Caller caller(c.charset);
    const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 2400);
    EXPECT_EQ(answer.verdict, c.verdict);
    EXPECT_EQ(answer.suits, c.suits);
    caller.expect_untouched();
  }
}

TEST(AskTerminalCharset, AReportCutOffByTheBoundIsWaitedFor) {
  // The answers start 20 ms before the bound in pieces of three bytes: the
  // last reports are still under way when it runs out.
  Caller caller(Charset::CodePage);
  // The reports take 6, 7 and 7 bytes, 20 in all, and so seven pieces, 4 ms apart. Six of them, 18
  // bytes, are in when the bound runs out; the last comes 4 ms later and completes the third
  // report.
  caller.line.latency_ms = BOUND_MS - 20;
  caller.line.piece_size = 3;
  caller.line.piece_gap_ms = 4;
  const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
  EXPECT_EQ(answer.verdict, ProbeVerdict::CodePage);
  EXPECT_EQ(answer.typed, "");
  caller.expect_untouched();
}

TEST(AskTerminalCharset, ASilentTerminalCostsTheBoundAndGetsCp437) {
  Caller caller(Charset::CodePage);
  // The terminal still draws what it is sent and only its answers are missing, so there is
  // something to clean up. The wait lasts the bound exactly, as no report has begun that would be
  // worth waiting for.
  caller.line.silent = true;
  const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
  EXPECT_EQ(answer.verdict, ProbeVerdict::NoAnswer);
  EXPECT_EQ(caller.clock.now_ms(), BOUND_MS);
  // Taken for a code page, the two glyphs it drew are blanked.
  caller.expect_untouched();
}

TEST(AskTerminalCharset, AnAnswerSplitAcrossReadsIsPutTogether) {
  // In pieces of one byte every report is cut at each place it can be, and the last of the 20
  // bytes comes 57 ms after the first.
  for (size_t piece : {1, 2, 5}) {
    Caller caller(Charset::Utf8);
    caller.line.piece_size = piece;
    caller.line.piece_gap_ms = 3;
    const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
    EXPECT_EQ(answer.verdict, ProbeVerdict::Utf8) << "pieces of " << piece;
    EXPECT_EQ(answer.typed, "") << "pieces of " << piece;
    caller.expect_untouched();
  }
}

TEST(AskTerminalCharset, KeysTypedMeanwhileAreKeptInOrder) {
  struct Case {
    const char* name;
    int64_t at_ms;  // the first report arrives at 40 ms, the second from 45 ms
  } cases[] = {{"before the answer", 10}, {"at the same moment", 40}, {"between the reports", 45}};
  for (const Case& c : cases) {
    Caller caller(Charset::CodePage);
    caller.line.piece_size = 6;  // "\x1b[5;9R", then the second report in two pieces
    caller.line.piece_gap_ms = 5;
    // Both keys arrive in the same millisecond, so their order has to be kept even when the time
    // does not tell them apart.
    caller.line.type_at(c.at_ms, "n");
    caller.line.type_at(c.at_ms, "o");
    const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
    EXPECT_EQ(answer.verdict, ProbeVerdict::CodePage) << c.name;
    EXPECT_EQ(answer.typed, "no") << c.name;
  }
}

TEST(AskTerminalCharset, AnAnswerAfterTheBoundIsNoAnswer) {
  Caller caller(Charset::Utf8);
  // Unlike a report that was cut off, this answer has not begun when the bound runs out, so the
  // wait is not made longer for it. The key typed at 100 ms is no part of a report and must
  // neither be lost nor count as an answer.
  caller.line.latency_ms = BOUND_MS + 50;
  caller.line.type_at(100, "k");
  const CharsetAnswer answer = ask_terminal_charset(caller.line, caller.clock, 0);
  EXPECT_EQ(answer.verdict, ProbeVerdict::NoAnswer);
  EXPECT_EQ(answer.typed, "k");
  EXPECT_EQ(caller.clock.now_ms(), BOUND_MS);
}

}  // namespace
