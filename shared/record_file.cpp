/*
 * Moves one record at a time between a SharedFile and a PlayerRecord through a 196-byte buffer, so
 * the struct's own layout never touches the file.
 */
#include "shared/record_file.h"

namespace {

constexpr long RECORD_BYTES = long(PLAYER_RECORD_SIZE);

// The offset is reckoned in 32 bits, as the data file's slots always were.
int64_t slot_offset(uint32_t slot) { return int64_t(uint32_t(slot * PLAYER_RECORD_SIZE)); }

}  // namespace

uint32_t record_count(const SharedFile& file) {
  // A 400-byte file holds 2 records, with 8 bytes left over. A length that cannot be read counts
  // as 0 records too.
  return uint32_t(file.length() / int64_t(PLAYER_RECORD_SIZE));
}

bool read_record_at(const SharedFile& file, uint32_t slot, PlayerRecord& out) {
  RecordBytes bytes;
  // A short read returns before decoding, so out keeps its former contents.
  if (file.read_at(slot_offset(slot), bytes, RECORD_BYTES) != RECORD_BYTES) return false;
  decode_player_record(bytes, out);
  return true;
}

bool write_record_at(const SharedFile& file, uint32_t slot, const PlayerRecord& record) {
  RecordBytes bytes;
  encode_player_record(record, bytes);
  return file.write_at(slot_offset(slot), bytes, RECORD_BYTES);
}
