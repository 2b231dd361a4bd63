// The hub's merge: the same packets in any order, one a night or all in one
// night, give the same standings byte for byte, and a night run again
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "league/packet_signature.h"
#include "league/standings_merge.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

// Ties are planned across the boards: Ann has the same figures on the first two, and Bob's 300, 8
// and 0 are also Dee's. A merge that settled ties by arrival would show it in the bulletins.
class LeagueMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_signatures());
    ASSERT_TRUE(parse_league_key(TEST_KEY, key_));
  }

  // Builds the contents with expected_standings for this one board, then overwrites the heading so
  // that it becomes a Scores packet from that board for the current month. The signature comes
  // last because it must cover the final fields.
  std::string scores(const Board& board, uint64_t sequence) const {
    LeaguePacket p = expected_standings({board});
    p.kind = PacketKind::Scores;
    p.league = LEAGUE_NAME;
    p.from = board.address;
    this_month(p.year, p.month);
    p.sequence = sequence;
    return signed_packet(p, key_);
  }

  // A hub without a door of its own, fresh in folder.
  std::string hub_in(const std::string& folder) const {
    for (const char* f : {"in", "box-101", "box-102", "box-103", "bulletins"})
      fs::create_directories(folder + "/" + f);
    // A hub that runs no door.
    write_whole_file(folder + "/MORLEAGUE.CFG",
                     config_text(HUB_ADDRESS, "-",
                                 "DOORDIR NONE\nINBOUND in\nMEMBER 21:1/101 box-101\n"
                                 "MEMBER 21:1/102 box-102\nMEMBER 21:1/103 box-103\n" +
                                     bulletin_lines(folder)));
    return folder + "/MORLEAGUE.CFG";
  }

  // ASSERT_EQ leaves only this helper when a night fails: the failure is recorded and the calling
  // test runs on.
  void night(const std::string& config_path) const {
    ASSERT_EQ(night_in_process(config_path), LEAGUE_EXIT_DONE);
  }

  LeagueKey key_{};
  ScratchDir dir_{"morleague-merge"};
  Board a_{"21:1/101", "First BBS", {{"Ann", 500, 10, 1}, {"Bob", 300, 8, 0}}};
  Board b_{"21:1/102", "Second BBS", {{"Ann", 500, 10, 1}, {"Cy", 900, 12, 2}}};
  Board c_{"21:1/103", "Third BBS", {{"Dee", 300, 8, 0}}};
};

TEST_F(LeagueMerge, AnyOrderOfPacketsGivesTheSameStandingsByteForByte) {
  Board a_later = a_;
  // Bob goes from 300 to 950 and so passes Cy's 900. If the older packet won in some order, the
  // top line of the bulletin would change.
  a_later.callers[1].points = 950;
  // The first board's older packet comes too: whenever it arrives, the newer wins.
  const std::vector<std::string> packets = {scores(a_, 1), scores(a_later, 2), scores(b_, 7),
                                            scores(c_, 3)};
  // next_permutation stops after the last sorted order, so the list must start ascending to reach
  // all 24 orders. With two ways of delivery that makes 48 hubs, each in its own folder.
  std::vector<size_t> order = {0, 1, 2, 3};
  std::string first_bulletin;
  int run = 0;
  do {
    for (const bool one_a_night : {true, false}) {
      const std::string folder = dir_.file("hub" + std::to_string(++run));
      const std::string config = hub_in(folder);
      for (size_t i = 0; i < order.size(); ++i) {
        // Names sort in the order of arrival within a night.
        write_whole_file(folder + "/in/p" + std::to_string(i) + ".mlp", packets[order[i]]);
        if (one_a_night) night(config);
      }
      // With one packet a night this is a fifth night with nothing new; otherwise it is the night
      // that merges all four.
      night(config);
      const std::string bulletin = read_whole_file(folder + "/bulletins/LEAGUE.ASC");
      const std::string ansi = read_whole_file(folder + "/bulletins/LEAGUE.ANS");
      night(config);
      EXPECT_EQ(read_whole_file(folder + "/bulletins/LEAGUE.ASC"), bulletin)
          << "a second run changes nothing";
      EXPECT_EQ(read_whole_file(folder + "/bulletins/LEAGUE.ANS"), ansi);
      // The first run sets the text that the later runs are held to.
      if (first_bulletin.empty()) first_bulletin = bulletin;
      EXPECT_EQ(bulletin, first_bulletin)
          << "order " << order[0] << order[1] << order[2] << order[3];
    }
  } while (std::next_permutation(order.begin(), order.end()));
  // Equal bulletins could still be equally wrong, so the shared text is also held against
  // standings worked out directly from the boards, with a_later in place of a_.
  LeaguePacket expected = expected_standings({a_later, b_, c_});
  EXPECT_EQ(first_bulletin, bulletins_of(&expected).plain);
}

TEST_F(LeagueMerge, TheStandingsKeepTheBestHundredAndEveryBoard) {
  std::vector<LeaguePacket> boards;
  for (int b = 0; b < 3; ++b) {
    LeaguePacket p;
    p.from = "21:1/" + std::to_string(200 + b);
    p.boards.push_back({p.from, 60, 0, "Board " + std::to_string(b)});
    // The points i * 3 + b give the 180 callers the values 0 to 179, once each and spread over the
    // boards, so there are no ties and the best hundred are 80 to 179.
    for (uint32_t i = 0; i < 60; ++i)
      p.entries.push_back(
          {p.from, i * 3 + uint32_t(b), 1, 0, 1, 1, 2027, "Caller " + std::to_string(i)});
    boards.push_back(p);
  }
  const LeaguePacket merged = merge_standings(LEAGUE_NAME, HUB_ADDRESS, 2027, 1, boards);
  ASSERT_EQ(merged.entries.size(), STANDINGS_ENTRIES);
  EXPECT_EQ(merged.entries.front().points, 59u * 3 + 2);
  EXPECT_EQ(merged.entries.back().points, 80u) << "the 100th best of 180 callers";
  ASSERT_EQ(merged.boards.size(), 3u);
  EXPECT_EQ(merged.boards[0].address, "21:1/202");
  // The board came in with 0 points, so the total is added up from its entries: 120 + 5310 = 5430.
  // Only 34 of its 60 callers reach 80 points, yet all 60 count.
  EXPECT_EQ(merged.boards[0].points, 60u * 2 + 3u * (59 * 60 / 2));
  std::reverse(boards.begin(), boards.end());
  EXPECT_EQ(packet_body(merge_standings(LEAGUE_NAME, HUB_ADDRESS, 2027, 1, boards)),
            packet_body(merged));
}

}  // namespace
