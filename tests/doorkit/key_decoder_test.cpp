#include "doorkit/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Arrival {
  int64_t at_ms;
  std::string bytes;
};

// Runs arrivals the way the door's service pass does: read, feed, poll.
std::string decode(const std::vector<Arrival>& arrivals, int64_t last_poll_ms) {
  KeyDecoder decoder;
  KeyQueue queue;
  for (const Arrival& a : arrivals) {
    decoder.feed(reinterpret_cast<const uint8_t*>(a.bytes.data()), a.bytes.size(), a.at_ms,
                 queue);
    decoder.poll(a.at_ms, queue);
  }
  decoder.poll(last_poll_ms, queue);
  std::string keys;
  uint8_t key = 0;
  while (queue.pop(key)) keys += char(key);
  return keys;
}

struct DecodeCase {
  const char* name;
  std::vector<Arrival> arrivals;
  int64_t last_poll_ms;
  std::string keys;
};

std::string bytes(const char* text, size_t size) { return std::string(text, size); }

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
    {"ESC then a letter at once", {{0, "\x1b"}, {5, "A"}}, 5, "\x1b" "A"},
    {"ESC then carriage return", {{0, "\x1b\r"}}, 0, "\x1b\r"},
    {"ESC ESC delivers the first", {{0, "\x1b\x1b"}}, 0, "\x1b"},
    {"ESC ESC then both", {{0, "\x1b\x1b"}}, LONE_ESCAPE_MS, "\x1b\x1b"},
    {"ESC before an arrow", {{0, "\x1b\x1b[A"}}, 1000, "\x1b"},
    {"ESC whose rest came too late",
     {{0, "\x1b"}, {LONE_ESCAPE_MS, ""}, {LONE_ESCAPE_MS + 10, "[A"}}, 1000, "\x1b[A"},
    {"NUL bytes dropped", {{0, bytes("\0A\0", 3)}}, 0, "A"},
    {"NUL cannot fake an extended key", {{0, bytes("\0G\0Q", 4)}}, 0, "GQ"},
    {"NUL inside a sequence", {{0, bytes("\x1b\0[\0A", 5)}}, 1000, ""},
    {"sequence cut by a control", {{0, "\x1b[12\r"}}, 0, "\r"},
    {"sequence cut by ESC", {{0, "\x1b[12\x1b[Bz"}}, 1000, "z"},
    {"sequence cut by an 8-bit byte", {{0, "\x1b[\x9b"}}, 0, "\x9b"},
    {"stalled sequence given up, later keys kept",
     {{0, "\x1b[1"}, {LONE_ESCAPE_MS + 1, ""}, {200, "2"}}, 1000, "2"},
    {"stalled single shift given up", {{0, "\x1bO"}, {LONE_ESCAPE_MS, ""}, {300, "7"}}, 1000, "7"},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DeliversTheKeysTyped) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode(c.arrivals, c.last_poll_ms), c.keys) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases));

TEST(KeyDecoder, OverlongSequenceIsSwallowedAndDecodingGoesOn) {
  std::string junk = "\x1b[" + std::string(100, '1') + "mx\x1b[Ay";
  EXPECT_EQ(decode({{0, junk}}, 1000), "xy");
}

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
  decoder.clear();
  decoder.poll(1000, queue);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(decoder.deadline_ms(), -1);
}

TEST(KeyQueue, KeepsOrderAcrossTheWrap) {
  KeyQueue queue;
  uint8_t key = 0;
  for (int round = 0; round < 3; ++round) {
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
  std::string flood(KEY_QUEUE_SIZE + 5, 'k');
  flood += "\x1b[A";
  decoder.feed(reinterpret_cast<const uint8_t*>(flood.data()), flood.size(), 0, queue);
  EXPECT_EQ(queue.count, KEY_QUEUE_SIZE);
  EXPECT_EQ(decoder.deadline_ms(), -1);
}

}  // namespace
