/*
 * Copies and compares text byte by byte, with case folding limited to ASCII and no use of the
 * locale.
 */
#include "shared/text_field.h"

#include <cstring>

void copy_text_field(char* field, size_t capacity, const char* text) {
  if (capacity == 0) return;
  size_t n = std::strlen(text);
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(field, text, n);
  // n is at most capacity - 1, so at least one NUL is written.
  std::memset(field + n, 0, capacity - n);
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool ascii_same_text(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  // At least one text has ended here: "ann" against "anna" compares NUL with 'a' and is unequal.
  return *a == *b;
}

bool ascii_same_text(const char* text, size_t length, const char* other) {
  size_t i = 0;
  for (; i < length; ++i) {
    // When other ends first, its NUL differs from text[i], so the loop stops there.
    if (text[i] == '\0' || ascii_upper(text[i]) != ascii_upper(other[i])) return false;
  }
  return other[i] == '\0';
}
