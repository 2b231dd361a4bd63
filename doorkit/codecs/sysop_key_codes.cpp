#include "doorkit/codecs/sysop_key_codes.h"

#include "shared/text_field.h"

namespace {

// Scan codes of the letters a to z on a PC keyboard.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t ESC = 27;

// ESC [ n ~ keys by n.
uint16_t tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return KEY_HOME;
    case 2:
      return KEY_INSERT;
    case 3:
      return KEY_DELETE;
    case 4:
    case 8:
      return KEY_END;
    case 5:
      return KEY_PAGE_UP;
    case 6:
      return KEY_PAGE_DOWN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return uint16_t((0x3B + n - 11) << 8);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return uint16_t((0x40 + n - 17) << 8);
    default:
      return 0;
  }
}

// The final letter of ESC [ x or ESC O x.
uint16_t letter_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return KEY_UP;
    case 'B':
      return KEY_DOWN;
    case 'C':
      return KEY_RIGHT;
    case 'D':
      return KEY_LEFT;
    case 'H':
      return KEY_HOME;
    case 'F':
      return KEY_END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return uint16_t((0x3B + final_byte - 'P') << 8);
    default:
      return 0;
  }
}

size_t control_sequence(const uint8_t* data, size_t size, uint16_t& code) {
  // data[0] is ESC, data[1] '['. The Linux console's F1-F5: ESC [ [ A..E.
  if (size >= 3 && data[2] == '[') {
    if (size < 4) return 0;
    code = data[3] >= 'A' && data[3] <= 'E' ? uint16_t((0x3B + data[3] - 'A') << 8) : 0;
    return 4;
  }
  int number = 0;
  for (size_t i = 2; i < size; ++i) {
    const uint8_t byte = data[i];
    if (byte >= '0' && byte <= '9') {
      number = number * 10 + (byte - '0');
      if (number > 999) number = 999;
      continue;
    }
    if (byte >= 0x20 && byte <= 0x3F) continue;  // ; and modifiers
    code = byte == '~' ? tilde_key(number) : letter_key(byte);
    return i + 1;
  }
  return 0;
}

}  // namespace

uint16_t alt_key(char letter) {
  const char upper = ascii_upper(letter);
  if (upper < 'A' || upper > 'Z') return 0;
  return uint16_t(LETTER_SCANS[upper - 'A'] << 8);
}

size_t read_terminal_key(const uint8_t* data, size_t size, bool at_end, uint16_t& code) {
  code = 0;
  if (size == 0) return 0;
  if (data[0] != ESC) {
    code = data[0] == '\r' ? KEY_ENTER : data[0];
    return 1;
  }
  if (size == 1) {
    if (!at_end) return 0;
    code = KEY_ESCAPE;
    return 1;
  }
  if (data[1] == '[') return control_sequence(data, size, code);
  if (data[1] == 'O') {
    if (size < 3) return 0;
    code = letter_key(data[2]);
    return 3;
  }
  if (data[1] == ESC) {
    code = KEY_ESCAPE;
    return 1;
  }
  code = alt_key(char(data[1]));
  return 2;
}
