// The league across a month's end: a board whose door has had no caller of
// the new month yet sends last month's final scores, the hub merges them as
// last month's, and the bulletins show them as the final standings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "league/packet_signature.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

// Sets a file's last write to the 15th of the month months_back before this one.
void written_months_ago(const std::string& path, int months_back) {
  // The month is counted back from the local date, and the day is set to the 15th before mktime
  // runs. From 31 March, one month back would otherwise be 31 February, which mktime turns into a
  // day in March.
  const time_t now = time(nullptr);
  struct tm when;
  localtime_r(&now, &when);
  when.tm_mday = 15;
  // This may go below zero: in January, 0 - 1 gives -1, which mktime reads as December of the year
  // before.
  when.tm_mon -= months_back;
  when.tm_hour = 12;
  // Leaves it to mktime to find whether summer time held on that day, since today's setting may
  // differ.
  when.tm_isdst = -1;
  const time_t then = mktime(&when);
  const utimbuf times{then, then};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

class LeagueMonth : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(start_signatures()); }

  // Sets up a member's folder and returns the path of its config, ready for night_in_process. The
  // door file must be aged after write_door, because writing it sets its time to now.
  std::string member(const std::string& folder, const Board& board, int months_back) const {
    write_door(folder, board);
    written_months_ago(folder + "/door/" + USER_DATA_FILE, months_back);
    for (const char* f : {"in", "box", "bulletins"}) fs::create_directories(folder + "/" + f);
    write_whole_file(
        folder + "/MORLEAGUE.CFG",
        config_text(board.address, board.name,
                    "DOORDIR door\nINBOUND in\nHUBBOX box\n" + bulletin_lines(folder)));
    return folder + "/MORLEAGUE.CFG";
  }

  // The month line of the one packet in the member's box.
  static std::string sent_month(const std::string& folder) {
    const std::vector<std::string> names = names_in(folder + "/box");
    // A wrong number of packets comes back as text, so the caller's comparison fails and shows the
    // count.
    if (names.size() != 1) return "(" + std::to_string(names.size()) + " packets)";
    const std::string packet = read_whole_file(folder + "/box/" + names[0]);
    // The newline ties the match to the start of a line. "\nmonth " is 7 characters long, and so
    // is the value after it, such as 2027-01.
    const size_t at = packet.find("\nmonth ");
    return packet.substr(at + 7, 7) +
           (packet.find("\nentries 0\n") != std::string::npos ? " empty" : "");
  }

  ScratchDir dir_{"morleague-month"};
  Board first_{"21:1/101", "First BBS", {{"Ann", 500, 10, 1}, {"Bob", 300, 8, 0}}};
};

TEST_F(LeagueMonth, AMemberSendsTheMonthItsDoorFileBelongsTo) {
  int year = 0, month = 0, last_year = 0, last_month = 0;
  this_month(year, month);
  month_before(year, month, last_year, last_month);
  struct Case {
    int months_back;
    std::string sent;
  } cases[] = {
      {0, month_text(year, month)},
      {1, month_text(last_year, last_month)},
      // Long stale: nothing of it counts, this month is sent empty.
      {2, month_text(year, month) + " empty"},
  };
  // A folder for each case keeps sent_month looking at a box that holds one night's packet.
  for (const Case& c : cases) {
    const std::string folder = dir_.file("m" + std::to_string(c.months_back));
    ASSERT_EQ(night_in_process(member(folder, first_, c.months_back)), LEAGUE_EXIT_DONE);
    EXPECT_EQ(sent_month(folder), c.sent) << c.months_back << " months back";
  }
}

// Follows one packet's round trip: the member's night fills its box, the hub merges that and fills
// box-101, and the member's second night writes the bulletins. The renames stand in for the mail
// between them, so the three nights must run in this order.
TEST_F(LeagueMonth, LastMonthsFinalScoresReachTheBulletinsAsTheFinalStandings) {
  const std::string member_folder = dir_.file("member");
  ASSERT_EQ(night_in_process(member(member_folder, first_, 1)), LEAGUE_EXIT_DONE);
  const std::string hub = dir_.file("hub");
  for (const char* f : {"in", "box-101", "bulletins"}) fs::create_directories(hub + "/" + f);
  write_whole_file(
      hub + "/MORLEAGUE.CFG",
      config_text(HUB_ADDRESS, "-",
                  "DOORDIR NONE\nINBOUND in\nMEMBER 21:1/101 box-101\n" + bulletin_lines(hub)));
  // A member has one hub box, and its first night left its scores packet there.
  const std::string packet = names_in(member_folder + "/box")[0];
  fs::rename(member_folder + "/box/" + packet, hub + "/in/" + packet);
  ASSERT_EQ(night_in_process(hub + "/MORLEAGUE.CFG"), LEAGUE_EXIT_DONE);
  const std::vector<std::string> sent = names_in(hub + "/box-101");
  ASSERT_EQ(sent.size(), 1u);
  fs::rename(hub + "/box-101/" + sent[0], member_folder + "/in/" + sent[0]);
  ASSERT_EQ(night_in_process(member_folder + "/MORLEAGUE.CFG"), LEAGUE_EXIT_DONE);

  const std::string plain = read_whole_file(member_folder + "/bulletins/LEAGUE.ASC");
  // The searches for ranks start from this heading, so a match in an earlier part of the bulletin
  // can't satisfy them.
  const size_t final_part = plain.find("Final standings of ");
  ASSERT_NE(final_part, std::string::npos) << plain;
  EXPECT_NE(plain.find("   1 Ann ", final_part), std::string::npos) << plain;
  EXPECT_NE(plain.find("   2 Bob ", final_part), std::string::npos) << plain;
  // The first match in the whole text must be the one after the heading, which shows that Ann is
  // not listed above it as a caller of this month.
  EXPECT_EQ(plain.find("   1 Ann "), plain.find("   1 Ann ", final_part))
      << "this month has no scores yet";
  EXPECT_NE(plain.find("No scores yet."), std::string::npos);
}

}  // namespace
