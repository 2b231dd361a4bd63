#include "game/state/game_config.h"

#include <cstring>

#include "doorkit/codecs/config_reader.h"
#include "shared/player_record.h"

GameConfig gameConfig;

namespace {

constexpr int DEFAULT_GAMES_PER_DAY = 10;
constexpr int DEFAULT_SECONDS_PER_GAME = 300;
constexpr int MIN_SECONDS_PER_GAME = 60;
constexpr int MAX_SECONDS_PER_GAME = 600;
constexpr int MAX_FREE_GAME_LIMIT = 9999;
constexpr int CORRECTED_FREE_GAME_LIMIT = 1;
constexpr uint16_t MAX_CALENDAR_DAYS = 31;
constexpr int MAX_INDENT = INDENT_CAPACITY - 1;

// Only the ASCII letters fold: the sysop's locale must not change a match.
bool same_ignoring_ascii_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

bool is_keyword(const char* keyword, const char* name) {
  return same_ignoring_ascii_case(keyword, name);
}

// INDENTSPACE turns the first n characters into spaces and leaves the rest as
// they were; the field holds 256, so n is kept between 0 and 256.
void set_indent(int16_t n) {
  int count = n;
  if (count < 0) count = 0;
  if (count > MAX_INDENT) count = MAX_INDENT;
  std::memset(gameConfig.indent, ' ', size_t(count));
}

// A longer colour value than the field holds is cut to its first 8 characters.
void set_colour(char* field, const char* value) {
  copy_text_field(field, COLOUR_WORD_CAPACITY, value);
}

// Compared as unsigned 16-bit, so a negative count is out of range too.
void clamp_calendar_days(int16_t& days) {
  if (uint16_t(days) > MAX_CALENDAR_DAYS) days = MAX_CALENDAR_DAYS;
}

// The range checks run after every line, whatever its keyword.
void correct_ranges() {
  if (gameConfig.freeGameLimit < 0 || gameConfig.freeGameLimit > MAX_FREE_GAME_LIMIT)
    gameConfig.freeGameLimit = CORRECTED_FREE_GAME_LIMIT;
  clamp_calendar_days(gameConfig.playAheadDays);
  clamp_calendar_days(gameConfig.makeUpDays);
  if (gameConfig.secondsPerGame < MIN_SECONDS_PER_GAME ||
      gameConfig.secondsPerGame > MAX_SECONDS_PER_GAME)
    gameConfig.secondsPerGame = DEFAULT_SECONDS_PER_GAME;
}

}  // namespace

void game_config_defaults() {
  gameConfig = GameConfig{};
  gameConfig.gamesPerDay = DEFAULT_GAMES_PER_DAY;
  gameConfig.secondsPerGame = DEFAULT_SECONDS_PER_GAME;
  gameConfig.makeUpDays = 1;
  gameConfig.playAheadDays = 1;
  gameConfig.freeGameLimit = MAX_FREE_GAME_LIMIT;
}

void handle_config_keyword(const char* keyword, const char* value) {
  if (is_keyword(keyword, "INDENTSPACE")) set_indent(config_number(value));
  if (is_keyword(keyword, "ALLOWLOGOFF") && same_ignoring_ascii_case(value, "YES"))
    gameConfig.allowLogoff = true;
  if (is_keyword(keyword, "FREEGAMELIMIT")) gameConfig.freeGameLimit = config_number(value);
  if (is_keyword(keyword, "PLAYAHEADDAYS")) gameConfig.playAheadDays = config_number(value);
  if (is_keyword(keyword, "MAKEUPDAYS")) gameConfig.makeUpDays = config_number(value);
  if (is_keyword(keyword, "GAMESPERDAY")) gameConfig.gamesPerDay = config_number(value);
  if (is_keyword(keyword, "BACKGROUNDCOLOR")) set_colour(gameConfig.backgroundColor, value);
  if (is_keyword(keyword, "CARDCOLOR")) set_colour(gameConfig.cardColor, value);
  if (is_keyword(keyword, "SECONDSPERGAME")) gameConfig.secondsPerGame = config_number(value);
  correct_ranges();
}
