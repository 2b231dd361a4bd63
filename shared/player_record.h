#pragma once
// One caller's month: the 196-byte little-endian record of the user data file
// and of every score file. The in-memory struct is decoded from and encoded to
// the exact file bytes; never write the struct itself to a file.
#include <cstddef>
#include <cstdint>

#include "shared/text_field.h"

constexpr size_t PLAYER_RECORD_SIZE = 196;
constexpr int DAYS_IN_RECORD = 31;
constexpr size_t USER_NAME_CAPACITY = 36;   // 35 characters and the terminator
constexpr size_t COLOUR_WORD_CAPACITY = 9;  // 8 characters and the terminator

struct PlayerRecord {
  char userName[USER_NAME_CAPACITY];
  uint8_t visitMonth;
  uint8_t visitDay;
  int16_t visitYear;
  uint16_t gamesPlayedByDay[DAYS_IN_RECORD];
  uint16_t freeGamesByDay[DAYS_IN_RECORD];
  uint32_t gamesPlayed;
  uint32_t totalPoints;
  int16_t gamesWon;
  char backgroundColor[COLOUR_WORD_CAPACITY];
  char cardColor[COLOUR_WORD_CAPACITY];
  uint16_t makeUpDaysUsedToday;
  uint16_t playAheadDaysUsedToday;
};

using RecordBytes = uint8_t[PLAYER_RECORD_SIZE];

// Field offsets in the file bytes.
namespace record_offset {
constexpr size_t userName = 0;
constexpr size_t visitMonth = 36;
constexpr size_t visitDay = 37;
constexpr size_t visitYear = 38;
constexpr size_t gamesPlayedByDay = 40;
constexpr size_t freeGamesByDay = 102;
constexpr size_t gamesPlayed = 164;
constexpr size_t totalPoints = 168;
constexpr size_t gamesWon = 172;
constexpr size_t backgroundColor = 174;
constexpr size_t cardColor = 183;
constexpr size_t makeUpDaysUsedToday = 192;
constexpr size_t playAheadDaysUsedToday = 194;
}  // namespace record_offset

// Decodes file bytes. Text fields are copied whole, and a name without a
// terminator in its 36 bytes is cut to 35 characters so it always ends.
void decode_player_record(const uint8_t* bytes, PlayerRecord& out);
// Encodes to file bytes, the text fields written as the struct holds them.
void encode_player_record(const PlayerRecord& record, uint8_t* bytes);

// An empty score slot: "NoOneYet", colours "white", every number zero.
PlayerRecord empty_score_slot();
// The stand-in when a last-month or all-time record cannot be read:
// "NoOneYet" and zeros, colours empty.
PlayerRecord default_score_record();

// Names compared as the files do: ASCII letters a-z without regard to case,
// every other byte exactly.
bool same_user_name(const char* a, const char* b);
