#include "game/state/player_state.h"

bool day_games_used_up(const PlayerRecord& record, const GameConfig& settings, int day) {
  if (day < 0 || day >= DAYS_IN_RECORD) return false;
  const uint16_t allowance = uint16_t(settings.gamesPerDay + record.freeGamesByDay[day]);
  // At or over: a day can hold more games than its allowance when the sysop
  // lowered GAMESPERDAY during the month, and equality alone would then never
  // stop that day's games again.
  return record.gamesPlayedByDay[day] >= allowance;
}
