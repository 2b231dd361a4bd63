/*
 * Checks that telnet commands are taken out of a caller's bytes, and that output is escaped, at
 * three levels. The bare filter runs on byte strings cut at many places, with one state object
 * carried from read to read. The telnet line wraps another connection, here a scripted one,
 * filtering what it reads and escaping what it writes. The session also sends the door's asks and
 * waits on the fake clock for the answers, up to a bound that depends on the line's rate.
 */
#include "doorkit/codecs/telnet_filter.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/memory_connection.h"

namespace {

// cuts are ascending offsets into input. One state serves all the pieces, so a command or a CR
// pair broken by a cut must be finished by the next call.
std::string filter_in_pieces(const std::string& input, const std::vector<size_t>& cuts) {
  TelnetFilterState state;
  std::string result;
  size_t start = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(input.size());
  for (size_t end : ends) {
    std::string piece = input.substr(start, end - start);
    // The spare byte keeps the buffer from being empty when the piece is.
    std::vector<uint8_t> out(piece.size() + 1);
    const size_t n = telnet_filter_input(state, reinterpret_cast<const uint8_t*>(piece.data()),
                                         piece.size(), out.data());
    // The filter never lengthens its input, which is what lets it work in place.
    EXPECT_LE(n, piece.size());
    result.append(reinterpret_cast<const char*>(out.data()), n);
    start = end;
  }
  return result;
}

// Every way of cutting input into reads (every subset of the byte
// boundaries) for short inputs; each single cut and byte-by-byte otherwise.
std::vector<std::vector<size_t>> all_splits(size_t size) {
  std::vector<std::vector<size_t>> splits;
  // Guards the empty input, where size - 1 would wrap to a huge number.
  const size_t boundaries = size > 0 ? size - 1 : 0;
  // 12 boundaries give 4096 splits at most. The 19-byte mixed stream has 18, so it gets 20 splits
  // instead: uncut, 18 single cuts and byte by byte.
  if (boundaries <= 12) {
    for (unsigned mask = 0; mask < (1u << boundaries); ++mask) {
      std::vector<size_t> cuts;
      for (size_t b = 0; b < boundaries; ++b) {
        // Bit b stands for a cut after byte b: mask 5 (binary 101) gives cuts at 1 and 3.
        if (mask & (1u << b)) cuts.push_back(b + 1);
      }
      splits.push_back(cuts);
    }
    return splits;
  }
  splits.push_back({});
  std::vector<size_t> every;
  for (size_t b = 1; b < size; ++b) {
    splits.push_back({b});
    every.push_back(b);
  }
  splits.push_back(every);
  return splits;
}

// Builds the string byte by byte, so zeros are kept and values above 127 need no escapes.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int v : bytes) s += char(uint8_t(v));
  return s;
}

// After IAC, the four verbs take one option byte, SB runs on to IAC SE, and NOP, GA and AYT stand
// alone.
constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;
constexpr int NOP = 241, GA = 249, AYT = 246;

struct FilterCase {
  const char* name;
  std::string input;
  std::string output;
};

// GoogleTest finds this by overload and prints the name instead of a dump of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// A CR is passed on at once and an LF or NUL right after it is dropped, even with a command
// between them; without a CR before them both are data. Inside a subnegotiation, IAC with a verb
// abandons it and is read as a command, so the unclosed case still yields its q.
const FilterCase kFilterCases[] = {
    {"plain text", "hello", "hello"},
    {"doubled IAC is the byte 255", b({'a', IAC, IAC, 'b'}), b({'a', 255, 'b'})},
    {"two doubled IACs", b({IAC, IAC, IAC, IAC}), b({255, 255})},
    {"negotiation between keys", b({'a', IAC, WILL, 1, 'b'}), "ab"},
    {"all four verbs", b({IAC, DO, 0, IAC, DONT, 5, IAC, WONT, 3, IAC, WILL, 24, 'x'}), "x"},
    {"an option byte of 255 is no data", b({IAC, DO, 255, 'y'}), "y"},
    {"two-byte commands", b({IAC, NOP, '1', IAC, GA, '2', IAC, AYT}), "12"},
    {"terminal type subnegotiation", b({IAC, SB, 24, 0, 'x', 't', 'e', 'r', 'm', IAC, SE, 'k'}),
     "k"},
    {"window size with a doubled 255", b({IAC, SB, 31, 0, 255, 255, 0, 25, IAC, SE, 'z'}), "z"},
    {"subnegotiation never closed", b({IAC, SB, 24, 'a', 'b', IAC, WILL, 1, 'q'}), "q"},
    {"carriage return and line feed", "a\r\nb", "a\rb"},
    {"carriage return and NUL", b({'1', '\r', 0, '2'}), "1\r2"},
    {"two Enters", "\r\n\r\n", "\r\r"},
    {"CR CR LF", "\r\r\n", "\r\r"},
    {"a lone line feed stays", "a\nb", "a\nb"},
    {"a lone NUL stays", b({'a', 0, 'b'}), b({'a', 0, 'b'})},
    {"command between CR and LF", b({'\r', IAC, NOP, '\n', 'x'}), "\rx"},
    {"CR then the byte 255", b({'\r', IAC, IAC}), b({'\r', 255})},
    {"CR then a key", "\rq", "\rq"},
    {"Enter from a telnet client in binary mode", b({'4', '2', '\r', 0}), "42\r"},
    {"IAC left open at the end", b({'x', IAC}), "x"},
    {"long mixed stream",
     b({'G', IAC, SB, 24, 1, IAC, SE, 'o', '\r', '\n', IAC, IAC, IAC, DO, 3, '!', '\r', 0, 'e'}),
     b({'G', 'o', '\r', 255, '!', '\r', 'e'})},
};

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, SameResultWhereverTheReadsSplit) {
  const FilterCase& c = GetParam();
  for (const std::vector<size_t>& cuts : all_splits(c.input.size())) {
    std::string where;
    for (size_t cut : cuts) where += std::to_string(cut) + " ";
    // ASSERT stops at the first bad split, which would otherwise be followed by up to thousands
    // more.
    ASSERT_EQ(filter_in_pieces(c.input, cuts), c.output) << c.name << ", cut at: " << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, FilterTest, testing::ValuesIn(kFilterCases));

TEST(TelnetFilter, FiltersInPlace) {
  std::string data = b({'a', IAC, WILL, 1, 'b', '\r', '\n', IAC, IAC});
  TelnetFilterState state;
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  // Input and output are the same buffer: 9 bytes shrink to 4, and the write position must never
  // pass the read position.
  const size_t n = telnet_filter_input(state, bytes, data.size(), bytes);
  EXPECT_EQ(data.substr(0, n), b({'a', 'b', '\r', 255}));
}

TEST(TelnetFilter, OutputDoublesEvery255) {
  const std::string in = b({'a', 255, 'b', 255, 255});
  // Twice the input is the worst case, when every byte is 255.
  std::vector<uint8_t> out(2 * in.size());
  const size_t n =
      telnet_escape_output(reinterpret_cast<const uint8_t*>(in.data()), in.size(), out.data());
  EXPECT_EQ(std::string(out.begin(), out.begin() + long(n)),
            b({'a', 255, 255, 'b', 255, 255, 255, 255}));
}

TEST(TelnetFilter, EscapedOutputFiltersBackToTheSameBytes) {
  std::string in;
  for (int v = 0; v < 256; ++v) {
    // CR is left out because the filter does not treat it as plain data. The other 255 values
    // escape to 256 bytes, as only 255 is doubled, and filter back to 255.
    if (v != '\r') in += char(v);
  }
  std::vector<uint8_t> escaped(2 * in.size());
  const size_t n =
      telnet_escape_output(reinterpret_cast<const uint8_t*>(in.data()), in.size(), escaped.data());
  TelnetFilterState state;
  std::vector<uint8_t> back(n);
  const size_t m = telnet_filter_input(state, escaped.data(), n, back.data());
  EXPECT_EQ(std::string(back.begin(), back.begin() + long(m)), in);
}

TEST(TelnetFilter, DoorNegotiationBytes) {
  size_t size = 0;
  // The door offers options 1, 3 and 0 and asks the client for option 0: four asks of three bytes,
  // each needing its own answer.
  const uint8_t* bytes = telnet_door_negotiation(size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size),
            b({IAC, WILL, 1, IAC, WILL, 3, IAC, WILL, 0, IAC, DO, 0}));
}

// A line that hands out scripted reads and keeps what is written.
class ScriptedLine final : public Connection {
 public:
  std::deque<std::string> reads;
  std::string written;
  bool hung_up = false;

  // Each call uses up one scripted read, and what exceeds capacity is lost. An empty string reads
  // as Nothing; an exhausted script is a hangup.
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    if (reads.empty()) return {ReadStatus::Hangup, 0};
    std::string next = reads.front();
    reads.pop_front();
    const size_t n = next.size() < capacity ? next.size() : capacity;
    next.copy(reinterpret_cast<char*>(buffer), n);
    return {n ? ReadStatus::Data : ReadStatus::Nothing, n};
  }
  bool wait_readable(int) override { return true; }
  bool write_all(const uint8_t* data, size_t size, int) override {
    written.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  void hang_up() override { hung_up = true; }
};

TEST(TelnetLine, FiltersReadsAndKeepsStateBetweenThem) {
  auto inner = std::make_unique<ScriptedLine>();
  // The line takes ownership below, so this raw pointer is the way to the script and is valid only
  // while the line lives.
  ScriptedLine* script = inner.get();
  script->reads = {b({'1', IAC}), b({DO}), b({1, '2', '\r'}), b({0, '3'})};
  auto line = make_telnet_line(std::move(inner));
  std::string got;
  uint8_t buffer[16];
  // Only Hangup ends the loop: the second scripted read is the lone DO and gives no data, yet more
  // follows. The option byte 1 and the NUL after CR must vanish though their commands began in
  // earlier reads.
  for (;;) {
    const ReadResult r = line->read_some(buffer, sizeof buffer);
    if (r.status == ReadStatus::Hangup) break;
    got.append(reinterpret_cast<const char*>(buffer), r.count);
  }
  EXPECT_EQ(got, "12\r3");
}

TEST(TelnetLine, ReadOfOnlyCommandsIsNothing) {
  auto inner = std::make_unique<ScriptedLine>();
  inner->reads = {b({IAC, WILL, 31})};
  auto line = make_telnet_line(std::move(inner));
  uint8_t buffer[16];
  const ReadResult r = line->read_some(buffer, sizeof buffer);
  // The inner line reports three bytes of data, but none is left after filtering; Data with a
  // count of 0 would mislead a caller.
  EXPECT_EQ(r.status, ReadStatus::Nothing);
  EXPECT_EQ(r.count, 0u);
}

TEST(TelnetLine, WritesDoubleIacAcrossChunks) {
  auto inner = std::make_unique<ScriptedLine>();
  ScriptedLine* script = inner.get();
  auto line = make_telnet_line(std::move(inner));
  const std::string out(3000, char(255));
  ASSERT_TRUE(line->write_all(reinterpret_cast<const uint8_t*>(out.data()), out.size(), 100));
  EXPECT_EQ(script->written, std::string(6000, char(255)));
  // The wrapper must pass the hangup on to the line it owns.
  line->hang_up();
  EXPECT_TRUE(script->hung_up);
}

}  // namespace

namespace {

// A client on the fake clock: the door's asks go out, the answers (and any
// keys) arrive when the case says.
struct TelnetClient {
  // Declared first because the connection is built on this clock and must be destroyed before it.
  FakeClock clock;
  std::unique_ptr<MemoryConnection> owned = std::make_unique<MemoryConnection>(clock);
  // Remains usable after owned has been moved into the session.
  MemoryConnection* line = owned.get();
};

TEST(TelnetSession, AsksAndWaitsForTheFourAnswersOnly) {
  const std::string yes = b({IAC, DO, 1, IAC, DO, 3, IAC, DO, 0, IAC, WILL, 0});
  const std::string no = b({IAC, DONT, 1, IAC, DONT, 3, IAC, DONT, 0, IAC, WONT, 0});
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, std::string>> arrivals;
    int64_t returns_at;  // -1: at the bound
    std::string keys;
  } cases[] = {
      {"all yes at once", {{30, yes}}, 30, ""},
      {"all no", {{30, no}}, 30, ""},
      {"split, a key between",
       {{20, yes.substr(0, 4)}, {22, yes.substr(4, 2)}, {25, "k"}, {40, yes.substr(6)}},
       40,
       "k"},
      {"three answers only", {{30, yes.substr(0, 9)}, {60, "x"}}, -1, "x"},
      {"a silent client", {}, -1, ""},
      {"other options are no answer", {{30, b({IAC, WILL, 31, IAC, DO, 24})}}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelnetClient client;
    client.line->set_hangup_when_done(false);
    // Arrivals are scheduled before the session opens, because the opening call does the waiting.
    for (const auto& [at, bytes] : c.arrivals) client.line->arrive_at(at, bytes);
    auto session = open_telnet_session(std::move(client.owned), client.clock, 0);
    size_t size = 0;
    const uint8_t* asks = telnet_door_negotiation(size);
    EXPECT_EQ(client.line->output(), std::string(reinterpret_cast<const char*>(asks), size));
    const int64_t bound = telnet_negotiation_bound_ms(0);
    // The split case ends at 40, when the last answers are complete, not at the key at 25. With
    // three answers, the x at 60 does not end the wait either, and it lasts to the bound.
    EXPECT_EQ(client.clock.now_ms(), c.returns_at < 0 ? bound : c.returns_at);
    std::string got;
    uint8_t buffer[64];
    // A fixed number of reads, since a quiet line gives no hangup to stop on. Keys typed during
    // the negotiation must come out here, without the answers around them.
    for (int reads = 0; reads < 8; ++reads) {
      const ReadResult r = session->read_some(buffer, sizeof buffer);
      if (r.status == ReadStatus::Data) got.append(reinterpret_cast<char*>(buffer), r.count);
    }
    EXPECT_EQ(got, c.keys);
  }
}

TEST(TelnetSession, TheBoundFollowsTheLineRate) {
  // 24 bytes are the 12 asked and the 12 answered, at 10 bits a byte: 240 bits at 300 bps is 800
  // ms, at 2400 bps 100 ms.
  EXPECT_GT(telnet_negotiation_bound_ms(300), telnet_negotiation_bound_ms(2400));
  // The 24 bytes take 800 ms at 300 bps; a client that never answers costs
  // little more than a second there.
  EXPECT_GE(telnet_negotiation_bound_ms(300), 800 + 250);
  EXPECT_LE(telnet_negotiation_bound_ms(2400), 1000);
  // At 1 bps the bytes alone would take 240 s, so the bound has to be capped rather than follow
  // the rate all the way down.
  EXPECT_LE(telnet_negotiation_bound_ms(1), 2000);
}

}  // namespace
