#include "shared/text_field.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextField, CopyCutsToTheFieldAndClearsTheRest) {
  struct Case {
    const char* text;
    size_t capacity;
    const char* kept;
  } cases[] = {
      {"Sysop", 8, "Sysop"},
      {"Seventeen", 8, "Sevente"},  // 7 characters and the terminator
      {"1234567", 8, "1234567"},
      {"", 8, ""},
      {"ab", 1, ""},
  };
  for (const Case& c : cases) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    copy_text_field(field, c.capacity, c.text);
    EXPECT_STREQ(field, c.kept) << c.text << " into " << c.capacity;
    for (size_t i = std::strlen(c.kept); i < c.capacity; ++i)
      EXPECT_EQ(field[i], '\0') << c.text << " byte " << i;
    for (size_t i = c.capacity; i < sizeof field; ++i)
      EXPECT_EQ(field[i], 'x') << c.text << " written past the capacity at " << i;
  }
}

TEST(TextField, CopyIntoNoRoomWritesNothing) {
  char field[2] = {'x', 'x'};
  copy_text_field(field, 0, "abc");
  EXPECT_EQ(field[0], 'x');
  EXPECT_EQ(field[1], 'x');
}

// Every byte: only a-z change, so a CP437 byte such as 0x82 (e acute) is
// never turned into another, as a locale's toupper may.
TEST(TextField, UpperChangesOnlyTheAsciiLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = char(b);
    const char expected = b >= 'a' && b <= 'z' ? char(b - 32) : c;
    EXPECT_EQ(ascii_upper(c), expected) << "byte " << b;
  }
}

TEST(TextField, SameTextIgnoresOnlyAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"DOOR32.SYS", "door32.sys", true},
      {"LogFileName", "LOGFILENAME", true},
      {"", "", true},
      {"MAIN.ANS", "MAIN.AN", false},
      {"MAIN.AN", "MAIN.ANS", false},
      {"", "A", false},
      {"\x82t\x82", "\x90T\x90", false},  // CP437 e acute and E acute are other bytes
      {"\x82t\x82", "\x82T\x82", true},
      {"[", "{", false},  // 0x5B and 0x7B are 32 apart but no letters
      {"@", "`", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii_same_text(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(ascii_same_text(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(TextField, SameTextWithALengthComparesThatManyCharactersWithTheWholeOther) {
  struct Case {
    const char* text;
    size_t length;
    const char* other;
    bool same;
  } cases[] = {
      {"morvante.3", 9, "MORVANTE.", true},  // a prefix
      {"LogFileName DOOR.LOG", 11, "LOGFILENAME", true},
      {"LogFileNames", 11, "LOGFILENAME", true},  // only the length counts
      {"LogFileName", 10, "LOGFILENAME", false},  // the other goes on
      {"LogFile", 11, "LOGFILENAME", false},      // the text ends first: never read past
      {"bright", 6, "BRIGHT", true},
      {"bright", 0, "", true},
      {"bright", 0, "B", false},
      {"\x82", 1, "\x90", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ascii_same_text(c.text, c.length, c.other), c.same)
        << c.text << " (" << c.length << ") / " << c.other;
}

}  // namespace
