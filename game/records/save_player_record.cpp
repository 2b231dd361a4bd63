// save_player_record: the caller's record and the score lists it updates, written back (records.h).
#include "game/records/records.h"
#include "game/records/score_updates.h"
#include "game/records/user_data_file.h"
#include "game/state/player_state.h"

void save_player_record(CallerState& caller) {
  if (!update_all_time_best(caller.playerRecord)) return;
  if (!write_back_player_record(caller)) return;
  update_monthly_top_list(caller.playerRecord);
}
