/*
 * Lays out one score entry as fixed columns: the name's length is capped at 35 and the fills take
 * up the rest. format_score_line prints name bytes as they stand, so make_name_printable has to
 * run on the record beforehand where control bytes matter.
 */
#include "shared/score_line.h"

#include <cstdio>
#include <cstring>

size_t score_name_length(const char* name) { return strnlen(name, SCORE_NAME_COLUMNS); }

NameFill centre_user_name(const char* name) {
  // Zeroed first, so the fills are terminated without further work.
  NameFill fill{};
  const size_t total = SCORE_NAME_COLUMNS - score_name_length(name);
  // "NoOneYet" has 8 characters and leaves 27 spaces: 13 left, 14 right.
  const size_t left = total / 2;
  std::memset(fill.left, ' ', left);
  std::memset(fill.right, ' ', total - left);
  return fill;
}

int format_score_line(const PlayerRecord& record, char* out, size_t cap, const char* tail) {
  const NameFill fill = centre_user_name(record.userName);
  return std::snprintf(out, cap, "%s%.*s%s  %10lu  %5d  %10lu  %02d-%02d-%04d %s", fill.left,
                       int(score_name_length(record.userName)), record.userName, fill.right,
                       static_cast<unsigned long>(record.gamesPlayed), int(record.gamesWon),
                       static_cast<unsigned long>(record.totalPoints), int(record.visitMonth),
                       int(record.visitDay), int(record.visitYear), tail);
}

void make_name_printable(char* name, size_t capacity) {
  for (size_t i = 0; i < capacity && name[i] != '\0'; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and wrongly fall below 32.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == 127) name[i] = NAME_REPLACEMENT_CHARACTER;
  }
}
