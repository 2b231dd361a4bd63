/*
 * Converts between the 196 file bytes and PlayerRecord one field at a time, putting numbers
 * together from single bytes so that neither the host's byte order nor struct padding reaches the
 * file. Decoding and encoding use the same record_offset table, so a change to one needs the same
 * change in the other. The two functions that build "NoOneYet" records start from a zeroed struct,
 * which leaves no stray bytes to be encoded later.
 */
#include "shared/player_record.h"

#include <cstring>

namespace {

// Low byte first: the bytes 34 12 (hex) give 0x1234.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened before its shift. Otherwise it would be promoted to a signed int, and a
  // p[3] of 0x80 or more would run into the sign bit.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  // 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void decode_player_record(const uint8_t* bytes, PlayerRecord& out) {
  std::memcpy(out.userName, bytes + record_offset::userName, USER_NAME_CAPACITY);
  // Replaces the last byte whatever the file held there, so a full 36-byte name loses its final
  // character and string functions stop inside the field.
  out.userName[USER_NAME_CAPACITY - 1] = '\0';
  out.visitMonth = bytes[record_offset::visitMonth];
  out.visitDay = bytes[record_offset::visitDay];
  // Read as 16 unsigned bits and then taken as signed, so the bytes FF FF give -1.
  out.visitYear = int16_t(get16(bytes + record_offset::visitYear));
  for (int d = 0; d < DAYS_IN_RECORD; ++d) {
    // Two bytes a day: the last day, d = 30, lies at 40 + 60 = 100 and ends just where
    // freeGamesByDay starts at 102.
    out.gamesPlayedByDay[d] = get16(bytes + record_offset::gamesPlayedByDay + 2 * d);
    out.freeGamesByDay[d] = get16(bytes + record_offset::freeGamesByDay + 2 * d);
  }
  out.gamesPlayed = get32(bytes + record_offset::gamesPlayed);
  out.totalPoints = get32(bytes + record_offset::totalPoints);
  out.gamesWon = int16_t(get16(bytes + record_offset::gamesWon));
  std::memcpy(out.backgroundColor, bytes + record_offset::backgroundColor, COLOUR_WORD_CAPACITY);
  out.backgroundColor[COLOUR_WORD_CAPACITY - 1] = '\0';
  std::memcpy(out.cardColor, bytes + record_offset::cardColor, COLOUR_WORD_CAPACITY);
  out.cardColor[COLOUR_WORD_CAPACITY - 1] = '\0';
  out.makeUpDaysUsedToday = get16(bytes + record_offset::makeUpDaysUsedToday);
  out.playAheadDaysUsedToday = get16(bytes + record_offset::playAheadDaysUsedToday);
}

void encode_player_record(const PlayerRecord& r, uint8_t* bytes) {
  // Copies the whole field, including bytes after the terminator, so the caller's struct must be
  // initialised to its end.
  std::memcpy(bytes + record_offset::userName, r.userName, USER_NAME_CAPACITY);
  bytes[record_offset::visitMonth] = r.visitMonth;
  bytes[record_offset::visitDay] = r.visitDay;
  put16(bytes + record_offset::visitYear, uint16_t(r.visitYear));
  for (int d = 0; d < DAYS_IN_RECORD; ++d) {
    put16(bytes + record_offset::gamesPlayedByDay + 2 * d, r.gamesPlayedByDay[d]);
    put16(bytes + record_offset::freeGamesByDay + 2 * d, r.freeGamesByDay[d]);
  }
  put32(bytes + record_offset::gamesPlayed, r.gamesPlayed);
  put32(bytes + record_offset::totalPoints, r.totalPoints);
  put16(bytes + record_offset::gamesWon, uint16_t(r.gamesWon));
  std::memcpy(bytes + record_offset::backgroundColor, r.backgroundColor, COLOUR_WORD_CAPACITY);
  std::memcpy(bytes + record_offset::cardColor, r.cardColor, COLOUR_WORD_CAPACITY);
  put16(bytes + record_offset::makeUpDaysUsedToday, r.makeUpDaysUsedToday);
  put16(bytes + record_offset::playAheadDaysUsedToday, r.playAheadDaysUsedToday);
}

PlayerRecord empty_score_slot() {
  PlayerRecord r{};
  copy_text_field(r.userName, sizeof r.userName, "NoOneYet");
  copy_text_field(r.backgroundColor, sizeof r.backgroundColor, "white");
  copy_text_field(r.cardColor, sizeof r.cardColor, "white");
  return r;
}

PlayerRecord default_score_record() {
  PlayerRecord r{};
  copy_text_field(r.userName, sizeof r.userName, "NoOneYet");
  return r;
}

bool same_user_name(const char* a, const char* b) { return ascii_same_text(a, b); }
