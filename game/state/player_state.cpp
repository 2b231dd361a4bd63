#include "game/state/player_state.h"

#include "game/state/game_config.h"

PlayerRecord playerRecord{};
uint32_t recordIndex = 0;
int playDay = 0;
bool playerRecordLoaded = false;
LocalDateTime recordDate{};

bool day_games_used_up(int day) {
  if (day < 0 || day >= DAYS_IN_RECORD) return false;
  const uint16_t allowance = uint16_t(gameConfig.gamesPerDay + playerRecord.freeGamesByDay[day]);
  // At or over: a day can hold more games than its allowance when the sysop
  // lowered GAMESPERDAY during the month, and equality alone would then never
  // stop that day's games again.
  return playerRecord.gamesPlayedByDay[day] >= allowance;
}
