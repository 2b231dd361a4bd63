/*
 * Overwrites characters of a name in place so that display codes in it lose their meaning.
 */
#include "bulletin/inert_names.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex(char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// name[i] is "@": "@X" and two hex digits follow.
bool starts_colour_at_code(const char* name, size_t i, size_t length) {
  // "@X1F" at the very end of a name still counts: with i = 0 and length 4, i + 3 is the last
  // character.
  return i + 3 < length && (name[i + 1] == 'X' || name[i + 1] == 'x') && is_hex(name[i + 2]) &&
         is_hex(name[i + 3]);
}

}  // namespace

void make_name_inert(char* name, size_t capacity) {
  size_t length = 0;
  // Counted in full before any replacement, because the first "@" of a pair must already change.
  size_t ats = 0;
  while (length < capacity && name[length] != '\0') {
    if (name[length] == '@') ++ats;
    ++length;
  }
  for (size_t i = 0; i < length; ++i) {
    // "A|07B" becomes "A!07B", while "A|7" stays as it is.
    if (name[i] == '|' && i + 2 < length && is_digit(name[i + 1]) && is_digit(name[i + 2])) {
      name[i] = INERT_PIPE;
    } else if (name[i] == '@' && (ats >= 2 || starts_colour_at_code(name, i, length))) {
      name[i] = INERT_AT;
    }
  }
}
