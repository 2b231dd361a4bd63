// The game's nine settings as the configuration file sets them, read through
// the kit's own line rules so comments, blanks and case are handled as in a
// real MORVANTE.CFG.
#include "game/state/game_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "doorkit/codecs/config_reader.h"

namespace {

// The cast from void* is unchecked, so whoever passes this callback must hand over a GameConfig as
// the last argument, as read_config does.
void pass_to_game(const char* keyword, const char* value, void* settings) {
  handle_config_keyword(*static_cast<GameConfig*>(settings), keyword, value);
}

// The settings a visit starts with, then the lines applied to them.
GameConfig read_config(const std::string& text) {
  // A fresh object for each call, so no row inherits a setting from the one before, and empty text
  // yields the defaults.
  GameConfig settings;
  read_config_text(text.data(), text.size(), pass_to_game, &settings);
  return settings;
}

struct NumberCase {
  const char* lines;
  // A pointer to member lets one table and one loop cover every int16_t setting; a field of
  // another type needs its own test.
  int16_t GameConfig::*field;
  int expected;
};

// Rows with empty text pin the defaults. A value out of range does not move to the nearest bound
// but to one fixed value per keyword: 45 and 601 seconds both give 300, -1 make-up days gives 31,
// and a limit of 10000 gives 1, not the default 9999. GAMESPERDAY has no such check here: 70000
// wraps in 16 bits to 4464.
const NumberCase kNumberCases[] = {
    {"GAMESPERDAY 5    ; five a day\n", &GameConfig::gamesPerDay, 5},
    {"gamesperday 7\n", &GameConfig::gamesPerDay, 7},
    {"GAMESPERDAY\n", &GameConfig::gamesPerDay, 0},
    {"GAMESPERDAY 70000\n", &GameConfig::gamesPerDay, 70000 - 65536},
    {"", &GameConfig::gamesPerDay, 10},
    {"SECONDSPERGAME 45\n", &GameConfig::secondsPerGame, 300},
    {"SECONDSPERGAME 600\n", &GameConfig::secondsPerGame, 600},
    {"SECONDSPERGAME 601\n", &GameConfig::secondsPerGame, 300},
    {"SECONDSPERGAME 60\n", &GameConfig::secondsPerGame, 60},
    {"SECONDSPERGAME 0\n", &GameConfig::secondsPerGame, 300},
    {"", &GameConfig::secondsPerGame, 300},
    {"MAKEUPDAYS 40\n", &GameConfig::makeUpDays, 31},
    {"MAKEUPDAYS -1\n", &GameConfig::makeUpDays, 31},
    {"MAKEUPDAYS 0\n", &GameConfig::makeUpDays, 0},
    {"MAKEUPDAYS 31\n", &GameConfig::makeUpDays, 31},
    {"", &GameConfig::makeUpDays, 1},
    {"PLAYAHEADDAYS 40\n", &GameConfig::playAheadDays, 31},
    {"PLAYAHEADDAYS -1\n", &GameConfig::playAheadDays, 31},
    {"PLAYAHEADDAYS 3\n", &GameConfig::playAheadDays, 3},
    {"", &GameConfig::playAheadDays, 1},
    {"FREEGAMELIMIT 10000\n", &GameConfig::freeGameLimit, 1},
    {"FREEGAMELIMIT -5\n", &GameConfig::freeGameLimit, 1},
    {"FREEGAMELIMIT 0\n", &GameConfig::freeGameLimit, 0},
    {"FREEGAMELIMIT 9999\n", &GameConfig::freeGameLimit, 9999},
    {"", &GameConfig::freeGameLimit, 9999},
    // A later line of the same keyword wins.
    {"GAMESPERDAY 4\nGAMESPERDAY 6\n", &GameConfig::gamesPerDay, 6},
    // A comment line and a line of blanks change nothing.
    {"; GAMESPERDAY 3\n   \t \nGAMESPERDAY 8\n", &GameConfig::gamesPerDay, 8},
};

TEST(game_game_config, NumbersAndTheirRanges) {
  for (const NumberCase& c : kNumberCases) {
    // The failing row's text is printed because all rows share this line, and EXPECT lets the
    // remaining rows run.
    EXPECT_EQ(read_config(c.lines).*c.field, c.expected) << "lines: " << c.lines;
  }
}

TEST(game_game_config, AllowLogoffIsSwitchedOnOnlyByYes) {
  EXPECT_FALSE(read_config("").allowLogoff);
  EXPECT_TRUE(read_config("ALLOWLOGOFF yes\n").allowLogoff);
  // Unlike the numbers, where the last line wins, a later NO does not switch this off again.
  EXPECT_TRUE(read_config("AllowLogoff YES\nALLOWLOGOFF NO\n").allowLogoff);
  EXPECT_FALSE(read_config("ALLOWLOGOFF NO\n").allowLogoff);
  // The whole word must match; a comparison of the first three letters would accept this.
  EXPECT_FALSE(read_config("ALLOWLOGOFF YESS\n").allowLogoff);
}

TEST(game_game_config, ColourWordsKeepTheirCaseAndAreCutToEightCharacters) {
  // Binding the returned temporary to a const reference keeps it alive to the end of the test.
  const GameConfig& c = read_config("BACKGROUNDCOLOR Blue  \nCARDCOLOR magentaish\n");
  EXPECT_STREQ(c.backgroundColor, "Blue");
  EXPECT_STREQ(c.cardColor, "magentai");
  // A keyword without a value clears the earlier colour instead of leaving it.
  EXPECT_STREQ(read_config("BACKGROUNDCOLOR blue\nBACKGROUNDCOLOR\n").backgroundColor, "");
  EXPECT_STREQ(read_config("").cardColor, "");
}

struct IndentCase {
  const char* lines;
  size_t expected_length;
};

// A count above 256 is capped, so 300 gives 256, and a negative one gives no indent.
const IndentCase kIndentCases[] = {
    {"", 0},
    {"INDENTSPACE 4\n", 4},
    {"INDENTSPACE 0\n", 0},
    {"INDENTSPACE -3\n", 0},
    {"INDENTSPACE 300\n", 256},
    {"INDENTSPACE 256\n", 256},
    // Only the first n characters are set: a shorter later indent leaves the rest.
    {"INDENTSPACE 6\nINDENTSPACE 2\n", 6},
    {"INDENTSPACE 2\nINDENTSPACE 5\n", 5},
};

TEST(game_game_config, IndentIsARunOfSpaces) {
  for (const IndentCase& c : kIndentCases) {
    const GameConfig& config = read_config(c.lines);
    EXPECT_EQ(std::strlen(config.indent), c.expected_length) << "lines: " << c.lines;
    // npos also comes back for an empty string, so the rows of length 0 pass too.
    EXPECT_EQ(std::string(config.indent).find_first_not_of(' '), std::string::npos);
  }
}

TEST(game_game_config, UnknownAndKitKeywordsLeaveTheGameSettingsAlone) {
  // GAMESPERDAYS is one letter too long: matching by prefix would turn the expected 10 into 3.
  const GameConfig& c = read_config("Node 3\nLogFileName X.LOG\nGAMESPERDAYS 3\nFOO 1\n");
  EXPECT_EQ(c.gamesPerDay, 10);
  EXPECT_EQ(c.secondsPerGame, 300);
  EXPECT_FALSE(c.allowLogoff);
}

}  // namespace
