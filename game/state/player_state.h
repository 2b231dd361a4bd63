#pragma once
// The caller's part of a visit: the record in memory, the session's only copy,
// and what goes with it.
#include <cstdint>

#include "doorkit/lines/clock.h"
#include "game/state/game_config.h"
#include "shared/player_record.h"

struct CallerState {
  // Its colour words are the ones the screens draw in: empty until the load.
  PlayerRecord playerRecord{};
  uint32_t recordIndex = 0;         // the caller's slot in MORVANTE.DAT
  int playDay = 0;                  // 0-based day of the month whose games are played
  bool playerRecordLoaded = false;  // load_player_record has filled playerRecord
  LocalDateTime recordDate{};       // today's date as read at load (or by the calendar)
};

// Day's games used up: games played equal GAMESPERDAY + free games (16-bit unsigned sum).
bool day_games_used_up(const PlayerRecord& record, const GameConfig& settings, int day);
