#pragma once
// Player records as the bytes of the data files, for laying out and reading
// back MORVANTE.DAT and the score files in tests.
//
// Header-only, so the door's and the bulletin creator's tests both use it.
#include <string>
#include <vector>

#include "shared/player_record.h"

inline std::string encode_record(const PlayerRecord& record) {
  RecordBytes bytes;
  encode_player_record(record, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), PLAYER_RECORD_SIZE);
}

inline std::string encode_records(const std::vector<PlayerRecord>& records) {
  std::string bytes;
  for (const PlayerRecord& r : records) bytes += encode_record(r);
  return bytes;
}

// Every whole record in bytes; a part-record at the end is left out.
inline std::vector<PlayerRecord> decode_records(const std::string& bytes) {
  std::vector<PlayerRecord> records;
  for (size_t at = 0; at + PLAYER_RECORD_SIZE <= bytes.size(); at += PLAYER_RECORD_SIZE) {
    PlayerRecord r;
    decode_player_record(reinterpret_cast<const uint8_t*>(bytes.data()) + at, r);
    records.push_back(r);
  }
  return records;
}
