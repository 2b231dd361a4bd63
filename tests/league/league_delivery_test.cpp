// Packets handed to the mailer: into a file box, or kept aside and listed in
// a BSO flow file; a newer packet of the same month withdraws an older one
// that has not gone yet.
#include <gtest/gtest.h>

#include "league/packet_delivery.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

// Net and node are written as four hex digits each: 5020 is 139c and 1042 is 0412. The last
// argument is the home zone, 21, so zone 2 goes to a folder with the suffix .002, and point 7 gets
// its own file in the node's .pnt folder.
TEST(LeagueDelivery, FlowFilesAreNamedAsBsoNamesThem) {
  struct Case {
    const char* address;
    const char* flow;
  } cases[] = {
      {"21:1/100", "/out/00010064.flo"},
      {"21:5020/1042", "/out/139c0412.flo"},
      {"2:5020/1042", "/out.002/139c0412.flo"},
      {"21:1/100.7", "/out/00010064.pnt/00000007.flo"},
  };
  for (const Case& c : cases) EXPECT_EQ(bso_flow_file("/out", c.address, 21), c.flow) << c.address;
}

TEST(LeagueDelivery, ANewerPacketWithdrawsTheOlderOfItsMonthOnly) {
  ScratchDir dir("morleague-delivery");
  // This folder is not created here, so in the BSO round the delivery has to make the place where
  // packets are kept.
  const LeagueState state{dir.file("state")};
  for (const bool bso : {false, true}) {
    SCOPED_TRACE(bso ? "BSO outbound" : "file box");
    const Destination to{HUB_ADDRESS, bso, dir.file(bso ? "outbound" : "box")};
    fs::create_directories(to.folder);
    std::string error;
    ASSERT_TRUE(deliver_packet(to, "21:1/101", state, "scores-x-2027-01", 5, "five", error))
        << error;
    // The older month goes out between the two packets of 2027-01 with the lowest number, 4, so
    // withdrawing by sequence number alone would wrongly remove it when 6 arrives.
    ASSERT_TRUE(deliver_packet(to, "21:1/101", state, "scores-x-2026-12", 4, "four", error))
        << error;
    ASSERT_TRUE(deliver_packet(to, "21:1/101", state, "scores-x-2027-01", 6, "six", error))
        << error;
    const std::string kept = bso ? state.folder + "/outbound/21-1-100" : to.folder;
    EXPECT_EQ(names_in(kept),
              (std::vector<std::string>{"scores-x-2026-12-4.mlp", "scores-x-2027-01-6.mlp"}));
    EXPECT_EQ(read_whole_file(kept + "/scores-x-2027-01-6.mlp"), "six");
    if (bso) {
      const std::string flow = read_whole_file(to.folder + "/00010064.flo");
      const std::string absolute = fs::canonical(kept).string();
      // The flow file only grows: the line for packet 5 stays although its file is gone. The ^
      // tells a BSO mailer to delete a file once it is sent.
      EXPECT_EQ(flow, "^" + absolute + "/scores-x-2027-01-5.mlp\r\n^" + absolute +
                          "/scores-x-2026-12-4.mlp\r\n^" + absolute +
                          "/scores-x-2027-01-6.mlp\r\n");
    }
  }
}

TEST(LeagueDelivery, AFileBoxThatCannotBeWrittenIsNamed) {
  ScratchDir dir("morleague-delivery");
  // Unlike the test above, the box is never created, so the delivery must fail and not make the
  // folder itself.
  const Destination to{HUB_ADDRESS, false, dir.file("missing")};
  std::string error;
  EXPECT_FALSE(deliver_packet(to, "21:1/101", LeagueState{dir.path()}, "s", 1, "x", error));
  EXPECT_NE(error.find(dir.file("missing")), std::string::npos) << error;
}

}  // namespace
