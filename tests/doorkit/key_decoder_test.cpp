/*
 * Feeds terminal bytes with made-up arrival times to the key decoder and compares the keys left in
 * the queue with those a caller typed. Time is only a number passed to feed and poll, so waits are
 * tested to the millisecond without sleeping. Most tests are tables run through one helper that
 * feeds, polls and then empties the queue. The others call the decoder or the queue directly, to
 * see the deadline, the effect of forgetting or clearing input, and what happens when the queue is
 * full.
 */
#include "doorkit/codecs/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One read from the line. Empty bytes stand for a pass in which nothing came but time went by,
// which is how the tables let a wait run out between two reads.
struct Arrival {
  int64_t at_ms;
  std::string bytes;
};

// Runs arrivals the way the door's service pass does: read, feed, poll.
std::string decode(const std::vector<Arrival>& arrivals, int64_t last_poll_ms, uint32_t bps = 0) {
  KeyDecoder decoder;
  // The rate is set before any byte is fed because the length of the wait depends on it. The
  // default of 0 gives the usual wait, LONE_ESCAPE_MS.
  decoder.set_line_rate(bps);
  KeyQueue queue;
  for (const Arrival& a : arrivals) {
    decoder.feed(reinterpret_cast<const uint8_t*>(a.bytes.data()), a.bytes.size(), a.at_ms, queue);
    decoder.poll(a.at_ms, queue);
  }
  // This last look decides what becomes of bytes still pending. A time equal to the last arrival
  // shows what is delivered at once, a later one what the wait releases.
  decoder.poll(last_poll_ms, queue);
  // Keys are taken out only after all arrivals, so a case that yields more than KEY_QUEUE_SIZE
  // keys would lose the rest.
  std::string keys;
  uint8_t key = 0;
  while (queue.pop(key)) keys += char(key);
  return keys;
}

// One row of the table. The expected keys are compared as a whole, so a missing key, an extra one
// or a wrong order fails the case.
struct DecodeCase {
  const char* name;
  std::vector<Arrival> arrivals;
  int64_t last_poll_ms;
  std::string keys;
};

// A string made from a plain literal ends at its first NUL, so cases with NUL bytes must give
// their length.
std::string bytes(const char* text, size_t size) { return std::string(text, size); }

// A lone ESC becomes a key when its wait ends, but a sequence already begun is dropped. With a
// wait of 50 ms, ESC at 0 is delivered at 50 and "[A" at 60 is then two plain keys, while "ESC [
// 1" given up at 51 delivers nothing and a "2" at 200 is a key. Some literals are split after a
// hex escape because a following A or 7 would be read as another hex digit.
const DecodeCase kDecodeCases[] = {
    {"plain keys", {{0, "AB12\r"}}, 0, "AB12\r"},
    {"eight-bit bytes are keys", {{0, "\x80\x9b\xff"}}, 0, "\x80\x9b\xff"},
    {"up arrow", {{0, "\x1b[A"}}, 1000, ""},
    {"arrow between keys", {{0, "x\x1b[Ay"}}, 1000, "xy"},
    {"function key with tilde", {{0, "\x1b[11~"}}, 1000, ""},
    {"single-shift function key", {{0, "\x1bOP"}}, 1000, ""},
    {"single-shift with modifier", {{0, "\x1bO5P"}}, 1000, ""},
    {"modified arrow", {{0, "\x1b[1;5C"}}, 1000, ""},
    {"cursor position report", {{0, "\x1b[25;80R"}}, 1000, ""},
    {"private device attributes", {{0, "\x1b[?1;2c"}}, 1000, ""},
    {"terminal identification reply", {{0, "\x1b[=67;84;101;114;109;1;316cQ"}}, 1000, "Q"},
    {"Linux console F1", {{0, "\x1b[[A"}}, 1000, ""},
    {"sequence split across reads", {{0, "\x1b"}, {10, "[1"}, {20, "1~"}}, 1000, ""},
    {"lone ESC after the wait", {{0, "\x1b"}}, LONE_ESCAPE_MS, "\x1b"},
    {"lone ESC still waiting", {{0, "\x1b"}}, LONE_ESCAPE_MS - 1, ""},
    {"ESC then a letter at once",
     {{0, "\x1b"}, {5, "A"}},
     5,
     "\x1b"
     "A"},
    {"ESC then carriage return", {{0, "\x1b\r"}}, 0, "\x1b\r"},
    {"ESC ESC delivers the first", {{0, "\x1b\x1b"}}, 0, "\x1b"},
    {"ESC ESC then both", {{0, "\x1b\x1b"}}, LONE_ESCAPE_MS, "\x1b\x1b"},
    {"ESC before an arrow", {{0, "\x1b\x1b[A"}}, 1000, "\x1b"},
    {"ESC whose rest came too late",
     {{0, "\x1b"}, {LONE_ESCAPE_MS, ""}, {LONE_ESCAPE_MS + 10, "[A"}},
     1000,
     "\x1b[A"},
    {"NUL bytes dropped", {{0, bytes("\0A\0", 3)}}, 0, "A"},
    {"NUL cannot fake an extended key", {{0, bytes("\0G\0Q", 4)}}, 0, "GQ"},
    {"NUL inside a sequence", {{0, bytes("\x1b\0[\0A", 5)}}, 1000, ""},
    {"sequence cut by a control", {{0, "\x1b[12\r"}}, 0, "\r"},
    {"sequence cut by ESC", {{0, "\x1b[12\x1b[Bz"}}, 1000, "z"},
    {"sequence cut by an 8-bit byte", {{0, "\x1b[\x9b"}}, 0, "\x9b"},
    {"stalled sequence given up, later keys kept",
     {{0, "\x1b[1"}, {LONE_ESCAPE_MS + 1, ""}, {200, "2"}},
     1000,
     "2"},
    {"stalled single shift given up", {{0, "\x1bO"}, {LONE_ESCAPE_MS, ""}, {300, "7"}}, 1000, "7"},
    // A control typed inside a half-received sequence is a key, and the
    // sequence goes on, as a terminal reads it.
    {"control inside a sequence, which goes on", {{0, "\x1b[12\r;5Hx"}}, 1000, "\rx"},
    {"CAN cancels a sequence", {{0, "\x1b[12\x18;5"}}, 1000, ";5"},
    // Strings a terminal sends unasked are swallowed whole.
    {"DCS reply with ST", {{0, "\x1bP1$r0m\x1b\\5"}}, 1000, "5"},
    {"OSC colour reply with BEL", {{0, "\x1b]11;rgb:0000/0000/0000\a11"}}, 1000, "11"},
    {"OSC with ST", {{0, "\x1b]10;rgb:ffff/ffff/ffff\x1b\\Q"}}, 1000, "Q"},
    {"APC PM and SOS", {{0, "\x1b_x\x1b\\1\x1b^y\x1b\\2\x1bXz\x1b\\3"}}, 1000, "123"},
    {"8-bit ST",
     {{0,
       "\x1bP>|term 1.0\x9c"
       "7"}},
     1000,
     "7"},
    {"BEL inside DCS is part of it", {{0, "\x1bPa\ab\x1b\\7"}}, 1000, "7"},
    {"keys inside a string are the string's",
     {{0,
       "\x1b]0;a\rQ\x7f\x03\a"
       "8"}},
     1000,
     "8"},
    {"CAN ends a string",
     {{0,
       "\x1b]0;ab\x18"
       "9"}},
     1000,
     "9"},
    {"SUB ends a string",
     {{0,
       "\x1bPab\x1a"
       "9"}},
     1000,
     "9"},
    {"string split across reads",
     {{0, "\x1bP"}, {10, "1$"}, {20, "r0m\x1b"}, {30, "\\"}, {40, "5"}},
     1000,
     "5"},
    {"OSC split inside BEL-terminated reply",
     {{0, "\x1b]11;rgb:00"}, {20, "00/0000/0000"}, {40, "\a"}, {50, "1"}},
     1000,
     "1"},
    {"ESC ending a string then an arrow", {{0, "\x1b]0;a\x1b[Az"}}, 1000, "z"},
    {"ESC ending a string then a key", {{0, "\x1b]0;a\x1bq"}}, 1000, "q"},
    {"ESC ending a string is no key", {{0, "\x1b]0;a\x1b"}}, 1000, ""},
    {"stalled string given up, later keys kept",
     {{0, "\x1bP1$r"}, {LONE_ESCAPE_MS, ""}, {300, "12"}},
     1000,
     "12"},
    {"ESC then P typed slowly", {{0, "\x1b"}, {LONE_ESCAPE_MS, ""}, {300, "P"}}, 1000, "\x1bP"},
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DeliversTheKeysTyped) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.arrivals, c.last_poll_ms), c.keys) << c.name;
}

// Each row becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases));

TEST(KeyDecoder, OverlongSequenceIsSwallowedAndDecodingGoesOn) {
  // A hundred digits must not spill over as keys once the sequence is too long to be a real one.
  // The "m" still ends it, so x is a key, the arrow vanishes and y is a key.
  std::string junk = "\x1b[" + std::string(100, '1') + "mx\x1b[Ay";
  EXPECT_EQ(decode({{0, junk}}, 1000), "xy");
}

// A string runs to its end however long it is, as in a terminal: none of its
// bytes is a key, even read in one go with the caller's next key. One that
// never ends is given up when it stops, and what the caller types after
// that arrives.
TEST(KeyDecoder, AStringOfAnyLengthIsSwallowedToItsEnd) {
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    std::string keys;
  };
  const std::string body(2048, 'Q');  // far longer than any reply
  // The key in the same read as the terminator shows that swallowing stops at exactly that byte.
  // The body is all Q, so a leak would show in the result. The endless string has no terminator:
  // the look at LONE_ESCAPE_MS gives it up, and "12\r" at 300 arrives as typed.
  const Case cases[] = {
      {"long DCS, then a key", {{0, "\x1bP" + body + "\x1b\\z"}}, "z"},
      {"long OSC ended by BEL, then a key", {{0, "\x1b]52;c;" + body + "\az"}}, "z"},
      {"long APC ended by CAN", {{0, "\x1b_" + body + "\x18z"}}, "z"},
      {"long string split across reads",
       {{0, "\x1bP" + body.substr(0, 700)}, {20, body.substr(700)}, {40, "\x1b\\1"}},
       "1"},
      {"endless string, then the caller types",
       {{0, "\x1bP" + body}, {LONE_ESCAPE_MS, ""}, {300, "12\r"}},
       "12\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.arrivals, 1000), c.keys) << c.name;
}

// Every split of a reply between reads gives the keys of the whole.
TEST(KeyDecoder, AnySplitOfRepliesGivesTheSameKeys) {
  // The letters a to h stand between replies of different kinds, so a missing or extra character
  // in the result points to the reply that was misread.
  const std::string stream =
      "a\x1bP1$r0m\x1b\\b\x1b]11;rgb:0000/0000/0000\ac\x1b[12;40Rd\x1b[?1;2ce\x1bOPf"
      "\x1b_app\x9cg\x1b]0;x\x18h";
  const std::string whole = decode({{0, stream}}, 1000);
  EXPECT_EQ(whole, "abcdefgh");
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    // Every first cut is tried, with second cuts seven bytes apart to keep the number of runs
    // down. The second cut starts equal to the first, which makes the middle read empty. Reads are
    // 10 ms apart, well inside the wait, so no sequence is given up.
    for (size_t second = cut; second < stream.size(); second += 7) {
      const std::vector<Arrival> arrivals = {{0, stream.substr(0, cut)},
                                             {10, stream.substr(cut, second - cut)},
                                             {20, stream.substr(second)}};
      ASSERT_EQ(decode(arrivals, 1000), whole) << "cuts at " << cut << " and " << second;
    }
  }
}

// Dropping what was typed ahead must keep the decoder's place inside a string. If it went back to
// plain keys, the tail "00/0000/0000" would reach the queue before the 5.
TEST(KeyDecoder, ForgettingTypedAheadKeepsSwallowingAString) {
  KeyDecoder decoder;
  KeyQueue queue;
  const std::string head = "\x1b]11;rgb:00";
  decoder.feed(reinterpret_cast<const uint8_t*>(head.data()), head.size(), 0, queue);
  decoder.forget_typed_ahead();
  const std::string tail = "00/0000/0000\a5";
  decoder.feed(reinterpret_cast<const uint8_t*>(tail.data()), tail.size(), 10, queue);
  decoder.poll(1000, queue);
  uint8_t key = 0;
  ASSERT_TRUE(queue.pop(key));
  EXPECT_EQ(key, '5');
  EXPECT_TRUE(queue.empty());
}

// At 300 bps a byte takes 33 ms, at 110 bps 91: the bytes of one report
// come further apart than LONE_ESCAPE_MS, and the wait follows the line.
TEST(KeyDecoder, OnASlowLineTheWaitIsThreeBytesLong) {
  // Each byte 91 ms after the one before, the door looking 50 ms after each.
  std::vector<Arrival> report_91_ms_apart;
  const std::string report = "\x1b[5;1Rk";
  for (size_t i = 0; i < report.size(); ++i) {
    // The byte comes first and the empty look 50 ms later, still before the next byte at 91, so
    // the times rise as they would in a running door.
    report_91_ms_apart.push_back({int64_t(i) * 91, report.substr(i, 1)});
    report_91_ms_apart.push_back({int64_t(i) * 91 + LONE_ESCAPE_MS, ""});
  }
  // Ten bits a byte make three bytes 30000 / bps ms: about 273 at 110 bps, so gaps of 91 do not
  // break the report, and 100 at 300 bps. At 9600 bps it would be about 3 ms, so the usual wait
  // holds instead. At rate 0 the ESC is given up at 50, and the rest of the report arrives as
  // keys.
  const struct {
    uint32_t bps;
    std::vector<Arrival> arrivals;
    int64_t last_poll_ms;
    std::string keys;
  } cases[] = {
      {110, report_91_ms_apart, 2000, "k"},
      {0, report_91_ms_apart, 2000, "\x1b[5;1Rk"},  // given up after 50 ms
      {300, {{0, "\x1b"}}, 99, ""},                 // a lone ESC waits 100 ms
      {300, {{0, "\x1b"}}, 100, "\x1b"},
      {9600, {{0, "\x1b"}}, LONE_ESCAPE_MS, "\x1b"},  // never below the usual wait
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.arrivals, c.last_poll_ms, c.bps), c.keys) << c.bps << " bps";
  }
}

// The deadline tells the door when it must poll again, and -1 means nothing is pending. It counts
// from the latest byte, not from the ESC: the bytes at 120 move it from 150 to 170, and the final
// byte at 130 removes it.
TEST(KeyDecoder, DeadlineFollowsThePendingSequence) {
  KeyDecoder decoder;
  KeyQueue queue;
  EXPECT_EQ(decoder.deadline_ms(), -1);
  const uint8_t esc = 27;
  decoder.feed(&esc, 1, 100, queue);
  EXPECT_EQ(decoder.deadline_ms(), 100 + LONE_ESCAPE_MS);
  const uint8_t rest[] = {'[', '1'};
  decoder.feed(rest, 2, 120, queue);
  EXPECT_EQ(decoder.deadline_ms(), 120 + LONE_ESCAPE_MS);
  const uint8_t final_byte = '~';
  decoder.feed(&final_byte, 1, 130, queue);
  EXPECT_EQ(decoder.deadline_ms(), -1);
  EXPECT_TRUE(queue.empty());
}

TEST(KeyDecoder, ClearForgetsAPendingEscape) {
  KeyDecoder decoder;
  KeyQueue queue;
  const uint8_t esc = 27;
  decoder.feed(&esc, 1, 0, queue);
  // Unlike a poll after the wait, which would deliver the ESC as a key, clearing drops it along
  // with its deadline.
  decoder.clear();
  decoder.poll(1000, queue);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(decoder.deadline_ms(), -1);
}

TEST(KeyQueue, KeepsOrderAcrossTheWrap) {
  KeyQueue queue;
  uint8_t key = 0;
  for (int round = 0; round < 3; ++round) {
    // Each round stops ten short of full and is then emptied, so in a ring of KEY_QUEUE_SIZE slots
    // the second round has to run over the end.
    for (int i = 0; i < KEY_QUEUE_SIZE - 10; ++i) ASSERT_TRUE(queue.push(uint8_t(i)));
    for (int i = 0; i < KEY_QUEUE_SIZE - 10; ++i) {
      ASSERT_TRUE(queue.pop(key));
      ASSERT_EQ(key, uint8_t(i));
    }
  }
  EXPECT_FALSE(queue.pop(key));
}

TEST(KeyQueue, DropsKeysWhenFull) {
  KeyQueue queue;
  for (int i = 0; i < KEY_QUEUE_SIZE; ++i) ASSERT_TRUE(queue.push('a'));
  // A full queue refuses the new key and keeps the old ones; push tells the caller by returning
  // false.
  EXPECT_FALSE(queue.push('b'));
  EXPECT_EQ(queue.count, KEY_QUEUE_SIZE);
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(queue.push('c'));
  uint8_t key = 0;
  ASSERT_TRUE(queue.pop(key));
  EXPECT_EQ(key, 'c');
}

TEST(KeyDecoder, FullQueueDropsKeysWithoutLosingSequenceState) {
  KeyDecoder decoder;
  KeyQueue queue;
  // The last five k's find the queue full. The arrow after them must still be followed to its end,
  // or the decoder would be left with a pending sequence and a deadline.
  std::string flood(KEY_QUEUE_SIZE + 5, 'k');
  flood += "\x1b[A";
  decoder.feed(reinterpret_cast<const uint8_t*>(flood.data()), flood.size(), 0, queue);
  EXPECT_EQ(queue.count, KEY_QUEUE_SIZE);
  EXPECT_EQ(decoder.deadline_ms(), -1);
}

}  // namespace
