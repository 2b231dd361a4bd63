#include "bulletin/inert_names.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/text_bulletins.h"
#include "bulletin_test_support.h"

namespace {

using bulletin_test::bulletin_text;
using bulletin_test::BulletinWriter;
using bulletin_test::make_record;
using bulletin_test::no_scores;
using bulletin_test::screen_like_config;

std::string inert(const std::string& name) {
  char buffer[36] = {};
  copy_text_field(buffer, sizeof buffer, name.c_str());
  make_name_inert(buffer, sizeof buffer);
  return buffer;
}

TEST(InertNames, CodeStartsAreReplacedOneForOne) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"|04@X4F", "!04*X4F"},            // pipe colour and @X colour
      {"Red |12Baron", "Red !12Baron"},  // pipe code inside a name
      {"|1 and |", "|1 and |"},          // no two digits: no code
      {"A|BC", "A|BC"},                  // letters after the pipe stay
      {"||07", "|!07"},                  // only the pipe before the digits
      {"end |9", "end |9"},              // one digit at the end
      {"@XFF", "*XFF"},                  // upper-case hex
      {"@xa0 x", "*xa0 x"},              // lower-case X and hex
      {"@XG1", "@XG1"},                  // not hex: a lone @ stays
      {"sam@home", "sam@home"},          // one @ that starts nothing
      {"@USER@", "*USER*"},              // an @-word
      {"My @INCLUDE:x@ name", "My *INCLUDE:x* name"},
      {"a@b@c@d", "a*b*c*d"},  // any two may enclose a word
      {"Plain Name", "Plain Name"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(inert(c.name), c.shown) << c.name;
}

TEST(InertNames, StopsAtTheCapacityWithoutATerminator) {
  char name[4] = {'|', '0', '1', '@'};
  make_name_inert(name, sizeof name);
  EXPECT_EQ(std::string(name, 4), "!01@");
}

// The plain and ANSI bulletins carry the inert name; the record passed in
// keeps its own.
TEST(InertNames, TextBulletinsShowTheInertNameAndTheRecordKeepsItsOwn) {
  BulletinScores scores = no_scores();
  scores.monthly.entries[0] = make_record("|04@X4F Baron @ME@", 3, 1, 900, 5, 2, 1994);
  scores.monthly.count = 1;
  for (BulletinWriter writer : {write_plain_bulletin, write_ansi_bulletin}) {
    const std::string text = bulletin_text(writer, screen_like_config(), scores);
    EXPECT_NE(text.find("!04*X4F Baron *ME*"), std::string::npos);
    EXPECT_EQ(text.find("|04"), std::string::npos);
    EXPECT_EQ(text.find("@X4F"), std::string::npos);
  }
  EXPECT_STREQ(scores.monthly.entries[0].userName, "|04@X4F Baron @ME@");
}

}  // namespace
