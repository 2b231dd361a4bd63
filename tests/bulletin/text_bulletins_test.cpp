/*
 * Checks the plain and the ANSI bulletin, which share one layout of three lists, each with boxed
 * titles, score lines and a footer box. Expected bytes are built up from small constants, first
 * the box pieces and then whole lines, and compared with what plain_of and ansi_of return. The two
 * forms differ in more than colour: ANSI lines carry an extra column on box rows and a reset, and
 * the end of the file is handled differently. Golden files cover complete bulletins.
 */
#include "bulletin/text_bulletins.h"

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

// Expected bytes below are written out from the bulletin layout by hand.
const std::string H75(75, '\xC4');
// A box line has 78 columns: a space, a corner, 75 line characters and a corner. The constants
// below build on earlier ones, so their order matters, as they are initialised from top to bottom.
const std::string PLAIN_TOP = " \xDA" + H75 + "\xBF\r\n";
const std::string PLAIN_BOTTOM = " \xC0" + H75 + "\xD9\r\n";

std::string spaces(size_t n) { return std::string(n, ' '); }
// The interior has to be exactly 75 columns wide for the right bar to meet the corners.
std::string plain_row(const std::string& interior) { return " \xB3" + interior + "\xB3\r\n"; }

const std::string ALL_TIME = "Alltime High Score for Morvante's Solitaire v1.00";
const std::string LAST_MONTH = "Last Month's High Score for Morvante's Solitaire v1.00";
const std::string TOP_TEN = "Top Ten Scores for Morvante's Solitaire v1.00";
const std::string SINGLE = "Top Ten Scores for A Single Morvante's Solitaire v1.00";
const std::string HEAD1 = "Games  Games     Total";
const std::string HEAD2 = "User Name                   Played   Won     Points       Date";
const std::string CREDIT =
    "Morvante's Solitaire v1.00 - (c) Pellmark Software - All rights reserved.";

const std::string PLAIN_HEAD1 = plain_row(spaces(39) + HEAD1 + spaces(14));
const std::string PLAIN_HEAD2 = plain_row(spaces(10) + HEAD2 + spaces(3));
// The credit is 73 characters long, so one space on either side fills the 75 columns.
const std::string PLAIN_FOOTER = PLAIN_TOP + plain_row(" " + CREDIT + " ") + PLAIN_BOTTOM;
// Score lines have 79 columns: 35 for the centred name, then 12, 7 and 12 for the right-aligned
// numbers, two spaces, ten for the date and a final space.
const std::string NO_ONE_YET_LINE =
    spaces(13) + "NoOneYet" + spaces(14) + "           0      0           0  00-00-0000 \r\n";

std::string plain_of(const BulletinConfig& config, const BulletinScores& scores) {
  return bulletin_text(write_plain_bulletin, config, scores);
}

std::string ansi_of(const BulletinConfig& config, const BulletinScores& scores) {
  return bulletin_text(write_ansi_bulletin, config, scores);
}

// A list of eleven callers, the eleventh never shown.
BulletinScores full_scores() {
  BulletinScores s{};
  s.all_time = make_record("Grand Champion", 310, 41, 98765, 3, 14, 1994);
  s.last_month = make_record("April Leader", 120, 12, 40100, 4, 30, 1994);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "Caller Number " + std::to_string(i + 1);
    s.monthly.entries[i] = make_record(name.c_str(), 40u - uint32_t(i), int16_t(10 - i),
                                       9000u - 700u * uint32_t(i), 5, 1 + i, 1994);
  }
  s.monthly.count = 10;
  // The two names test the limits of centring: 35 characters leave no padding, and a single
  // character gets 17 spaces on both sides.
  s.single_game.entries[0] =
      make_record("12345678901234567890123456789012345", 7, 2, 3120, 5, 9, 1994);
  s.single_game.entries[1] = make_record("x", 1, 0, 2500, 5, 10, 1994);
  s.single_game.count = 2;
  return s;
}

TEST(BulletinPlain, NoScoresIsTheBoxesTwoDefaultLinesAndFooters) {
  // The first list has two boxes, each followed by one score line, and a single footer. Title
  // padding belongs to the individual title: the all-time one has 13 + 49 + 13 columns, the
  // last-month one 11 + 54 + 10.
  const std::string list1 = PLAIN_TOP + plain_row(spaces(13) + ALL_TIME + spaces(13)) +
                            PLAIN_HEAD1 + PLAIN_HEAD2 + PLAIN_BOTTOM + NO_ONE_YET_LINE + PLAIN_TOP +
                            plain_row(spaces(11) + LAST_MONTH + spaces(10)) + PLAIN_HEAD1 +
                            PLAIN_HEAD2 + PLAIN_BOTTOM + NO_ONE_YET_LINE + PLAIN_FOOTER;
  // Without scores the two lists show no default line, so the footer follows the title box
  // directly. These titles are not centred: 17 + 45 + 13 here and 12 + 54 + 9 for the single-game
  // list.
  const std::string list2 = PLAIN_TOP + plain_row(spaces(17) + TOP_TEN + spaces(13)) + PLAIN_HEAD1 +
                            PLAIN_HEAD2 + PLAIN_BOTTOM + PLAIN_FOOTER;
  const std::string list3 = PLAIN_TOP + plain_row(spaces(12) + SINGLE + spaces(9)) + PLAIN_HEAD1 +
                            PLAIN_HEAD2 + PLAIN_BOTTOM + PLAIN_FOOTER;
  EXPECT_EQ(plain_of(screen_like_config(), no_scores()), list1 + list2 + list3);
}

TEST(BulletinPlain, BoxLinesAre78ColumnsAndScoreLines79) {
  for (const std::string& line : crlf_lines(plain_of(screen_like_config(), full_scores()))) {
    // The second byte tells the two kinds of line apart, because boxes start with a space and then
    // a corner or bar, while score lines have a name character or padding there.
    const bool box = line[1] == '\xDA' || line[1] == '\xB3' || line[1] == '\xC0';
    EXPECT_EQ(line.size(), box ? 78u : 79u) << line;
  }
}

TEST(BulletinPlain, HeaderAndTrailerFrameEachListAndTheLastTrailerHasNoLineEnd) {
  BulletinConfig config = screen_like_config();
  copy_text_field(config.header_line, sizeof config.header_line, "=== header ===");
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "--- trailer ---");
  const std::string text = plain_of(config, no_scores());
  const std::string bare = plain_of(screen_like_config(), no_scores());
  EXPECT_EQ(text.substr(0, 16), "=== header ===\r\n");
  EXPECT_EQ(text.substr(text.size() - 15 - PLAIN_BOTTOM.size()), PLAIN_BOTTOM + "--- trailer ---");
  // The length of the first list is taken from the output without header and trailer. Adding 16
  // for the header line then gives the place where the first trailer must start.
  const size_t list1_length = bare.find(PLAIN_TOP + plain_row(spaces(17) + TOP_TEN + spaces(13)));
  // 34 characters cover the trailer line (17), the next header line (16) and the first space of
  // the border after it.
  EXPECT_EQ(text.substr(16 + list1_length, 34),
            "--- trailer ---\r\n=== header ===\r\n" + PLAIN_TOP.substr(0, 1));
  // Three headers of 14 + 2 bytes and three trailers of 15 + 2 are added, less the 2 bytes of the
  // line end that the last trailer does not get.
  EXPECT_EQ(text.size(), bare.size() + 3 * 16 + 3 * 17 - 2);
}

TEST(BulletinPlain, NoneHeaderAndTrailerLeaveTheBordersFirstAndLast) {
  const std::string text = plain_of(screen_like_config(), full_scores());
  EXPECT_EQ(text.substr(0, PLAIN_TOP.size()), PLAIN_TOP);
  EXPECT_EQ(text.substr(text.size() - PLAIN_BOTTOM.size()), PLAIN_BOTTOM);
}

TEST(BulletinPlain, ListsShowTheirEntriesInFileOrder) {
  const std::vector<std::string> lines = crlf_lines(plain_of(screen_like_config(), full_scores()));
  // List 1: 15 lines; list 2: title box (5), 10 entries, footer (3).
  EXPECT_EQ(lines[5], spaces(10) + "Grand Champion" + spaces(11) +
                          "         310     41       98765  03-14-1994 ");
  for (int i = 0; i < 10; ++i) {
    EXPECT_NE(lines[size_t(20 + i)].find("Caller Number " + std::to_string(i + 1) + " "),
              std::string::npos);
  }
  EXPECT_EQ(lines[30], PLAIN_TOP.substr(0, PLAIN_TOP.size() - 2));
  EXPECT_EQ(lines[38],
            "12345678901234567890123456789012345           7      2        3120  05-09-1994 ");
  EXPECT_EQ(lines[39],
            spaces(17) + "x" + spaces(17) + "           1      0        2500  05-10-1994 ");
  EXPECT_EQ(lines.size(), 15u + 18u + 10u);
}

// ANSI colours of screen_like_config, background 47.
const std::string LIGHT = "\x1b[0;1;37;47m";
// Each sequence begins with 0, so it clears the previous colours before it sets attribute,
// foreground and background. Without that, a bright attribute would carry over into the dark
// parts.
const std::string DARK = "\x1b[0;0;30;47m";
const std::string TITLE = "\x1b[0;0;31;47m";
const std::string HEADING = "\x1b[0;1;37;47m";
const std::string ENTRY = "\x1b[0;1;33;47m";
const std::string FOOTER = "\x1b[0;0;34;47m";
const std::string RESET_END = "\x1b[0m\r\n";
// The light colour covers the left edge and the top line, the dark one the right edge and the
// bottom line. The space after the right edge brings box rows to 79 columns, the width of a score
// line.
const std::string ANSI_TOP = LIGHT + " \xDA" + H75 + DARK + "\xBF " + RESET_END;
const std::string ANSI_BOTTOM = LIGHT + " \xC0" + DARK + H75 + "\xD9 " + RESET_END;

TEST(BulletinAnsi, HandWrittenLinesOfListOne) {
  const std::vector<std::string> lines = crlf_lines(ansi_of(screen_like_config(), no_scores()));
  // Puts back the line end that crlf_lines removes, so the expected strings can include RESET_END
  // unchanged.
  const auto with_end = [&](size_t i) { return lines[i] + "\r\n"; };
  EXPECT_EQ(with_end(0), ANSI_TOP);
  // In the all-time box the text colour starts right after the bar.
  EXPECT_EQ(with_end(1), LIGHT + " \xB3" + TITLE + spaces(13) + ALL_TIME + spaces(13) + DARK +
                             "\xB3 " + RESET_END);
  EXPECT_EQ(with_end(2), LIGHT + " \xB3" + HEADING + spaces(39) + HEAD1 + spaces(14) + DARK +
                             "\xB3 " + RESET_END);
  EXPECT_EQ(with_end(4), ANSI_BOTTOM);
  // The 79 columns are taken without the CR LF, because the reset has to come before the line end.
  EXPECT_EQ(with_end(5), ENTRY + NO_ONE_YET_LINE.substr(0, 79) + RESET_END);
  // Elsewhere it starts with the text; the last-month title has its own wording.
  EXPECT_EQ(with_end(7), LIGHT + " \xB3" + spaces(11) + TITLE +
                             "Last Month's High Score for Morvante Solitaire v1.00" + spaces(12) +
                             DARK + "\xB3 " + RESET_END);
  EXPECT_EQ(with_end(9), LIGHT + " \xB3" + spaces(10) + HEADING + HEAD2 + spaces(3) + DARK +
                             "\xB3 " + RESET_END);
  EXPECT_EQ(with_end(13), LIGHT + " \xB3 " + FOOTER + CREDIT + " " + DARK + "\xB3 " + RESET_END);
}

TEST(BulletinAnsi, FooterBoxUsesTheFooterFrameColours) {
  BulletinConfig config = screen_like_config();
  config.footer_frame_light = {1, 36};
  config.footer_frame_dark = {0, 34};
  const std::vector<std::string> lines = crlf_lines(ansi_of(config, no_scores()));
  const std::string fl = "\x1b[0;1;36;47m";
  const std::string fd = "\x1b[0;0;34;47m";
  EXPECT_EQ(lines[12] + "\r\n", fl + " \xDA" + H75 + fd + "\xBF " + RESET_END);
  EXPECT_EQ(lines[13] + "\r\n", fl + " \xB3 " + FOOTER + CREDIT + " " + fd + "\xB3 " + RESET_END);
  EXPECT_EQ(lines[14] + "\r\n", fl + " \xC0" + fd + H75 + "\xD9 " + RESET_END);
  // The list after the footer must return to the ordinary frame colours.
  EXPECT_EQ(lines[15] + "\r\n", ANSI_TOP);
}

// Visible columns of an ANSI line: the bytes outside escape sequences.
size_t visible_columns(const std::string& line) {
  size_t columns = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && line[i] != 'm') ++i;
    } else {
      ++columns;
    }
  }
  return columns;
}

TEST(BulletinAnsi, EveryLineIs79ColumnsAndEndsWithTheReset) {
  for (const std::string& line : crlf_lines(ansi_of(screen_like_config(), full_scores()))) {
    EXPECT_EQ(visible_columns(line), 79u) << line;
    EXPECT_EQ(line.substr(line.size() - 4), "\x1b[0m");
  }
}

TEST(BulletinAnsi, TrailerEndsTheFileWithALineEnd) {
  BulletinConfig config = screen_like_config();
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "\x1b[1;32mSee you!");
  const std::string text = ansi_of(config, no_scores());
  // The trailer is 7 bytes of colour, 8 of text and 2 of line end, 17 in all. The plain bulletin,
  // in contrast, leaves out the line end after its last trailer.
  EXPECT_EQ(text.substr(text.size() - 17), "\x1b[1;32mSee you!\r\n");
  EXPECT_EQ(text.substr(text.size() - 17 - ANSI_BOTTOM.size(), ANSI_BOTTOM.size()), ANSI_BOTTOM);
}

TEST(BulletinAnsi, ColourNumbersOutOfRangeAreWrittenAsTheyStand) {
  BulletinConfig config = screen_like_config();
  config.background = 49;
  config.frame_light = {5, 38};
  config.frame_dark = {-1, 29};
  config.entry_colour = {2, 137};
  const std::vector<std::string> lines = crlf_lines(ansi_of(config, no_scores()));
  // Unlike the RIP translation, which turns such numbers into black, the ANSI writer prints them
  // unchanged, including the minus sign of -1.
  EXPECT_EQ(lines[0] + "\r\n", "\x1b[0;5;38;49m \xDA" + H75 + "\x1b[0;-1;29;49m\xBF " + RESET_END);
  EXPECT_EQ(lines[5].substr(0, 13), "\x1b[0;2;137;49m");
}

TEST(BulletinTextGolden, NoScoreFiles) {
  expect_golden(plain_of(screen_like_config(), no_scores()), "no_scores.asc");
  expect_golden(ansi_of(screen_like_config(), no_scores()), "no_scores.ans");
}

TEST(BulletinTextGolden, FullListsWithHeaderAndTrailer) {
  BulletinConfig config = screen_like_config();
  // The header holds an escape sequence of its own, so both golden files show how each writer
  // passes it on.
  copy_text_field(config.header_line, sizeof config.header_line, "\x1b[2J");
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "Press any key");
  expect_golden(plain_of(config, full_scores()), "full_lists.asc");
  expect_golden(ansi_of(config, full_scores()), "full_lists.ans");
}

}  // namespace
