#include "game/state/game_config.h"

#include <cstring>

#include "doorkit/codecs/config_reader.h"
#include "shared/player_record.h"

namespace {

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
void set_indent(GameConfig& settings, int16_t n) {
  int count = n;
  if (count < 0) count = 0;
  if (count > MAX_INDENT) count = MAX_INDENT;
  std::memset(settings.indent, ' ', size_t(count));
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
void correct_ranges(GameConfig& settings) {
  if (settings.freeGameLimit < 0 || settings.freeGameLimit > MAX_FREE_GAME_LIMIT)
    settings.freeGameLimit = CORRECTED_FREE_GAME_LIMIT;
  clamp_calendar_days(settings.playAheadDays);
  clamp_calendar_days(settings.makeUpDays);
  if (settings.secondsPerGame < MIN_SECONDS_PER_GAME ||
      settings.secondsPerGame > MAX_SECONDS_PER_GAME)
    settings.secondsPerGame = DEFAULT_SECONDS_PER_GAME;
}

}  // namespace

void handle_config_keyword(GameConfig& settings, const char* keyword, const char* value) {
  if (is_keyword(keyword, "INDENTSPACE")) set_indent(settings, config_number(value));
  if (is_keyword(keyword, "ALLOWLOGOFF") && same_ignoring_ascii_case(value, "YES"))
    settings.allowLogoff = true;
  if (is_keyword(keyword, "FREEGAMELIMIT")) settings.freeGameLimit = config_number(value);
  if (is_keyword(keyword, "PLAYAHEADDAYS")) settings.playAheadDays = config_number(value);
  if (is_keyword(keyword, "MAKEUPDAYS")) settings.makeUpDays = config_number(value);
  if (is_keyword(keyword, "GAMESPERDAY")) settings.gamesPerDay = config_number(value);
  if (is_keyword(keyword, "BACKGROUNDCOLOR")) set_colour(settings.backgroundColor, value);
  if (is_keyword(keyword, "CARDCOLOR")) set_colour(settings.cardColor, value);
  if (is_keyword(keyword, "SECONDSPERGAME")) settings.secondsPerGame = config_number(value);
  correct_ranges(settings);
}
