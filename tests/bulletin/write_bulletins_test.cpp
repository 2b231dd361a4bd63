/*
 * Drives the bulletin writers through real files: encoded score records go in, and the ANSI, plain
 * and RIP bulletins that come out are compared with what each writer gives when it is called
 * directly. The fixture supplies three score files and leaves the monthly one absent, so a run
 * that reads the scores leaves one known error line on the console, and the tests use that line as
 * evidence of the reading. A test that reads a bulletin back opens the outputs, writes, and closes
 * them first.
 */
#include "bulletin/write_bulletins.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/rip_bulletin.h"
#include "bulletin/text_bulletins.h"
#include "bulletin_test_support.h"

namespace {

using bulletin_test::bulletin_text;
using bulletin_test::file_exists;
using bulletin_test::InDirectory;
using bulletin_test::make_record;
using bulletin_test::MemoryStream;
using bulletin_test::screen_like_config;

class BulletinWrite : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so the directory is in place when these
  // bare file names are written.
  void SetUp() override {
    write_whole_file(ALL_TIME_FILE,
                     encode_records({make_record("Top Dog", 50, 9, 12345, 2, 28, 1994)}));
    write_whole_file(LAST_MONTH_FILE,
                     encode_records({make_record("Old Hand", 20, 2, 5000, 4, 1, 1994)}));
    // Top Dog stands in two lists, but Old Hand and Lucky in one each, so finding those two names
    // shows that their own lists reached the output.
    write_whole_file(SINGLE_GAME_FILE,
                     encode_records({make_record("Lucky", 3, 1, 2600, 5, 2, 1994),
                                     make_record("Top Dog", 50, 9, 2550, 5, 2, 1994)}));
  }

  // What write_bulletins gives with only the RIP output open.
  std::string rip_alone() {
    BulletinConfig config = screen_like_config();
    // The name NONE leaves an output closed, which the two is_open checks below confirm.
    copy_text_field(config.ansi_file, sizeof config.ansi_file, "NONE");
    copy_text_field(config.plain_file, sizeof config.plain_file, "NONE");
    BulletinOutputs outputs;
    EXPECT_EQ(open_bulletin_outputs(config, outputs), nullptr);
    EXPECT_FALSE(outputs.ansi.is_open());
    EXPECT_FALSE(outputs.plain.is_open());
    write_bulletins(config, outputs, console);
    EXPECT_EQ(close_bulletin_outputs(config, outputs), nullptr);
    // Read only after the close, since bytes still buffered in the stream would be missing from
    // the file.
    return read_whole_file("MORBOARD.RIP");
  }

  // The order of these members matters: each InDirectory and Console is built from the member
  // before it, and destruction runs the other way round.
  ScratchDir dir;
  InDirectory here{dir.path()};
  MemoryStream console_text;
  Console console{console_text.get(), ConsoleMode::PlainLines};
};

TEST_F(BulletinWrite, OnlyTheRipOutputOpenStillGetsEveryRecord) {
  const std::string rip = rip_alone();
  EXPECT_FALSE(file_exists("MORBOARD.ANS"));
  EXPECT_FALSE(file_exists("MORBOARD.ASC"));
  // The same bytes as from the records read directly.
  MemoryStream quiet_text;
  // A second console takes the error line of this extra read, so the fixture's console holds only
  // what write_bulletins printed.
  Console quiet{quiet_text.get(), ConsoleMode::PlainLines};
  EXPECT_EQ(rip,
            bulletin_text(write_rip_bulletin, screen_like_config(), read_bulletin_scores(quiet)));
  EXPECT_NE(rip.find("Top Dog"), std::string::npos);
  EXPECT_NE(rip.find("Old Hand"), std::string::npos);
  EXPECT_NE(rip.find("Lucky"), std::string::npos);
}

TEST_F(BulletinWrite, NoMonthlyListLeavesScreenTwoWithoutEntries) {
  const std::string rip = rip_alone();
  EXPECT_EQ(console_text.text(), "Error Opening Score Data File MORVANTE.SCR\n");
  const size_t screen2 = rip.find("!|1K|w0012271610");
  // Each screen opens with the same bytes, so the second search starts one past the first hit. Had
  // the first search failed, screen2 + 1 would wrap to 0 and this search would fail too, so the
  // one ASSERT covers both.
  const size_t screen3 = rip.find("!|1K|w0012271610", screen2 + 1);
  ASSERT_NE(screen3, std::string::npos);
  const std::string two = rip.substr(screen2, screen3 - screen2);
  EXPECT_EQ(two.find("|1U0K"), std::string::npos);  // no entry button
  EXPECT_NE(two.find("Top Ten Scores for Morvante's Solitaire v1.00"), std::string::npos);
  EXPECT_NE(two.find("|1U0U7CGY7S0000<>Morvante's Solitaire"), std::string::npos);
  const std::string three = rip.substr(screen3);
  // There are two single-game records, hence two buttons. In RIP's base 36 their tops are 2G = 88
  // and 2W = 104, 16 apart, so a third would start at 3C = 120, which must not occur.
  EXPECT_NE(three.find("|1U0K2GH82W0000<>"), std::string::npos);
  EXPECT_NE(three.find("!|1U0K2WH83C0000<>"), std::string::npos);
  EXPECT_EQ(three.find("0K3CH83S"), std::string::npos);
}

TEST_F(BulletinWrite, AllOutputsNoneStillReadsTheScoreFiles) {
  BulletinConfig config = screen_like_config();
  for (char* name : {config.ansi_file, config.plain_file, config.rip_file}) {
    // The capacity is named because sizeof on a char* would give the size of the pointer.
    copy_text_field(name, BULLETIN_TEXT_CAPACITY, "NONE");
  }
  BulletinOutputs outputs;
  ASSERT_EQ(open_bulletin_outputs(config, outputs), nullptr);
  write_bulletins(config, outputs, console);
  // With nothing to write, the error line is the only sign that the scores were read.
  EXPECT_EQ(console_text.text(), "Error Opening Score Data File MORVANTE.SCR\n");
}

TEST_F(BulletinWrite, ThreeOutputsMatchTheirWriters) {
  BulletinConfig config = screen_like_config();
  BulletinOutputs outputs;
  ASSERT_EQ(open_bulletin_outputs(config, outputs), nullptr);
  write_bulletins(config, outputs, console);
  ASSERT_EQ(close_bulletin_outputs(config, outputs), nullptr);
  MemoryStream quiet_text;
  Console quiet{quiet_text.get(), ConsoleMode::PlainLines};
  // A separate read of the same files, so the expected text does not depend on the scores that
  // write_bulletins held.
  const BulletinScores scores = read_bulletin_scores(quiet);
  EXPECT_EQ(read_whole_file("MORBOARD.ASC"), bulletin_text(write_plain_bulletin, config, scores));
  EXPECT_EQ(read_whole_file("MORBOARD.ANS"), bulletin_text(write_ansi_bulletin, config, scores));
}

}  // namespace
