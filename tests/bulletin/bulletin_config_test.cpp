/*
 * Checks how the bulletin configuration is split into lines, how its values reach their fields and
 * how its numbers are read. Most cases copy WELL_FORMED, alter a line or two, join the lines with
 * lines() and pass the text to parse(), which reads it as a stream. Values are assigned by
 * position, so one line too many or too few moves everything after it; that is why so many cases
 * check trailer_line, the last value. The file cases go through read_bulletin_config instead, on a
 * scratch directory and on the shipped sample.
 */
#include "bulletin/bulletin_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_test_support.h"

namespace {

BulletinConfig parse(const std::string& text) {
  // fmemopen takes a writable buffer, so the text is copied, and the copy must outlive the stream.
  std::string copy = text;
  // fmemopen refuses an empty buffer; an empty temporary file stands in.
  FILE* in = copy.empty() ? std::tmpfile() : fmemopen(copy.data(), copy.size(), "rb");
  BulletinConfig config;
  parse_bulletin_config(in, config);
  std::fclose(in);
  return config;
}

std::string lines(const std::vector<std::string>& values, const char* end = "\n") {
  std::string text;
  for (const std::string& v : values) text += v + end;
  return text;
}

// By index: 0 to 2 are the file names, 3 the background, 4 to 19 eight pairs of attribute and
// foreground, 20 the header and 21 the trailer. Cases below change entries by these indexes, so a
// new value in the middle means adjusting them.
const std::vector<std::string> WELL_FORMED = {
    "BULL.ANS", "BULL.ASC", "BULL.RIP",     "44",     "1",  "37", "0",  "30", "1",
    "36",       "0",        "34",           "0",      "31", "1",  "37", "1",  "33",
    "0",        "32",       "-= Header =-", "Trailer"};

TEST(BulletinConfigParse, TwentyTwoValuesInTheirFields) {
  const BulletinConfig c = parse(lines(WELL_FORMED));
  EXPECT_STREQ(c.ansi_file, "BULL.ANS");
  EXPECT_STREQ(c.plain_file, "BULL.ASC");
  EXPECT_STREQ(c.rip_file, "BULL.RIP");
  EXPECT_EQ(c.background, 44);
  EXPECT_EQ(c.frame_light.attribute, 1);
  EXPECT_EQ(c.frame_light.foreground, 37);
  EXPECT_EQ(c.frame_dark.attribute, 0);
  EXPECT_EQ(c.frame_dark.foreground, 30);
  EXPECT_EQ(c.footer_frame_light.foreground, 36);
  EXPECT_EQ(c.footer_frame_dark.foreground, 34);
  EXPECT_EQ(c.title_colour.foreground, 31);
  EXPECT_EQ(c.heading_colour.attribute, 1);
  EXPECT_EQ(c.entry_colour.foreground, 33);
  EXPECT_EQ(c.footer_colour.attribute, 0);
  EXPECT_EQ(c.footer_colour.foreground, 32);
  EXPECT_STREQ(c.header_line, "-= Header =-");
  EXPECT_STREQ(c.trailer_line, "Trailer");
}

TEST(BulletinConfigParse, CrLfLineEndsAreRemoved) {
  const BulletinConfig c = parse(lines(WELL_FORMED, "\r\n"));
  // The text checks carry this case: a "\r" left behind would show in a string, while a number
  // simply stops at the first character that is not a digit.
  EXPECT_STREQ(c.ansi_file, "BULL.ANS");
  EXPECT_STREQ(c.trailer_line, "Trailer");
  EXPECT_EQ(c.footer_colour.foreground, 32);
}

TEST(BulletinConfigParse, CommentsAnywhereDoNotShiftValues) {
  std::vector<std::string> with_comments;
  for (size_t i = 0; i < WELL_FORMED.size(); ++i) {
    with_comments.push_back(";; comment before value " + std::to_string(i + 1));
    with_comments.push_back(WELL_FORMED[i]);
  }
  // The list alternates comment and value, so position 9 lies between the fifth comment and its
  // value. This gives two comments in a row, the second a bare semicolon.
  with_comments.insert(with_comments.begin() + 9, ";");
  const BulletinConfig c = parse(lines(with_comments));
  EXPECT_STREQ(c.rip_file, "BULL.RIP");
  EXPECT_EQ(c.frame_dark.foreground, 30);
  EXPECT_EQ(c.footer_colour.foreground, 32);
  EXPECT_STREQ(c.trailer_line, "Trailer");
}

TEST(BulletinConfigParse, EmptyLineCountsAndIndentedSemicolonIsAValue) {
  std::vector<std::string> v = WELL_FORMED;
  // The empty line becomes value 1 and the old first value, overwritten below, becomes value 2.
  // Everything else moves down by one, so "44" lands in frame_light.attribute and the original
  // "Trailer" is a 23rd value that is not used.
  v.insert(v.begin(), "");
  v[1] = " ;not a comment";
  const BulletinConfig c = parse(lines(v));
  EXPECT_STREQ(c.ansi_file, "");
  EXPECT_STREQ(c.plain_file, " ;not a comment");
  EXPECT_STREQ(c.rip_file, "BULL.ASC");
  EXPECT_EQ(c.background, 0);  // "BULL.RIP" read as a number
  EXPECT_EQ(c.frame_light.attribute, 44);
  EXPECT_STREQ(c.header_line, "32");
  EXPECT_STREQ(c.trailer_line, "-= Header =-");
}

TEST(BulletinConfigParse, NoneOnlyInCapitalsAndWhole) {
  struct Case {
    const char* text;
    bool none;
  } cases[] = {{"NONE", true},   {"none", false},  {"None", false},
               {"NONE ", false}, {" NONE", false}, {"", false}};
  // The quotes in the message make leading and trailing spaces visible when a case fails.
  for (const Case& c : cases) EXPECT_EQ(is_none(c.text), c.none) << '"' << c.text << '"';
}

TEST(BulletinConfigParse, TextValuesKeepTheirSpaces) {
  std::vector<std::string> v = WELL_FORMED;
  v[20] = "  centred header  ";
  const BulletinConfig c = parse(lines(v));
  EXPECT_STREQ(c.header_line, "  centred header  ");
}

TEST(BulletinConfigParse, LastLineWithoutLineEndKeepsAllItsCharacters) {
  std::string text = lines(WELL_FORMED);
  // Removes only the final "\n". A parser that cut the last character without looking at it would
  // return "Traile".
  text.pop_back();
  EXPECT_STREQ(parse(text).trailer_line, "Trailer");
  text = lines(WELL_FORMED, "\r\n");
  text.resize(text.size() - 2);
  EXPECT_STREQ(parse(text).trailer_line, "Trailer");
}

TEST(BulletinConfigParse, ValuesAfterTheTwentySecondAreIgnored) {
  std::vector<std::string> v = WELL_FORMED;
  v.push_back("extra");
  v.push_back("more");
  EXPECT_STREQ(parse(lines(v)).trailer_line, "Trailer");
}

TEST(BulletinConfigParse, MissingValuesAreEmptyOrZero) {
  const BulletinConfig none = parse("");
  EXPECT_STREQ(none.ansi_file, "");
  EXPECT_EQ(none.background, 0);
  EXPECT_STREQ(none.trailer_line, "");

  // Stops in the middle of a pair: frame_light gets its attribute from the fifth value, while its
  // foreground has no line and must be 0.
  const std::vector<std::string> first_five(WELL_FORMED.begin(), WELL_FORMED.begin() + 5);
  const BulletinConfig c = parse(lines(first_five));
  EXPECT_STREQ(c.rip_file, "BULL.RIP");
  EXPECT_EQ(c.background, 44);
  EXPECT_EQ(c.frame_light.attribute, 1);
  EXPECT_EQ(c.frame_light.foreground, 0);
  EXPECT_EQ(c.footer_colour.foreground, 0);
  EXPECT_STREQ(c.header_line, "");
  EXPECT_STREQ(c.trailer_line, "");
}

TEST(BulletinConfigParse, LongLinesAreReadInPiecesOf256) {
  const std::string a256(256, 'a');
  const std::string b44(44, 'b');
  std::vector<std::string> v = WELL_FORMED;
  // The 300 characters count as two values, 256 and 44 long. With the trailer line dropped below,
  // 21 lines still give 22 values, and the header text ends up in trailer_line.
  v[0] = a256 + b44;  // two value lines
  v.pop_back();
  const BulletinConfig c = parse(lines(v));
  EXPECT_EQ(std::string(c.ansi_file), a256);
  EXPECT_EQ(std::string(c.plain_file), b44);
  EXPECT_STREQ(c.rip_file, "BULL.ASC");
  EXPECT_STREQ(c.trailer_line, "-= Header =-");
}

TEST(BulletinConfigParse, ExactlyTwoHundredFiftySixCharactersIsOneLine) {
  for (const char* end : {"\n", "\r\n"}) {
    std::vector<std::string> v = WELL_FORMED;
    // The line end does not count towards the 256. If it were left over as a piece of its own,
    // plain_file would be empty and the later values would be one place late.
    v[0] = std::string(256, 'x');
    const BulletinConfig c = parse(lines(v, end));
    EXPECT_EQ(std::string(c.ansi_file), std::string(256, 'x'));
    EXPECT_STREQ(c.plain_file, "BULL.ASC");
    EXPECT_STREQ(c.trailer_line, "Trailer");
  }
}

TEST(BulletinConfigParse, LongCommentIsSkippedWhole) {
  std::vector<std::string> v = WELL_FORMED;
  // The comment is 602 characters long, more than two pieces of 256, and its later pieces do not
  // begin with a semicolon. Were one taken as a value, it would land in background, which follows
  // directly, and read as 0 instead of 44.
  v.insert(v.begin() + 3, "; " + std::string(600, 'c'));
  const BulletinConfig c = parse(lines(v));
  EXPECT_EQ(c.background, 44);
  EXPECT_STREQ(c.trailer_line, "Trailer");
}

TEST(BulletinConfigParse, LoneCarriageReturnStaysInTheValue) {
  std::vector<std::string> v = WELL_FORMED;
  // A "\r" is part of the line end only when it stands directly before the "\n".
  v[20] = "a\rb";
  EXPECT_STREQ(parse(lines(v)).header_line, "a\rb");
}

TEST(BulletinConfigParse, BinaryFileGivesValuesWithoutOverrun) {
  std::string junk;
  // 37 is odd, so any 256 successive values of i produce every byte value once, NUL, "\r" and "\n"
  // among them. The junk therefore contains line ends and embedded terminators as well as high
  // bytes.
  for (int i = 0; i < 4000; ++i) junk += char((i * 37 + 11) & 0xFF);
  const BulletinConfig c = parse(junk);
  for (const char* text : {c.ansi_file, c.plain_file, c.rip_file, c.header_line, c.trailer_line}) {
    // strnlen returns the full capacity when it finds no NUL, so this limit proves that each text
    // ends inside its field.
    EXPECT_LE(strnlen(text, BULLETIN_TEXT_CAPACITY), BULLETIN_TEXT_CAPACITY - 1);
  }
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit, so "- 3" gives 0. Larger numbers keep their low 16 bits: 65576 - 65536 = 40, and
// 99999999999 leaves 59391, which is -6145 as a signed value. Clamping to 32 bits first would give
// -1 there. "0040" is decimal 40, not octal 32.
TEST(BulletinConfigNumbers, ReadLikeADecimalInteger) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"37", 37},    {"  37", 37},       {"\t-5", -5},
      {"+12", 12},   {"37abc", 37},      {"abc", 0},
      {"", 0},       {"- 3", 0},         {"32767", 32767},
      {"65576", 40}, {"-32768", -32768}, {"99999999999", int16_t(uint16_t(99999999999ULL % 65536))},
      {"0040", 40},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_config_number(c.text), c.value) << c.text;
}

TEST(BulletinConfigFile, MissingFileOrDirectoryCannotBeRead) {
  ScratchDir dir;
  BulletinConfig c;
  EXPECT_FALSE(read_bulletin_config(dir.file("MORBOARD.CFG").c_str(), c));
  // A directory exists and can even be opened read-only by a plain fopen on Linux, so it needs a
  // refusal of its own.
  EXPECT_FALSE(read_bulletin_config(dir.path().c_str(), c));
  dir.write("MORBOARD.CFG", lines(WELL_FORMED, "\r\n"));
  // ASSERT rather than EXPECT, since c means nothing to the next check if the read failed.
  ASSERT_TRUE(read_bulletin_config(dir.file("MORBOARD.CFG").c_str(), c));
  EXPECT_STREQ(c.trailer_line, "Trailer");
}

TEST(BulletinConfigFile, ShippedSampleHoldsTheScreenColours) {
  // Read from the source tree, so the tree must be present where the test runs.
  const std::string sample = std::string(MORVANTE_SOURCE_DIR) + "/docs/samples/MORBOARD.CFG";
  BulletinConfig c;
  ASSERT_TRUE(read_bulletin_config(sample.c_str(), c));
  const BulletinConfig want = bulletin_test::screen_like_config();
  int16_t got_numbers[COLOUR_VALUE_COUNT];
  int16_t want_numbers[COLOUR_VALUE_COUNT];
  colour_values(c, got_numbers);
  colour_values(want, want_numbers);
  // The sample and screen_like_config() must be changed together; the index in the message tells
  // which of the numbers differs.
  for (int i = 0; i < COLOUR_VALUE_COUNT; ++i) EXPECT_EQ(got_numbers[i], want_numbers[i]) << i;
  EXPECT_STREQ(c.ansi_file, want.ansi_file);
  EXPECT_STREQ(c.plain_file, want.plain_file);
  EXPECT_STREQ(c.rip_file, want.rip_file);
  EXPECT_STREQ(c.header_line, "NONE");
  EXPECT_STREQ(c.trailer_line, "NONE");
}

TEST(BulletinConfigColours, SeventeenNumbersInFileOrder) {
  const BulletinConfig c = parse(lines(WELL_FORMED));
  int16_t values[COLOUR_VALUE_COUNT];
  colour_values(c, values);
  for (int i = 0; i < COLOUR_VALUE_COUNT; ++i) {
    // The numbers start at index 3 of WELL_FORMED: i = 0 is the background "44" and i = 16 is the
    // footer foreground "32" at index 19.
    EXPECT_EQ(values[i], std::stoi(WELL_FORMED[size_t(3 + i)])) << i;
  }
}

}  // namespace
