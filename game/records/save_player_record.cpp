// save_player_record: the caller's record and the score lists it updates, written back (records.h).
#include "game/records/records.h"
#include "game/records/score_updates.h"
#include "game/records/user_data_file.h"

void save_player_record() {
  if (!update_all_time_best()) return;
  if (!write_back_player_record()) return;
  update_monthly_top_list();
}
