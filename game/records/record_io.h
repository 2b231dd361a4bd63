#pragma once
// Whole score lists in and out of an open score file, one write per whole
// list; single records go through shared/record_file.h.
#include <cstdint>

#include "game/records/score_list_update.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"
#include "shared/record_file.h"

constexpr long SCORE_LIST_BYTES = long(SCORE_LIST_ENTRIES * PLAYER_RECORD_SIZE);  // 2,156

// What a list file held before an update, so a failed write can be undone.
struct ListFileBefore {
  uint8_t bytes[SCORE_LIST_BYTES];
  long kept;       // bytes of the first 11 entries that were there
  int64_t length;  // the file's length
};

// Reads the whole entries of the first 11 slots over an empty list; slots
// the file does not fill keep their empty-slot values.
void read_stored_score_list(const SharedFile& file, StoredScoreList& list, ListFileBefore& before);
bool write_score_list(const SharedFile& file, const StoredScoreList& list);
// Puts back the bytes and the length the file had; best effort.
void restore_score_file(const SharedFile& file, const ListFileBefore& before);
