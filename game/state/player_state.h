#pragma once
// The caller's record in memory, the session's only copy, and what goes with it.
#include <cstdint>

#include "doorkit/lines/clock.h"
#include "shared/player_record.h"

extern PlayerRecord playerRecord;
extern uint32_t recordIndex;      // the caller's slot in MORVANTE.DAT
extern int playDay;               // 0-based day of the month whose games are played
extern bool playerRecordLoaded;   // load_player_record has filled playerRecord
extern LocalDateTime recordDate;  // today's date as read at load (or by the calendar)

// Day's games used up: games played equal GAMESPERDAY + free games (16-bit unsigned sum).
bool day_games_used_up(int day);
