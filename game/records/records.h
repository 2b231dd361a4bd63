#pragma once
// Opening the shared data files, the user data file and the score files.
#include <cstdint>
#include <cstdio>

#include "shared/file_sharing.h"

struct HeldCallerLock;
struct CallerState;
struct GameConfig;
struct PlayerRecord;

constexpr int DATA_FILE_PATIENCE_SECONDS = 25;
// How often an operation starts over on a fresh open when its file turned
// out replaced under it (SharedFile::replaced: another machine's rollover)
// before it takes what it got.
constexpr int REPLACED_FILE_RESTARTS = 4;

// Why an open_data_file or open_text_file failed: the errno of the open, or
// held set when another node still denied it at the end of the patience.
struct DataFileFailure {
  int error = 0;
  bool held = false;
};
// Opens a door file (bare name, in the door's directory) with a sharing mode;
// while another node denies the open, services the door and tries again for
// up to patience seconds. Returns a closed SharedFile on failure, and says
// why in failure.
SharedFile open_data_file(const char* name, ShareAccess access, int patience_seconds,
                          DataFileFailure& failure);
// The same for a text stream ("at" append, "w+" create for update).
FILE* open_text_file(const char* name, const char* mode, int patience_seconds,
                     DataFileFailure& failure);

// Fills the caller's state from MORVANTE.DAT (a new record in the sysop's
// colours when the name is not there); the caller's lock is taken into lock
// first.
void load_player_record(CallerState& caller, const GameConfig& settings, HeldCallerLock& lock);
// Writes the caller's record back to its slot (settled anew) and updates the
// all-time best and this month's list.
void save_player_record(CallerState& caller);
// GAMEHIGH.DAT: the caller's finished game with its score.
void record_single_game(const PlayerRecord& record, uint16_t gameScore);
