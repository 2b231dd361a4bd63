/*
 * Checks that the line built by make_utf8_line turns the CP437 a door writes into UTF-8, and the
 * UTF-8 a caller types into CP437. Each test hands the line a CaptureLine to own, which collects
 * the output or feeds scripted input at the inner end. Writes are cut at every position and reads
 * are tried at every size up to the input's length, because escape sequences and multi-byte
 * characters can be split between calls and the line must carry its state across.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "doorkit/lines/line_openers.h"

namespace {

// Keeps what is written; hands out one scripted read.
class CaptureLine final : public Connection {
 public:
  std::string written;
  std::string to_read;
  bool restored = false;

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    // A read takes at most capacity bytes off the front of the script, so 13 bytes read one at a
    // time need 13 calls; an empty script reports Nothing with a count of 0.
    const size_t n = to_read.size() < capacity ? to_read.size() : capacity;
    to_read.copy(reinterpret_cast<char*>(buffer), n);
    to_read.erase(0, n);
    return {n ? ReadStatus::Data : ReadStatus::Nothing, n};
  }
  bool wait_readable(int) override { return !to_read.empty(); }
  bool write_all(const uint8_t* data, size_t size, int) override {
    written.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  void restore() override { restored = true; }
  bool is_local() const override { return true; }
};

struct TranslateCase {
  const char* name;
  std::string cp437;
  std::string utf8;
};

// GoogleTest finds this overload through the namespace of TranslateCase and prints the short name
// for a parameter instead of its raw bytes.
void PrintTo(const TranslateCase& c, std::ostream* os) { *os << c.name; }

// Some literals are broken after a hex escape because the escape takes in the hex digits that
// follow: \x0cb would be one escape, not a form feed and a b.
const TranslateCase kCases[] = {
    {"plain text", "Score: 120\r\n", "Score: 120\r\n"},
    {"box corners and lines", "\xda\xc4\xbf\xb3\xc0\xd9\xcd",
     "\u250c\u2500\u2510\u2502\u2514\u2518\u2550"},
    {"card suits", "\x03\x04\x05\x06", "\u2665\u2666\u2663\u2660"},
    {"arrows of the help line", "[\x18/\x19]", "[\u2191/\u2193]"},
    {"house and full block", "\x7f\xdb", "\u2302\u2588"},
    {"controls a terminal acts on", "\a\b\t\n\r", "\a\b\t\n\r"},
    {"form feed clears and homes",
     "a\x0c"
     "b",
     "a\x1b[2J\x1b[Hb"},
    {"a clear gets its home", "\x1b[2J", "\x1b[2J\x1b[H"},
    {"a clear with a leading zero", "\x1b[02J", "\x1b[02J\x1b[H"},
    {"erase below is no clear", "\x1b[J\x1b[0J\x1b[1J", "\x1b[J\x1b[0J\x1b[1J"},
    {"private or other erases untouched", "\x1b[?2J\x1b[12J\x1b[2;1J\x1b[2K",
     "\x1b[?2J\x1b[12J\x1b[2;1J\x1b[2K"},
    {"colours and moves untouched", "\x1b[0;1;33;44m\x1b[10;5H\x1b[s\x1b[u",
     "\x1b[0;1;33;44m\x1b[10;5H\x1b[s\x1b[u"},
    {"text right after a sequence", "\x1b[1m\xc4", "\x1b[1m\u2500"},
    {"two-byte escapes",
     "\x1b"
     "7\xb3\x1b"
     "8",
     "\x1b"
     "7\u2502\x1b"
     "8"},
    {"charset escape with intermediate", "\x1b(B\xc4", "\x1b(B\u2500"},
    {"a control inside a sequence passes, a CP437 byte ends it", "\x1b[1\r\xc4", "\x1b[1\r\u2500"},
    // A glyph-range byte inside a sequence is a control there, not a suit.
    {"glyph-range control inside a sequence passes as it is", "\x1b[1\x03;2H\x03",
     "\x1b[1\x03;2H\u2665"},
    {"CAN cuts a sequence", "\x1b[1\x18\xc4", "\x1b[1\x18\u2500"},
    {"strings pass untouched", "\x1b]0;\xc4\x03\a\xc4\x1bPq\x1b\\\xc4",
     "\x1b]0;\xc4\x03\a\u2500\x1bPq\x1b\\\u2500"},
    {"a clear with sub-parameters is no clear", "\x1b[2:1J", "\x1b[2:1J"},
    {"a broken escape ends at a CP437 byte", "\x1b\xc4", "\x1b\u2500"},
    {"form feed cuts a sequence", "\x1b[2\x0c", "\x1b[2\x1b[2J\x1b[H"},
};

class Utf8Translate : public testing::TestWithParam<TranslateCase> {};

std::string translate_in_pieces(const std::string& in, size_t cut) {
  auto capture = std::make_unique<CaptureLine>();
  // The line takes over the capture, so this plain pointer is valid only while line lives; the
  // return copies the text before line is destroyed.
  CaptureLine* out = capture.get();
  auto line = make_utf8_line(std::move(capture));
  const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
  EXPECT_TRUE(line->write_all(bytes, cut, 100));
  EXPECT_TRUE(line->write_all(bytes + cut, in.size() - cut, 100));
  return out->written;
}

TEST_P(Utf8Translate, WhereverTheWritesSplit) {
  const TranslateCase& c = GetParam();
  // A cut of 0 or of the full size makes one write empty. The 4-byte clear is tried with five
  // cuts, and a cut of 2 leaves 2J for the second write.
  for (size_t cut = 0; cut <= c.cp437.size(); ++cut) {
    ASSERT_EQ(translate_in_pieces(c.cp437, cut), c.utf8) << c.name << ", cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Translate, testing::ValuesIn(kCases));

TEST(Utf8Line, LongOutputIsTranslatedWhole) {
  auto capture = std::make_unique<CaptureLine>();
  CaptureLine* out = capture.get();
  auto line = make_utf8_line(std::move(capture));
  std::string screen;
  std::string expected;
  // Each 80th byte is a form feed, so 3000 bytes hold 37 of them and 2963 blocks. At 7 and 3 bytes
  // each, the result is 259 + 8889 = 9148 bytes.
  for (int i = 0; i < 3000; ++i) {
    screen += i % 80 == 79 ? "\x0c" : "\xdb";
    expected += i % 80 == 79 ? "\x1b[2J\x1b[H" : "\u2588";
  }
  ASSERT_TRUE(line->write_all(reinterpret_cast<const uint8_t*>(screen.data()), screen.size(), 100));
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(out->written == expected);
}

struct KeyCase {
  const char* name;
  std::string typed;  // UTF-8, as the caller's terminal sends it
  std::string keys;   // CP437, as the door gets them
};

const KeyCase kKeyCases[] = {
    {"ASCII and escape sequences pass", "a1 \x1b[A\r", "a1 \x1b[A\r"},
    {"accented letters of a name", "Ren\xc3\xa9 M\xc3\xbcller", "Ren\x82 M\x81ller"},
    {"pound, no-break space, Greek beta", "\xc2\xa3\xc2\xa0\xc3\x9f", "\x9c\xff\xe1"},
    {"box drawing and block", "\xe2\x94\x80\xe2\x96\x88", "\xc4\xdb"},
    {"no CP437 form: euro, emoji",
     "a\xe2\x82\xac"
     "b\xf0\x9f\x98\x80"
     "c",
     "abc"},
    // Ctrl-C and Ctrl-X are stop keys: a suit or an arrow typed as a
    // character must not become one.
    {"glyphs of control bytes dropped", "\xe2\x99\xa5\xe2\x86\x91\xe2\x8c\x82x", "x"},
    {"a cut-off character is dropped", "\xc3x\xe2\x94y", "xy"},
    {"stray continuation and lead bytes", "\xa9\xffq\xfe", "q"},
};

// Reads everything through the line in reads of at most capacity bytes.
std::string read_keys(const std::string& typed, size_t capacity) {
  auto capture = std::make_unique<CaptureLine>();
  capture->to_read = typed;
  auto line = make_utf8_line(std::move(capture));
  std::string keys;
  uint8_t buffer[64];
  // The limit ends the loop even if the line stays readable; the longest case has 13 bytes, so 100
  // reads are enough at one byte each.
  for (int reads = 0; reads < 100; ++reads) {
    const ReadResult r = line->read_some(buffer, capacity);
    if (r.status == ReadStatus::Data) keys.append(reinterpret_cast<char*>(buffer), r.count);
    if (!line->wait_readable(0)) break;
  }
  return keys;
}

TEST(Utf8Line, KeysComeAsCp437WhereverReadsSplit) {
  for (const KeyCase& c : kKeyCases) {
    for (size_t capacity = 1; capacity <= c.typed.size(); ++capacity) {
      EXPECT_EQ(read_keys(c.typed, capacity), c.keys) << c.name << ", reads of " << capacity;
    }
  }
}

TEST(Utf8Line, ARestoreAndTheLocalFlagPassThrough) {
  auto capture = std::make_unique<CaptureLine>();
  CaptureLine* inner = capture.get();
  auto line = make_utf8_line(std::move(capture));
  EXPECT_TRUE(line->is_local());
  line->restore();
  EXPECT_TRUE(inner->restored);
}

}  // namespace
