#pragma once
// The bulletin creator's configuration: 22 positional value lines, comments
// (lines starting with ";") skipped.
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t BULLETIN_TEXT_CAPACITY = 257;  // 256 characters and the terminator
constexpr int BULLETIN_VALUE_LINES = 22;
constexpr const char* DEFAULT_BULLETIN_CONFIG = "MORBOARD.CFG";

// An ANSI colour as two value lines: attribute (0 normal, 1 bright), then an
// ANSI foreground code (30-37). Kept as given, in or out of range.
struct AnsiColour {
  int16_t attribute;
  int16_t foreground;
};

struct BulletinConfig {
  char ansi_file[BULLETIN_TEXT_CAPACITY];
  char plain_file[BULLETIN_TEXT_CAPACITY];
  char rip_file[BULLETIN_TEXT_CAPACITY];
  int16_t background;  // ANSI background code 40-47
  AnsiColour frame_light;
  AnsiColour frame_dark;
  AnsiColour footer_frame_light;
  AnsiColour footer_frame_dark;
  AnsiColour title_colour;
  AnsiColour heading_colour;
  AnsiColour entry_colour;
  AnsiColour footer_colour;
  char header_line[BULLETIN_TEXT_CAPACITY];
  char trailer_line[BULLETIN_TEXT_CAPACITY];
};

// "NONE" switches an output, the header or the trailer off: capitals only,
// and only as the whole value.
bool is_none(const char* value);

// Reads the value lines from an open stream. Values missing at the end of a
// short file are left empty (texts) or 0 (numbers).
void parse_bulletin_config(FILE* in, BulletinConfig& config);

// False when the file cannot be opened for reading.
bool read_bulletin_config(const char* path, BulletinConfig& config);

// A decimal number as the value lines hold it: leading white space and a sign
// allowed, stops at the first non-digit, no digits gives 0; kept in 16 bits.
int16_t parse_config_number(const char* text);

// The 17 numbers of value lines 4 to 20, in file order.
constexpr int COLOUR_VALUE_COUNT = 17;
void colour_values(const BulletinConfig& config, int16_t (&values)[COLOUR_VALUE_COUNT]);
