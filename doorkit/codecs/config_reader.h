#pragma once
// The keyword configuration file: one keyword and its value a line. A line is
// at most 256 characters (longer ones are read in pieces), ends at its first
// LF, CR or ";", the keyword (first 32 characters, upper-cased) runs to the
// first blank and the value is the rest, trimmed.
#include <cstddef>
#include <cstdint>

using ConfigLineHandler = void (*)(const char* keyword, const char* value, void* context);

constexpr size_t CONFIG_LINE_MAX = 256;
constexpr size_t CONFIG_KEYWORD_MAX = 32;

// Reads path; when it cannot be opened and the name holds a backslash, a slash
// or a colon, tries the bare name after the last of them, relative to
// fallback_dir. Either name is also found when only its case differs (a DOS
// name for a Linux file). Returns false when neither opened.
bool read_config_file(const char* path, const char* fallback_dir, ConfigLineHandler handler,
                      void* context);

// The same reading rules applied to text in memory.
void read_config_text(const char* data, size_t size, ConfigLineHandler handler, void* context);

// Reads the keyword of one line into keyword (33 bytes) and value (257 bytes);
// only the first 256 characters count and the line ends at its first LF, CR,
// ";" or NUL. Returns false for a line with no keyword.
bool split_config_line(const char* line, char* keyword, char* value);

// Number forms of the kit's keywords and the game's.
int16_t config_number(const char* value);  // blanks, sign, digits, wraps to 16 bits, no digits = 0
uint32_t config_first_digits(const char* value);  // first run of digits anywhere, 0 when none
uint32_t config_hex(const char* value);  // a hexadecimal number, "0x" or a trailing "h" allowed
