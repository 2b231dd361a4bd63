/*
 * Reads colour words into a PC attribute byte and writes changes of that byte as terminal
 * sequences. The byte holds the foreground in bits 0-2, bright in bit 3, the background in bits
 * 4-6 and blink in bit 7. apply_markup hands plain runs and attributes to a sink in text order.
 * The two change functions keep no state, so their caller has to remember which attribute the
 * terminal last got.
 */
#include "doorkit/codecs/markup.h"

#include <array>

#include "shared/text_field.h"

namespace {

constexpr size_t MAX_WORD_COMPARED = 39;

struct ColourWord {
  const char* name;
  int colour;  // PC colour, or one of the modifiers below
};
constexpr int BRIGHT_WORD = -1;
constexpr int FLASHING_WORD = -2;

constexpr std::array<ColourWord, 12> COLOUR_WORDS = {{
    {"BLACK", 0},
    {"BLUE", 1},
    {"GREEN", 2},
    {"CYAN", 3},
    {"RED", 4},
    {"MAGENTA", 5},
    {"YELLOW", 6},
    {"WHITE", 7},
    {"BROWN", 6},
    {"GREY", 7},
    {"BRIGHT", BRIGHT_WORD},
    {"FLASHING", FLASHING_WORD},
}};

// Negative and unlike both modifiers, so an unknown word matches no branch in
// colour_words_attribute and is skipped.
constexpr int NOT_A_COLOUR_WORD = -100;

int lookup_word(std::string_view word) {
  if (word.size() > MAX_WORD_COMPARED) word = word.substr(0, MAX_WORD_COMPARED);
  for (const ColourWord& entry : COLOUR_WORDS) {
    if (ascii_same_text(word.data(), word.size(), entry.name)) return entry.colour;
  }
  return NOT_A_COLOUR_WORD;
}

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// ANSI colour numbers in PC colour order.
constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// out starts as ESC [, two characters, so a longer string already holds a part and needs the
// semicolon.
void append_part(std::string& out, int value) {
  if (out.size() > 2) out += ';';
  out += std::to_string(value);
}

}  // namespace

// The first colour is the foreground and a later one the background, the last winning; modifiers
// may stand anywhere. "flashing bright yellow blue" gives 6 + 8 + 16 + 128 = 158.
uint8_t colour_words_attribute(std::string_view words) {
  int foreground = 7;
  int background = 0;
  bool bright = false;
  bool flashing = false;
  bool have_foreground = false;
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && is_separator(words[i])) ++i;
    size_t start = i;
    while (i < words.size() && !is_separator(words[i])) ++i;
    if (i == start) break;
    int colour = lookup_word(words.substr(start, i - start));
    if (colour == BRIGHT_WORD) {
      bright = true;
    } else if (colour == FLASHING_WORD) {
      flashing = true;
    } else if (colour >= 0 && !have_foreground) {
      foreground = colour;
      have_foreground = true;
    } else if (colour >= 0) {
      background = colour;
    }
  }
  return uint8_t(foreground | (bright ? 0x08 : 0) | (background << 4) | (flashing ? 0x80 : 0));
}

// "a`red`b" gives text "a", attribute 4, text "b". An empty pair of backquotes gives 7, back to
// grey on black. The views passed to the sink point into text.
void apply_markup(std::string_view text, MarkupSink& sink) {
  size_t i = 0;
  while (i < text.size()) {
    size_t tick = text.find('`', i);
    if (tick == std::string_view::npos) tick = text.size();
    if (tick > i) sink.on_text(text.substr(i, tick - i));
    if (tick == text.size()) break;
    size_t close = text.find('`', tick + 1);
    if (close == std::string_view::npos) close = text.size();
    sink.on_attribute(colour_words_attribute(text.substr(tick + 1, close - tick - 1)));
    i = close + 1;
  }
}

std::string ansi_attribute_change(int from, uint8_t to) {
  if (from == int(to)) return {};
  bool blink = (to & 0x80) != 0;
  bool bright = (to & 0x08) != 0;
  int foreground = to & 0x07;
  int background = (to >> 4) & 0x07;
  // Bright and blink are switched off by "0", which drops the colours too, so both are sent again:
  // 15 to 7 is ESC [ 0;37;40 m, while 7 to 15 is just ESC [ 1 m.
  bool reset = from < 0 || ((from & 0x80) && !blink) || ((from & 0x08) && !bright);
  std::string out = "\x1b[";
  if (reset) {
    out += '0';
    if (blink) append_part(out, 5);
    if (bright) append_part(out, 1);
    append_part(out, 30 + ANSI_COLOUR[foreground]);
    append_part(out, 40 + ANSI_COLOUR[background]);
  } else {
    if (blink && !(from & 0x80)) append_part(out, 5);
    if (bright && !(from & 0x08)) append_part(out, 1);
    if (foreground != (from & 0x07)) append_part(out, 30 + ANSI_COLOUR[foreground]);
    if (background != ((from >> 4) & 0x07)) append_part(out, 40 + ANSI_COLOUR[background]);
  }
  out += 'm';
  return out;
}

std::string avatar_attribute_change(int from, uint8_t to) {
  if (from == int(to)) return {};
  // Attribute 0 puts a NUL in the string, so it must be sent by its size, not as a C string.
  return std::string{'\x16', '\x01', char(to)};
}
