/*
 * Moves whole score lists between memory and an open file, keeping the raw bytes and length found
 * so that a failed write can be undone.
 */
#include "game/records/record_io.h"

namespace {

constexpr long RECORD_BYTES = long(PLAYER_RECORD_SIZE);

}  // namespace

void read_stored_score_list(const SharedFile& file, StoredScoreList& list, ListFileBefore& before) {
  list = empty_score_list();
  before.length = file.length();
  before.kept = file.read_at(0, before.bytes, SCORE_LIST_BYTES);
  for (int i = 0; i < SCORE_LIST_ENTRIES; ++i) {
    // Only whole records are decoded: at 196 bytes each, 500 bytes kept fill two slots, since a
    // third would need 588.
    if (long(i + 1) * RECORD_BYTES > before.kept) break;
    decode_player_record(before.bytes + i * RECORD_BYTES, list.entries[i]);
  }
}

bool write_score_list(const SharedFile& file, const StoredScoreList& list) {
  uint8_t bytes[SCORE_LIST_BYTES];
  for (int i = 0; i < SCORE_LIST_ENTRIES; ++i) {
    encode_player_record(list.entries[i], bytes + i * RECORD_BYTES);
  }
  return file.write_at(0, bytes, SCORE_LIST_BYTES);
}

void restore_score_file(const SharedFile& file, const ListFileBefore& before) {
  if (before.kept > 0) file.write_at(0, before.bytes, before.kept);
  // A write of the list can lengthen only a file that was shorter than the list.
  if (before.length < SCORE_LIST_BYTES) file.truncate(before.length);
}
