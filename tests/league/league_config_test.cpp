// MORLEAGUE.CFG as a sysop writes it, and what is refused in it, including
// bulletins that would land on a file the league or the door keeps.
#include "league/league_config.h"

#include <gtest/gtest.h>

#include "league/league_bulletins.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

const std::string MEMBER_CONFIG =
    "; a member\nLEAGUE Loopback Ring\naddress 21:1/101 ; its FTN address\n"
    "BOARD First BBS\nHUB 21:1/100\nKEY " +
    TEST_KEY + "\nDOORDIR door\nINBOUND in\nHUBBOX BSO out\n";

TEST(LeagueConfig, AMemberConfigurationReadsWithItsDefaults) {
  ScratchDir dir("morleague-config");
  const std::string path = dir.write("MORLEAGUE.CFG", MEMBER_CONFIG);
  LeagueConfig config;
  ASSERT_EQ(read_league_config(path, config), "");
  // The board counts as a member because its HUB address differs from its own. With both set to
  // 21:1/101 the reader asks for MEMBER lines instead, as a case below shows.
  EXPECT_FALSE(config.is_hub());
  EXPECT_EQ(config.address, "21:1/101");
  // Relative folders are taken from the folder of the configuration file, not from the directory
  // the test runs in.
  EXPECT_EQ(config.door_folder, dir.file("door"));
  EXPECT_TRUE(config.to_hub.bso);
  EXPECT_EQ(config.to_hub.folder, dir.file("out"));
  EXPECT_EQ(config.to_hub.address, "21:1/100");
  // Nothing in the text sets the state folder, the log or a bulletin, so these last three checks
  // pin the defaults. A bulletin that is not configured reads as the word NONE, not as an empty
  // string.
  EXPECT_EQ(config.state_folder, dir.file("LEAGUE"));
  EXPECT_EQ(config.log_file, dir.file("LEAGUE") + "/MORLEAGUE.LOG");
  EXPECT_EQ(config.plain_bulletin, "NONE");
}

TEST(LeagueConfig, WhatIsWrongIsNamedWithItsLine) {
  ScratchDir dir("morleague-config");
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = MEMBER_CONFIG;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {with("KEY " + TEST_KEY, "KEY abc"), "line 6: the key is not 64 hex digits"},
      {with("KEY " + TEST_KEY + "\n", ""), "KEY is missing"},
      {with("HUB 21:1/100", "HUB 21:1"), "line 5: not an FTN address: 21:1"},
      {with("HUBBOX BSO out\n", ""), "HUBBOX is missing"},
      {with("BOARD First BBS", "BORD First BBS"), "line 4: unknown keyword BORD"},
      {with("INBOUND in", "INBOUND"), "line 8: INBOUND has no value"},
      {with("LEAGUE Loopback Ring", "LEAGUE Loopback\x01Ring"),
       "the league name must be plain ASCII"},
      {with("HUB 21:1/100", "HUB 21:1/101"), "a hub needs MEMBER lines"},
      {with("HUB 21:1/100", "HUB 21:1/101\nMEMBER 21:1/102 a\nMEMBER 21:1/102 b"),
       "line 7: 21:1/102 is named twice"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("MORLEAGUE.CFG", c.text);
    LeagueConfig config;
    const std::string error = read_league_config(path, config);
    // Only part of the message is matched, so the reader may put other text around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error << "\nwanted: " << c.message;
  }
}

TEST(LeagueConfig, ABulletinOnAKeptFileIsRefused) {
  ScratchDir dir("morleague-config");
  for (const char* folder : {"door", "in", "box"}) fs::create_directories(dir.file(folder));
  const std::string base =
      "LEAGUE Loopback Ring\nADDRESS 21:1/101\nBOARD First BBS\nHUB 21:1/100\nKEY " + TEST_KEY +
      "\nDOORDIR door\nINBOUND in\nHUBBOX box\n";
  struct Case {
    std::string lines;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"PLAINBULLETIN LEAGUE.ASC\nANSIBULLETIN LEAGUE.ANS\n", ""},
      {"PLAINBULLETIN door/morvante.scr\n", "is one of the door's own files"},
      {"ANSIBULLETIN in/league.ans\n", "lies in the inbound"},
      {"ANSIBULLETIN box/league.ans\n", "lies in the hub's file box"},
      {"RIPBULLETIN MORLEAGUE.CFG\n", "is the configuration"},
      {"PLAINBULLETIN x.asc\nANSIBULLETIN x.asc\n", "is another bulletin"},
      {"PLAINBULLETIN LEAGUE/MORLEAGUE.LOG\n", "is the log"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("MORLEAGUE.CFG", base + c.lines);
    LeagueConfig config;
    // Each of these configurations reads without error, even the ones with a bad bulletin path.
    // The refusal comes only from check_league_outputs, which also gets the path of the
    // configuration so that it can compare a bulletin with it.
    ASSERT_EQ(read_league_config(path, config), "");
    // The state folder is known only once the configuration is read, so it is made here, before
    // the check that has to find the log inside it.
    fs::create_directories(config.state_folder);
    const std::string refusal = check_league_outputs(config, path);
    // An empty string is found in every text, so the accepted case needs its own comparison or it
    // would pass whatever was refused.
    if (c.refusal.empty()) {
      EXPECT_EQ(refusal, "") << c.lines;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.lines << refusal;
    }
  }
}

}  // namespace

namespace {

TEST(LeagueConfig, TheShippedSampleReadsOnceItHasAKey) {
  const std::string sample =
      read_whole_file(std::string(MORVANTE_SOURCE_DIR) + "/docs/samples/MORLEAGUE.CFG");
  ASSERT_FALSE(sample.empty());
  ScratchDir dir("morleague-config");
  LeagueConfig config;
  EXPECT_NE(read_league_config(dir.write("MORLEAGUE.CFG", sample), config)
                .find("the key is not 64 hex digits"),
            std::string::npos)
      << "the sample's key must be replaced before it works";
  std::string keyed = sample;
  // The leading newline finds KEY only at the start of a line, and the 1 steps past it. The
  // replacement then stops short of the next newline, which keeps the following line separate.
  const size_t key = keyed.find("\nKEY ") + 1;
  keyed.replace(key, keyed.find('\n', key) - key, "KEY " + TEST_KEY);
  ASSERT_EQ(read_league_config(dir.write("MORLEAGUE.CFG", keyed), config), "");
  EXPECT_EQ(config.league, "Morvante Ring");
  // Absolute paths come through unchanged, not placed under the scratch folder.
  EXPECT_EQ(config.to_hub.folder, "/var/spool/binkd/box-hub");
  EXPECT_EQ(config.plain_bulletin, "/bbs/text/league.asc");
}

}  // namespace
