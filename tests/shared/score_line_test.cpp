/*
 * Pins the text layout of a score line to the column, along with the name centring, name clean-up
 * and credit line that go with it. The format tests fill a record, run it through line_of and
 * compare the whole text or a slice of it. The name takes the first 35 columns and the numbers and
 * date the next 44, so a line is 79 characters before its tail.
 */
#include "shared/score_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

PlayerRecord record_named(const char* name) {
  PlayerRecord r = empty_score_slot();
  copy_text_field(r.userName, sizeof r.userName, name);
  return r;
}

// Formats into a buffer of the full capacity, where the returned length must equal the text's
// length; a cut line breaks that equality, so the short buffer test calls the formatter directly.
std::string line_of(const PlayerRecord& r, const char* tail) {
  char out[SCORE_LINE_CAPACITY];
  const int n = format_score_line(r, out, sizeof out, tail);
  EXPECT_EQ(size_t(n), std::strlen(out));
  return out;
}

TEST(ScoreLineCentring, OddSpaceGoesToTheRight) {
  struct Case {
    const char* name;
    size_t left;
    size_t right;
  } cases[] = {
      {"NoOneYet", 13, 14},
      {"", 17, 18},
      {"A", 17, 17},
      {"1234567890123456789012345678901234", 0, 1},
      {"12345678901234567890123456789012345", 0, 0},
  };
  for (const Case& c : cases) {
    const NameFill fill = centre_user_name(c.name);
    EXPECT_EQ(std::strlen(fill.left), c.left) << c.name;
    EXPECT_EQ(std::strlen(fill.right), c.right) << c.name;
    EXPECT_EQ(std::string(fill.left), std::string(c.left, ' '));
  }
}

TEST(ScoreLineFormat, FieldsInTheirColumns) {
  PlayerRecord r = record_named("NoOneYet");
  r.gamesPlayed = 12;
  r.gamesWon = 3;
  r.totalPoints = 4567;
  r.visitMonth = 7;
  r.visitDay = 4;
  r.visitYear = 1994;
  const std::string expected = std::string(13, ' ') + "NoOneYet" + std::string(14, ' ') +
                               "          12      3        4567  07-04-1994 \r\n";
  EXPECT_EQ(line_of(r, "\r\n"), expected);
  EXPECT_EQ(line_of(r, "").size(), 79u);
  EXPECT_EQ(line_of(r, " ").size(), 80u);
}

TEST(ScoreLineFormat, EmptySlotPrintsZerosAndZeroDate) {
  const std::string line = line_of(default_score_record(), "");
  EXPECT_EQ(line.substr(35), "           0      0           0  00-00-0000 ");
}

TEST(ScoreLineFormat, LargestValuesFillTheirFields) {
  PlayerRecord r = record_named("12345678901234567890123456789012345");
  r.gamesPlayed = 4294967295u;
  r.gamesWon = 32767;
  r.totalPoints = 4294967295u;
  r.visitMonth = 12;
  r.visitDay = 31;
  r.visitYear = 9999;
  // The widest values still leave two spaces between fields, so columns cannot run together: 35 +
  // 12 + 7 + 12 + 12 + 1 = 79.
  EXPECT_EQ(line_of(r, ""),
            "12345678901234567890123456789012345  4294967295  32767  4294967295  12-31-9999 ");
}

TEST(ScoreLineFormat, NameWithoutTerminatorStopsAt35) {
  PlayerRecord r = record_named("");
  // Overwrites the terminator too, so the formatter has to stop by count and not by searching for
  // a zero byte.
  std::memset(r.userName, 'x', sizeof r.userName);  // no terminator anywhere
  const std::string line = line_of(r, "");
  EXPECT_EQ(line.substr(0, 37), std::string(35, 'x') + "  ");
  EXPECT_EQ(line.size(), 79u);
}

TEST(ScoreLineFormat, ShortBufferIsCutAndTerminated) {
  const PlayerRecord r = record_named("NoOneYet");
  char out[20];
  const int n = format_score_line(r, out, sizeof out, "\r\n");
  // The result is the length the full line needs, 79 + 2 = 81, not what was stored. The buffer
  // holds 19 characters and the terminator, so a caller detects a cut by comparing the result with
  // its size.
  EXPECT_EQ(n, 81);
  EXPECT_EQ(std::strlen(out), 19u);
}

TEST(ScoreLineNames, ControlBytesBecomeReplacement) {
  char name[USER_NAME_CAPACITY] = "A\x1b[2J\x07\x7f\x01Z\xb3\x80";
  make_name_printable(name, sizeof name);
  // The escape byte, 0x07, 0x7F and 0x01 each become a question mark, which leaves "[2J" as
  // harmless text. Bytes from 0x80 up are glyphs in the code page and stay.
  EXPECT_STREQ(name, "A?[2J???Z\xb3\x80");
}

TEST(ScoreLineCredit, PiecesMakeTheSeventyThreeColumnLine) {
  const std::string joined = std::string(CREDIT_PRODUCT) + CREDIT_VERSION + CREDIT_MAKER;
  EXPECT_EQ(joined, CREDIT_LINE);
  EXPECT_EQ(joined.size(), CREDIT_COLUMNS);
}

}  // namespace
