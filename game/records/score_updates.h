#pragma once
// The updates of the score files that a save or a finished game makes.
#include <cstdint>

struct PlayerRecord;

// MALLTIME.DAT takes the caller's record when it has as many points as the
// stored one or more. False when the file could not be used: the door is
// then ending (errorlevel 12) and the save goes no further.
bool update_all_time_best(const PlayerRecord& record);
// MORVANTE.SCR: the caller placed by this month's points. A file that cannot
// be opened or written is logged and left as it was; the session goes on.
void update_monthly_top_list(const PlayerRecord& record);
// GAMEHIGH.DAT: the caller's record with totalPoints = points. Failures as above.
void enter_single_game(const PlayerRecord& record, uint32_t points);
