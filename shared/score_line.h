#pragma once
// The score line that both programs print for one score-file entry: the name
// centred in 35 columns, then games played, games won, points and the visit
// date (month-day-year), two spaces apart, and one trailing space. The caller
// adds what ends the line ("\r\n" on a screen or in a bulletin, a second space
// in a RIPscrip button label). Also the footer's credit line.
#include <cstddef>

#include "shared/player_record.h"

constexpr int SCORE_NAME_COLUMNS = 35;
constexpr size_t NAME_FILL_CAPACITY = 37;
// 79 columns for numbers that fit their fields; room for any 16-bit values too.
constexpr size_t SCORE_LINE_CAPACITY = 128;

// The spaces that centre a name: an odd space goes to the right.
struct NameFill {
  char left[NAME_FILL_CAPACITY];
  char right[NAME_FILL_CAPACITY];
};

// Length of a name as the score line counts it: at most 35 characters.
size_t score_name_length(const char* name);
NameFill centre_user_name(const char* name);

// Writes the score line of record followed by tail (may be empty) into out,
// always terminated when cap > 0. Returns the length of the full line, as
// snprintf does, so a result >= cap tells the line was cut.
int format_score_line(const PlayerRecord& record, char* out, size_t cap, const char* tail);

// A name read from a score file is another caller's input: bytes that a
// terminal would take as controls (below 32, and 127) become this character.
constexpr char NAME_REPLACEMENT_CHARACTER = '?';
void make_name_printable(char* name, size_t capacity);

// The footer's credit line, 73 columns, in the three pieces that the score
// screens colour apart: product name, version, maker's credit.
constexpr const char* CREDIT_PRODUCT = "Morvante's Solitaire ";
constexpr const char* CREDIT_VERSION = "v1.00";
constexpr const char* CREDIT_MAKER = " - (c) Pellmark Software - All rights reserved.";
constexpr const char* CREDIT_LINE =
    "Morvante's Solitaire v1.00 - (c) Pellmark Software - All rights reserved.";
constexpr size_t CREDIT_COLUMNS = 73;
