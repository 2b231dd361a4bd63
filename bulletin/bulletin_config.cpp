#include "bulletin/bulletin_config.h"

#include <cstring>

#include "shared/regular_file_stream.h"

namespace {

constexpr size_t PIECE_LENGTH = BULLETIN_TEXT_CAPACITY - 1;

// The configuration's bytes with room to put back the two characters that a
// lone CR at the end of a piece makes us look at.
struct ByteSource {
  FILE* in;
  int back[2];
  int count;

  int get() { return count > 0 ? back[--count] : std::getc(in); }
  void put_back(int c) { back[count++] = c; }
};

// Reads value lines one at a time; remembers whether the next character
// starts a physical line, since only those can be comments.
struct ValueLineReader {
  ByteSource source;
  bool at_line_start;
};

void skip_rest_of_line(ByteSource& in) {
  for (int c = in.get(); c != EOF && c != '\n'; c = in.get()) {
  }
}

// True when c (just read) together with what follows is a line end; the
// line end is consumed. A CR counts when LF or the end of the file follows.
bool take_line_end(ByteSource& in, int c) {
  if (c == '\n') return true;
  if (c != '\r') return false;
  const int next = in.get();
  if (next == '\n' || next == EOF) return true;
  in.put_back(next);
  return false;
}

// After a full piece: a line end right behind it belongs to this piece, so a
// line of exactly 256 characters is one value line.
bool line_ends_after_piece(ByteSource& in) {
  const int c = in.get();
  if (c == EOF) return true;
  if (take_line_end(in, c)) return true;
  in.put_back(c);
  return false;
}

// Reads up to 256 characters of the current line into out (terminated).
void read_piece(ValueLineReader& reader, char* out) {
  size_t n = 0;
  reader.at_line_start = true;
  while (n < PIECE_LENGTH) {
    const int c = reader.source.get();
    if (c == EOF || take_line_end(reader.source, c)) {
      out[n] = '\0';
      return;
    }
    out[n++] = char(c);
  }
  out[n] = '\0';
  reader.at_line_start = line_ends_after_piece(reader.source);
}

// False at the end of the file. A comment line is skipped whole, however
// long; a longer value line gives one value line per 256-character piece.
bool next_value_line(ValueLineReader& reader, char* out) {
  for (;;) {
    if (!reader.at_line_start) {
      read_piece(reader, out);
      return true;
    }
    const int c = reader.source.get();
    if (c == EOF) return false;
    if (c == ';') {
      skip_rest_of_line(reader.source);
      continue;
    }
    reader.source.put_back(c);
    read_piece(reader, out);
    return true;
  }
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where value line i (0-based) goes: a text field or a number.
struct ValueSlot {
  char* text;
  int16_t* number;
};

void value_slots(BulletinConfig& c, ValueSlot (&slots)[BULLETIN_VALUE_LINES]) {
  AnsiColour* pairs[] = {&c.frame_light,       &c.frame_dark,   &c.footer_frame_light,
                         &c.footer_frame_dark, &c.title_colour, &c.heading_colour,
                         &c.entry_colour,      &c.footer_colour};
  slots[0] = {c.ansi_file, nullptr};
  slots[1] = {c.plain_file, nullptr};
  slots[2] = {c.rip_file, nullptr};
  slots[3] = {nullptr, &c.background};
  for (int i = 0; i < 8; ++i) {
    slots[4 + 2 * i] = {nullptr, &pairs[i]->attribute};
    slots[5 + 2 * i] = {nullptr, &pairs[i]->foreground};
  }
  slots[20] = {c.header_line, nullptr};
  slots[21] = {c.trailer_line, nullptr};
}

}  // namespace

bool is_none(const char* value) { return std::strcmp(value, "NONE") == 0; }

int16_t parse_config_number(const char* text) {
  while (is_space(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint16_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = uint16_t(value * 10u + unsigned(*text - '0'));
  }
  if (negative) value = uint16_t(0u - value);
  return int16_t(value);
}

void parse_bulletin_config(FILE* in, BulletinConfig& config) {
  config = BulletinConfig{};
  ValueSlot slots[BULLETIN_VALUE_LINES];
  value_slots(config, slots);
  ValueLineReader reader{{in, {0, 0}, 0}, true};
  char line[BULLETIN_TEXT_CAPACITY];
  for (const ValueSlot& slot : slots) {
    if (!next_value_line(reader, line)) return;
    if (slot.text != nullptr) {
      std::memcpy(slot.text, line, BULLETIN_TEXT_CAPACITY);
    } else {
      *slot.number = parse_config_number(line);
    }
  }
}

bool read_bulletin_config(const char* path, BulletinConfig& config) {
  FILE* in = open_regular_for_reading(path);
  if (in == nullptr) return false;
  parse_bulletin_config(in, config);
  std::fclose(in);
  return true;
}

void colour_values(const BulletinConfig& c, int16_t (&values)[COLOUR_VALUE_COUNT]) {
  const AnsiColour pairs[] = {c.frame_light,       c.frame_dark,   c.footer_frame_light,
                              c.footer_frame_dark, c.title_colour, c.heading_colour,
                              c.entry_colour,      c.footer_colour};
  values[0] = c.background;
  for (int i = 0; i < 8; ++i) {
    values[1 + 2 * i] = pairs[i].attribute;
    values[2 + 2 * i] = pairs[i].foreground;
  }
}
