#pragma once
// Fixed-size text fields and case without a locale: only the ASCII letters
// a-z and A-Z have a case, so CP437 and UTF-8 bytes (0x80 and above) are
// never folded, whatever locale the process runs in.
#include <cstddef>

// Copies text into a fixed field, cutting it to capacity - 1 characters, and
// fills the rest of the field with NULs.
void copy_text_field(char* field, size_t capacity, const char* text);

// a-z as A-Z; every other byte as it is.
char ascii_upper(char c);

// Whether two texts are equal when a-z and A-Z are taken as the same.
bool ascii_same_text(const char* a, const char* b);
// Whether the length characters at text are the whole of other, case as above.
// A NUL among them makes them unequal, so a shorter text is never read past.
bool ascii_same_text(const char* text, size_t length, const char* other);
