#pragma once
// Whole records in and out of an open data file: slot k at byte k x 196, one
// positioned read or write per record and one write per whole list.
#include <cstdint>

#include "game/records/score_list_update.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"

constexpr long SCORE_LIST_BYTES = long(SCORE_LIST_ENTRIES * PLAYER_RECORD_SIZE);  // 2,156

// Whole records in the file; a trailing part of one does not count.
uint32_t record_count(const SharedFile& file);
// False when the slot holds no whole record.
bool read_record_at(const SharedFile& file, uint32_t slot, PlayerRecord& out);
bool write_record_at(const SharedFile& file, uint32_t slot, const PlayerRecord& record);

// What a list file held before an update, so a failed write can be undone.
struct ListFileBefore {
  uint8_t bytes[SCORE_LIST_BYTES];
  long kept;       // bytes of the first 11 entries that were there
  int64_t length;  // the file's length
};

// Reads the whole entries of the first 11 slots over an empty list; slots
// the file does not fill keep their empty-slot values.
void read_score_list(const SharedFile& file, ScoreList& list, ListFileBefore& before);
bool write_score_list(const SharedFile& file, const ScoreList& list);
// Puts back the bytes and the length the file had; best effort.
void restore_score_file(const SharedFile& file, const ListFileBefore& before);
