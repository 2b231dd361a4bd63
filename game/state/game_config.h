#pragma once
// The game's nine settings from the configuration file, a value of the visit
// from door_init on. BACKGROUNDCOLOR and CARDCOLOR stay the sysop's: they fill
// a record that has no colours of its own; the screens draw in the record's.
#include <cstdint>

constexpr int INDENT_CAPACITY = 257;  // 256 characters and the terminator

constexpr int16_t DEFAULT_GAMES_PER_DAY = 10;
constexpr int16_t DEFAULT_SECONDS_PER_GAME = 300;
constexpr int16_t DEFAULT_FREE_GAME_LIMIT = 9999;

// A fresh value holds the defaults a file without the keyword leaves.
struct GameConfig {
  int16_t gamesPerDay = DEFAULT_GAMES_PER_DAY;        // GAMESPERDAY, 10
  int16_t secondsPerGame = DEFAULT_SECONDS_PER_GAME;  // SECONDSPERGAME, 60-600, 300
  int16_t makeUpDays = 1;                             // MAKEUPDAYS, 0-31, 1
  int16_t playAheadDays = 1;                          // PLAYAHEADDAYS, 0-31, 1
  int16_t freeGameLimit = DEFAULT_FREE_GAME_LIMIT;    // FREEGAMELIMIT, 0-9999, 9999
  bool allowLogoff = false;                           // ALLOWLOGOFF
  char indent[INDENT_CAPACITY] = {};                  // INDENTSPACE: starts every session log line
  char backgroundColor[9] = {};                       // BACKGROUNDCOLOR
  char cardColor[9] = {};                             // CARDCOLOR
};

// Applies one keyword line of the configuration file to the settings.
void handle_config_keyword(GameConfig& settings, const char* keyword, const char* value);
