// The league bulletins' lines in each form: a caller's name and a board's
// name from another board reach the BBS as text, and the RIPscrip screen
// carries its numbers in RIPscrip's base 36.
#include <gtest/gtest.h>

#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

TEST(LeagueBulletins, EachFormCarriesTheLinesAsText) {
  const Board board{"21:1/101", "Pipe|BBS", {{"Ann", 500, 10, 1}, {"|07Evil@X0F!", 300, 3, 0}}};
  const LeaguePacket standings = expected_standings({board});
  const BulletinBytes b = bulletins_of(&standings);
  struct Case {
    const char* form;
    const std::string& bytes;
    std::string wanted;
  } cases[] = {
      {"plain", b.plain,
       "   1 Ann                                 Pipe|BBS             10        500\r\n"},
      {"plain", b.plain, "   2 !07Evil*X0F!"},
      {"plain", b.plain, " \xb3 Morvante's Solitaire v1.00"},
      {"ansi", b.ansi, "\x1b[0;1;36;40m   1 Ann                                 Pipe|BBS"},
      {"ansi", b.ansi, "        500\x1b[0m\r\n"},
      {"rip", b.rip, "!|*|c09|R0A0AHI9K\r\n!|c0F|@0K0KLoopback Ring - league standings for "},
      {"rip", b.rip, "!|c0B|@0K1G   1 Ann                                 Pipe\\|BBS"},
      {"rip", b.rip, "   2 \\!07Evil*X0F\\!"},
  };
  for (const Case& c : cases)
    EXPECT_NE(c.bytes.find(c.wanted), std::string::npos) << c.form << ": " << c.wanted << "\n"
                                                         << c.bytes;
  EXPECT_EQ(b.plain.find('\x1b'), std::string::npos);
}

}  // namespace
