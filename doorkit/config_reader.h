#pragma once
// The keyword configuration file: one keyword and its value a line. A line is
// at most 256 characters (longer ones are read in pieces), ends at its first
// LF, CR or ";", the keyword (first 32 characters, upper-cased) runs to the
// first blank and the value is the rest, trimmed.
#include <cstdint>

using ConfigLineHandler = void (*)(const char* keyword, const char* value, void* context);

// Reads path; when it cannot be opened and the name holds a backslash, a slash
// or a colon, tries the bare name after the last of them, relative to
// fallback_dir. Returns false when neither opened.
bool read_config_file(const char* path, const char* fallback_dir, ConfigLineHandler handler,
                      void* context);

// Reads the keyword of one line (no line end) into keyword (33 bytes) and value
// (257 bytes); returns false for a line with no keyword.
bool split_config_line(const char* line, char* keyword, char* value);

// Number forms of the kit's keywords and the game's.
int16_t config_number(const char* value);          // sign, digits, wraps to 16 bits, no digits = 0
uint32_t config_first_digits(const char* value);   // first run of digits anywhere, 0 when none
uint32_t config_hex(const char* value);            // a hexadecimal number
