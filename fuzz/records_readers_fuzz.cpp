// Arbitrary bytes as the door folder's data files, then a visit's every read
// and update of them (load, a game entered, a save, the score list reads):
// no crash, no undefined behaviour, and what the door writes keeps its form.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_data_files.h"
#include "game/records/caller_lock.h"
#include "game/records/records.h"
#include "game/records/score_list_reads.h"
#include "game/records/score_updates.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "tests/support/node_door.h"

namespace {

const std::string& folder() { return fuzz_folder("morvante-fuzz"); }

long file_size(const char* name) {
  struct stat info;
  return stat((folder() + "/" + name).c_str(), &info) == 0 ? long(info.st_size) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lay_out_data_files(folder(), data, size);
  NodeDoor door(folder(), size > 0 && (data[0] & 1) ? "Jane Doe" : "jane doe", 1, 60);
  // The parts of a visit the records work on, fresh for each input.
  GameConfig settings;
  CallerState caller;
  HeldCallerLock lock;
  try {
    load_player_record(caller, settings, lock);
    caller.playerRecord.totalPoints += size;
    enter_single_game(caller.playerRecord, uint32_t(size * 7));
    if (file_size(SINGLE_GAME_FILE) != 2156) std::abort();  // always written whole
    save_player_record(caller);
    const ShownList monthly = read_shown_list(MONTHLY_TOP_FILE, "monthly");
    const ShownList singles = read_shown_list(SINGLE_GAME_FILE, "singles");
    if (monthly.count < 0 || monthly.count > SCORE_LIST_SHOWN) std::abort();
    if (singles.count != SCORE_LIST_SHOWN) std::abort();
    read_all_time_best();
    read_last_month_best();
  } catch (const DoorExitRequest&) {
    // A file the door cannot use ends the visit: a defined way out.
  }
  release_caller_lock(lock);
  return 0;
}
