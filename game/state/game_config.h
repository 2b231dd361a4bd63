#pragma once
// The game's nine settings from the configuration file, in force from
// door_init on. BACKGROUNDCOLOR and CARDCOLOR stay the sysop's: they fill a
// record that has no colours of its own; the screens draw in the caller's
// colours, the session colours (session_state.h).
#include <cstdint>

constexpr int INDENT_CAPACITY = 257;  // 256 characters and the terminator

struct GameConfig {
  int16_t gamesPerDay;           // GAMESPERDAY, 10
  int16_t secondsPerGame;        // SECONDSPERGAME, 60-600, 300
  int16_t makeUpDays;            // MAKEUPDAYS, 0-31, 1
  int16_t playAheadDays;         // PLAYAHEADDAYS, 0-31, 1
  int16_t freeGameLimit;         // FREEGAMELIMIT, 0-9999, 9999
  bool allowLogoff;              // ALLOWLOGOFF
  char indent[INDENT_CAPACITY];  // INDENTSPACE: starts every session log line
  char backgroundColor[9];       // BACKGROUNDCOLOR
  char cardColor[9];             // CARDCOLOR
};

extern GameConfig gameConfig;

void game_config_defaults();
// The kit calls this for every keyword line of the configuration file.
void handle_config_keyword(const char* keyword, const char* value);
