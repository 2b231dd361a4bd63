#include "doorkit/codecs/sysop_key_codes.h"

#include "doorkit/codecs/escape_lexer.h"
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

// A control sequence's key: ESC [ n ~, or ESC [ and a letter (modifiers
// such as the 2 of ESC [ 1 ; 2 A are left aside).
uint16_t control_sequence_key(const EscapeSequence& sequence) {
  if (sequence.final_byte == '~') return tilde_key(sequence.param(0, 0));
  return sequence.private_marker == 0 ? letter_key(sequence.final_byte) : 0;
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
  // ESC ESC: the first is the ESC key, the second starts whatever comes next.
  if (size >= 2 && data[1] == ESC) {
    code = KEY_ESCAPE;
    return 1;
  }
  EscapeLexer lexer;
  lexer.set_strings(false);
  for (size_t used = 1; used <= size; ++used) {
    switch (lexer.feed(data[used - 1])) {
      case LexEvent::None:
        break;
      case LexEvent::Csi:
        // The Linux console's F1-F5 are ESC [ [ and a letter A to E.
        if (lexer.sequence().final_byte == '[' && lexer.sequence().param_count == 0) {
          if (used == size) return 0;
          const uint8_t letter = data[used];
          code = letter >= 'A' && letter <= 'E' ? uint16_t((0x3B + letter - 'A') << 8) : 0;
          return used + 1;
        }
        code = control_sequence_key(lexer.sequence());
        return used;
      case LexEvent::Escape:
        // ESC O and a letter: the keypad's and F1-F4's application form.
        if (lexer.sequence().final_byte == 'O' && lexer.sequence().intermediate_count == 0) {
          if (used == size) return 0;
          code = letter_key(data[used]);
          return used + 1;
        }
        code = lexer.sequence().intermediate_count == 0 ? alt_key(char(lexer.sequence().final_byte))
                                                        : 0;
        return used;
      default:
        // A control, a cancel or an 8-bit byte inside the sequence: no key.
        return used;
    }
  }
  if (!at_end) return 0;
  if (size == 1) {
    code = KEY_ESCAPE;
    return 1;
  }
  return 0;
}
