// What a sysop's terminal sends, read as BIOS key codes.
#include "doorkit/codecs/sysop_key_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// used is the number of bytes the key took, 0 when more must arrive first; code 0 with used above
// 0 means the bytes were swallowed without giving a key.
struct Read {
  size_t used;
  uint16_t code;
};

// With at_end true no more bytes are to come, so a lone ESC is the ESC key; with false it may
// still open a sequence.
Read read(const std::string& bytes, bool at_end = true) {
  Read r{};
  r.used = read_terminal_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), at_end,
                             r.code);
  return r;
}

TEST(SysopKeyCodes, TerminalSequencesAsBiosCodes) {
  // The Alt-C literal is in two parts because c is a hex digit and would otherwise be read into
  // the \x1b escape.
  const struct {
    const char* name;
    std::string bytes;
    uint16_t code;
  } cases[] = {
      {"up", "\x1b[A", KEY_UP},
      {"down", "\x1b[B", KEY_DOWN},
      {"up, application mode", "\x1bOA", KEY_UP},
      {"F1 xterm", "\x1bOP", KEY_F1},
      {"F1 vt", "\x1b[11~", KEY_F1},
      {"F1 linux", "\x1b[[A", KEY_F1},
      {"F2", "\x1bOQ", KEY_F2},
      {"F5", "\x1b[15~", KEY_F5},
      {"F10", "\x1b[21~", KEY_F10},
      {"home", "\x1b[H", KEY_HOME},
      {"home vt", "\x1b[1~", KEY_HOME},
      {"page down", "\x1b[6~", KEY_PAGE_DOWN},
      {"shift-up", "\x1b[1;2A", KEY_UP},
      {"Alt-N", "\x1bn", 0x3100},
      {"Alt-C",
       "\x1b"
       "c",
       0x2E00},
      {"Alt-H upper", "\x1bH", 0x2300},
      {"Alt-S", "\x1bs", 0x1F00},
      // ESC P, X, ], ^ and _ open strings on a screen, never from a keyboard.
      {"Alt-P", "\x1bP", 0x1900},
      {"Alt-X", "\x1bx", 0x2D00},
      {"a sequence broken off by a new one", "\x1b[1\x1b[A", KEY_UP},
      {"a control inside a sequence", "\x1b[\r", 0},
      {"lone ESC", "\x1b", KEY_ESCAPE},
      {"Enter", "\r", KEY_ENTER},
      {"letter", "q", 'q'},
      {"backspace", "\x7f", 0x7F},
      {"CP437 byte", "\x81", 0x81},
      {"unknown sequence", "\x1b[99~", 0},
  };
  for (const auto& c : cases) {
    const Read r = read(c.bytes);
    // Each input must be used up in one call: the broken-off \x1b[1 and the \x1b[A after it make 6
    // bytes and the single code KEY_UP.
    EXPECT_EQ(r.used, c.bytes.size()) << c.name;
    EXPECT_EQ(r.code, c.code) << c.name;
  }
}

TEST(SysopKeyCodes, AnUnfinishedSequenceWaitsForMore) {
  for (const std::string bytes : {"\x1b", "\x1b[", "\x1b[2", "\x1bO", "\x1b[[", "\x1b[1;"}) {
    EXPECT_EQ(read(bytes, false).used, 0u) << bytes.size();
  }
  // Two keys in one read come out one at a time.
  const Read first = read("\x1b[Ax");
  // Three of the four bytes are used, so the x stays for the caller's next call.
  EXPECT_EQ(first.used, 3u);
  EXPECT_EQ(first.code, KEY_UP);
  // ESC ESC is the ESC key, then whatever the second starts.
  EXPECT_EQ(read("\x1b\x1b[A").used, 1u);
  EXPECT_EQ(read("\x1b\x1b[A").code, KEY_ESCAPE);
}

// The scan code sits in the high byte over a zero low byte. Scan codes follow the keyboard's
// layout, not the alphabet: a is 0x1E, b is 0x30. A character that is no letter gives 0.
TEST(SysopKeyCodes, AltKeysOfTheLetters) {
  EXPECT_EQ(alt_key('a'), 0x1E00);
  EXPECT_EQ(alt_key('Z'), 0x2C00);
  EXPECT_EQ(alt_key('l'), 0x2600);
  EXPECT_EQ(alt_key('b'), 0x3000);
  EXPECT_EQ(alt_key('1'), 0);
}

}  // namespace
