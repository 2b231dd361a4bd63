/*
 * Checks the RIPscrip bulletin writer: how ANSI colour numbers become RIP palette numbers, which
 * lines make up its three screens, and how caller names are escaped. The bulletin tests adjust
 * screen_like_config, run it with a set of scores through rip_of, and compare the result of
 * split_lines by position, so an added or removed output line moves the indices that several tests
 * rely on. Expected lines are assembled from hand-written constants, while the golden tests
 * compare whole bulletins for fuller data.
 */
#include "bulletin/rip_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_test_support.h"

namespace {

using bulletin_test::bulletin_text;
using bulletin_test::crlf_lines;
using bulletin_test::expect_golden;
using bulletin_test::make_record;
using bulletin_test::no_scores;
using bulletin_test::screen_like_config;

std::string spaces(size_t n) { return std::string(n, ' '); }

// The line-end check is non-fatal: a missing final CR LF is reported, and the lines are still
// returned so that the caller's comparison runs too. Empty text passes the check.
std::vector<std::string> split_lines(const std::string& text) {
  EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "every RIP line ends with CR LF";
  return crlf_lines(text);
}

std::string rip_of(const BulletinConfig& config, const BulletinScores& scores) {
  return bulletin_text(write_rip_bulletin, config, scores);
}

struct WalkCase {
  const char* what;
  int16_t values[COLOUR_VALUE_COUNT];
  RipColours expected;
};

BulletinConfig config_with_values(const int16_t (&v)[COLOUR_VALUE_COUNT]) {
  BulletinConfig c = screen_like_config();
  // The order here has to follow the order of the colours in RipColours, because the translation
  // walks the numbers in sequence and a swapped pair would change which colours fall out of step.
  AnsiColour* pairs[] = {&c.frame_light,       &c.frame_dark,   &c.footer_frame_light,
                         &c.footer_frame_dark, &c.title_colour, &c.heading_colour,
                         &c.entry_colour,      &c.footer_colour};
  c.background = v[0];
  // Pair i takes positions 1 + 2i and 2 + 2i: i = 0 reads v[1] and v[2], and i = 7 reads v[15] and
  // v[16], the last of the seventeen values.
  for (int i = 0; i < 8; ++i) *pairs[i] = {v[1 + 2 * i], v[2 + 2 * i]};
  return c;
}

// Each colour is compared on its own, so a failure shows which field is wrong and, through the
// case name, in which sequence.
void expect_colours(const RipColours& got, const RipColours& want, const char* what) {
  EXPECT_EQ(got.background, want.background) << what;
  EXPECT_EQ(got.frame_light, want.frame_light) << what;
  EXPECT_EQ(got.frame_dark, want.frame_dark) << what;
  EXPECT_EQ(got.footer_frame_light, want.footer_frame_light) << what;
  EXPECT_EQ(got.footer_frame_dark, want.footer_frame_dark) << what;
  EXPECT_EQ(got.title, want.title) << what;
  EXPECT_EQ(got.heading, want.heading) << what;
  EXPECT_EQ(got.entry, want.entry) << what;
  EXPECT_EQ(got.footer, want.footer) << what;
}

// A 0 or 1 is an attribute and takes the number after it as its foreground, while another number
// met in that place counts as a background by itself. In step, 0 then 33 gives 6, and 1 then 33
// gives 14, the same hue plus 8. A foreground outside 30 to 37 or a background outside 40 to 47
// gives 0.
TEST(BulletinRipColourWalk, TranslatesAndFallsOutOfStepAsTheNumbersLie) {
  // In the last case the leading 1 pairs with 47, which is no foreground, so the background is
  // black. The 37 then stands alone and leaves frame_light black, and the walk is back in step at
  // 0, 34, which gives frame_dark 1.
  const WalkCase cases[] = {
      {"well formed",
       {47, 1, 37, 0, 30, 1, 37, 0, 30, 0, 31, 1, 37, 1, 33, 0, 34},
       {7, 15, 0, 15, 0, 4, 15, 14, 1}},
      {"hues normal and bright",
       {44, 0, 32, 1, 32, 0, 33, 1, 36, 0, 35, 1, 35, 0, 36, 1, 31},
       {1, 2, 10, 6, 11, 5, 13, 3, 12}},
      {"out of range stays black",
       {48, 0, 38, 1, 29, 0, 37, 1, 30, 0, 31, 1, 34, 0, 33, 1, 32},
       {0, 0, 0, 7, 8, 4, 9, 6, 10}},
      {"attribute 2 blanks its pair only",
       {47, 2, 37, 0, 34, 1, 37, 0, 30, 0, 31, 1, 37, 1, 33, 0, 34},
       {7, 0, 1, 15, 0, 4, 15, 14, 1}},
      // 5 is a background; the 1 after it is an attribute paired with the 0
      // of the next pair; the 32 after that a background: back in step at ffl.
      {"a 0 or 1 in a foreground's place shifts the pairing",
       {47, 5, 1, 0, 32, 1, 33, 0, 34, 0, 35, 0, 36, 0, 37, 1, 31},
       {7, 0, 0, 14, 1, 5, 3, 7, 12}},
      {"attribute in the last place converts nothing",
       {40, 0, 37, 0, 37, 0, 37, 0, 37, 0, 37, 0, 37, 0, 37, 5, 1},
       {0, 7, 7, 7, 7, 7, 7, 7, 0}},
      {"background given as attribute",
       {1, 47, 37, 0, 34, 0, 31, 0, 32, 0, 33, 0, 35, 0, 36, 0, 37},
       {0, 0, 1, 4, 2, 6, 5, 3, 7}},
  };
  for (const WalkCase& c : cases) {
    expect_colours(translate_rip_colours(config_with_values(c.values)), c.expected, c.what);
  }
}

// Expected lines written out by hand for screen_like_config: background 07,
// frames 0F and 00, title 04, headings 0F, entries 0E, credit 01.
const std::string HEAD1 = spaces(39) + "Games  Games     Total" + spaces(14);
// Both heading rows fill 75 columns: 39 + 22 + 14 for the first and 10 + 62 + 3 for this one.
const std::string HEAD2 =
    spaces(10) + "User Name                   Played   Won     Points       Date" + spaces(3);
const std::string CREDIT =
    "Morvante's Solitaire v1.00 - (c) Pellmark Software - All rights reserved.";
// The name is centred in 35 columns with the odd space on the right: 13 + 8 + 14. The label ends
// in two spaces.
const std::string NO_ONE_LABEL =
    spaces(13) + "NoOneYet" + spaces(14) + "           0      0           0  00-00-0000  ";
// The four styles differ just in the two digits at offset 16, the text colour. The two at offset
// 24 are the button surface, which follows the background.
const std::string STYLE_ENTRY = "!|1B0000020074030E000F080700000F07000000";
const std::string STYLE_TITLE = "!|1B00000200740304000F080700000F07000000";
const std::string STYLE_HEADING = "!|1B0000020074030F000F080700000F07000000";
const std::string STYLE_FOOTER = "!|1B00000200740301000F080700000F07000000";
// One style command serves both heading buttons, since a style stays in force until the next one
// replaces it.
const std::string HEADINGS_LINE =
    STYLE_HEADING + "|1U0U14GY1K0000<>" + HEAD1 + "<>|1U0U1KGY200000<>" + HEAD2 + "<>";

// Gives a list screen without entries, where only the title varies. Entry lines, when there are
// some, go between the headings line and the footer line.
std::vector<std::string> list_screen(const std::string& title) {
  return {
      "!|1K|w0012271610|W00|=00000001|S0107|B0A08HI88|Y00000100",
      "!|c0F|L0K0G0K28|L0K0GH80G|c00|LH80GH828|LH8280K28|c0F|L0K740K80|L0K74H874|c00|LH874H880|"
      "LH8800K80",
      STYLE_TITLE + "|1U0U0OGY140000<>" + title + "<>",
      HEADINGS_LINE,
      STYLE_FOOTER + "|1U0U7CGY7S0000<>" + CREDIT + "<>",
  };
}

TEST(BulletinRip, NoScoresWholeFileByHand) {
  // On the first screen the two score lines come before the titles, unlike on the list screens.
  // The last-month title and the second pair of headings carry no style command because they reuse
  // the one set just before.
  std::vector<std::string> expected = {
      "!|1K|w0010271610|W00|=00000001|S0107|B0A08HI6W|Y00000100",
      "!|c0F|L0K0G0K28|L0K0GH80G|c00|LH80GH828|LH8280K28|c0F|L0K340K4W|L0K34H834|c00|LH834H84W|"
      "LH84W0K4W|c0F|L0K5S0K6O|L0K5SH85S|c00|LH85SH86O|LH86O0K6O",
      STYLE_ENTRY + "|1U0K2GH82W0000<>" + NO_ONE_LABEL + "<>",
      STYLE_ENTRY + "|1U0K54H85K0000<>" + NO_ONE_LABEL + "<>",
      STYLE_TITLE + "|1U0U0OGY140000<>Alltime High Score for Morvante's Solitaire v1.00<>",
      "!|1U0U3CGY3S0000<>Last Month's High Score for Morvante's Solitaire v1.00<>",
      HEADINGS_LINE,
      "!|1U0U3SGY480000<>" + HEAD1 + "<>",
      "!|1U0U48GY4O0000<>" + HEAD2 + "<>",
      STYLE_FOOTER + "|1U0U60GY6G0000<>" + CREDIT + "<>",
  };
  for (const std::string& line : list_screen("Top Ten Scores for Morvante's Solitaire v1.00")) {
    expected.push_back(line);
  }
  for (const std::string& line :
       list_screen("Top Ten Scores for A Single Morvante's Solitaire v1.00")) {
    expected.push_back(line);
  }
  EXPECT_EQ(split_lines(rip_of(screen_like_config(), no_scores())), expected);
}

TEST(BulletinRip, EntryButtonsWalkDownTheList) {
  BulletinScores scores = no_scores();
  for (int i = 0; i < 10; ++i) {
    scores.monthly.entries[i] = make_record(("P" + std::to_string(i)).c_str(), 1, 0, 0, 1, 1, 1994);
  }
  scores.monthly.count = 10;
  const std::vector<std::string> lines = split_lines(rip_of(screen_like_config(), scores));
  // Coordinates are two-digit base 36 numbers. The first button runs from 2G = 2 * 36 + 16 = 88
  // down to 2W = 104, and the next starts at 104, so a row is 16 high and the tenth ends at 6W =
  // 248.
  const char* rectangles[] = {"0K2GH82W", "0K2WH83C", "0K3CH83S", "0K3SH848", "0K48H84O",
                              "0K4OH854", "0K54H85K", "0K5KH860", "0K60H86G", "0K6GH86W"};
  const std::string label0 =
      spaces(16) + "P0" + spaces(17) + "           1      0           0  01-01-1994  ";
  // Index 14 follows the ten lines of the first screen and the four opening lines of the list.
  // Only this first entry sets the style. The nine after it begin directly with the button
  // command, whose checked prefix is 4 + 8 + 4 + 2 = 18 characters.
  EXPECT_EQ(lines[14], STYLE_ENTRY + "|1U0K2GH82W0000<>" + label0 + "<>");
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(lines[size_t(14 + i)].substr(0, 18), "!|1U" + std::string(rectangles[i]) + "0000<>")
        << i;
  }
  EXPECT_EQ(lines[24].substr(0, STYLE_FOOTER.size()), STYLE_FOOTER);
  EXPECT_EQ(lines.size(), 10u + 15u + 5u);
}

TEST(BulletinRip, BlueBackgroundFillsPanelAndButtonSurfaces) {
  BulletinConfig config = screen_like_config();
  config.background = 44;
  const std::vector<std::string> lines = split_lines(rip_of(config, no_scores()));
  EXPECT_EQ(lines[0], "!|1K|w0010271610|W00|=00000001|S0101|B0A08HI6W|Y00000100");
  EXPECT_EQ(lines[2].substr(0, 40), "!|1B0000020074030E000F080100000F07000000");
  EXPECT_EQ(lines[10], "!|1K|w0012271610|W00|=00000001|S0101|B0A08HI88|Y00000100");
  // The surface must change in every style line, not just in the entry style, or some buttons
  // would stand out from the blue panel.
  for (const std::string& line : lines) {
    if (line.rfind("!|1B", 0) == 0) {
      EXPECT_EQ(line.substr(24, 2), "01") << line;
    }
  }
}

TEST(BulletinRip, AttributeTwoLeavesThatColourBlack) {
  BulletinConfig config = screen_like_config();
  // Neither 2 nor 31 is a 0 or 1, so both are used up as backgrounds and the title stays black.
  // The walk is in step again for the heading, which keeps its colour.
  config.title_colour = {2, 31};
  const std::vector<std::string> lines = split_lines(rip_of(config, no_scores()));
  EXPECT_EQ(lines[4].substr(0, 40), "!|1B00000200740300000F080700000F07000000");
  EXPECT_EQ(lines[6].substr(0, 40), STYLE_HEADING);
}

TEST(BulletinRip, HeaderAndTrailerFrameEachScreen) {
  BulletinConfig config = screen_like_config();
  copy_text_field(config.header_line, sizeof config.header_line, "!|*");
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "!|#|#|#");
  const std::vector<std::string> lines = split_lines(rip_of(config, no_scores()));
  // Header and trailer add two lines to each screen, giving 12, 7 and 7 lines. The headers
  // therefore stand at 0, 12 and 19, and the trailers at 11, 18 and 25.
  ASSERT_EQ(lines.size(), 10u + 5u + 5u + 6u);
  for (size_t at : {0u, 12u, 19u}) EXPECT_EQ(lines[at], "!|*") << at;
  for (size_t at : {11u, 18u, 25u}) EXPECT_EQ(lines[at], "!|#|#|#") << at;
}

TEST(BulletinRip, NamesCannotEndTheButtonOrAddCommands) {
  char label[256];
  // A backslash goes before |, ! and \. The pair <> would end the label, so its > becomes a
  // question mark, while a < or > outside such a pair stays as it is.
  escape_rip_label("a|b!c\\d<>e<f>", label, sizeof label);
  EXPECT_STREQ(label, "a\\|b\\!c\\\\d<?e<f>");
  BulletinScores scores = no_scores();
  scores.all_time = make_record("Mr |1K|#", 1, 1, 1, 1, 1, 1994);
  const std::vector<std::string> lines = split_lines(rip_of(screen_like_config(), scores));
  // The padding is worked out from the eight visible characters, not the ten after escaping, so
  // the columns stay aligned.
  EXPECT_NE(lines[2].find("<>" + spaces(13) + "Mr \\|1K\\|#" + spaces(14) + "  "),
            std::string::npos);
}

TEST(BulletinRip, EscapingNeverOverrunsTheLabel) {
  char label[8];
  // Eight bytes hold three escaped bars and the terminator. The seventh character stays unused,
  // because half an escape would leave a lone backslash at the end of the label.
  escape_rip_label("||||||||", label, sizeof label);
  EXPECT_STREQ(label, "\\|\\|\\|");
}

BulletinScores golden_scores() {
  BulletinScores s = no_scores();
  s.all_time = make_record("Grand Champion", 310, 41, 98765, 3, 14, 1994);
  s.last_month = make_record("April Leader", 120, 12, 40100, 4, 30, 1994);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Caller Number " + std::to_string(i + 1);
    // Points fall by 700 per entry, from 9000 to 2700, so the unsigned subtraction cannot wrap.
    s.monthly.entries[i] = make_record(name.c_str(), 40u - uint32_t(i), int16_t(10 - i),
                                       9000u - 700u * uint32_t(i), 5, 1 + i, 1994);
  }
  s.monthly.count = 10;
  // A name of 35 characters fills the name column completely and leaves no padding.
  s.single_game.entries[0] =
      make_record("12345678901234567890123456789012345", 7, 2, 3120, 5, 9, 1994);
  s.single_game.count = 1;
  return s;
}

TEST(BulletinRipGolden, NoScoreFilesAndFullLists) {
  expect_golden(rip_of(screen_like_config(), no_scores()), "no_scores.rip");
  BulletinConfig config = screen_like_config();
  copy_text_field(config.header_line, sizeof config.header_line, "!|*");
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "Press any key");
  expect_golden(rip_of(config, golden_scores()), "full_lists.rip");
}

TEST(BulletinRipGolden, ColoursOutOfStep) {
  // Three pairs start with 5, 2 or 7 instead of 0 or 1, so the walk loses its step at several
  // points in one bulletin, and the list ends with a foreground of 0.
  const int16_t values[COLOUR_VALUE_COUNT] = {44, 5,  1, 0,  32, 1,  33, 2, 34,
                                              0,  35, 1, 36, 7,  37, 1,  0};
  expect_golden(rip_of(config_with_values(values), golden_scores()), "colours_out_of_step.rip");
}

}  // namespace
