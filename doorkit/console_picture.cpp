/*
 * Turns the difference between two console pictures into terminal output, appended to the caller's
 * string. A repaint picks the rows to send, and each goes out as a cursor move followed by colour
 * changes and glyphs. The last picture is both input and result, so the output must reach the
 * terminal in call order.
 */
#include "doorkit/console_picture.h"

#include <cstdio>
#include <cstring>

#include "doorkit/cp437.h"

namespace {

constexpr char ANSI_OF_PC[] = "04261537";

// Attribute 0x1E gives ESC[0;1;33;44m: bold, foreground 6 mapped to 3, background 1 mapped to 4.
// The leading 0 drops bold and blink left by the previous cell.
void append_sgr(uint8_t attribute, std::string& out) {
  out += "\x1b[0;";
  if (attribute & 0x08) out += "1;";
  if (attribute & 0x80) out += "5;";
  out += '3';
  out += ANSI_OF_PC[attribute & 7];
  out += ";4";
  out += ANSI_OF_PC[(attribute >> 4) & 7];
  out += 'm';
}

void append_utf8(uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += char(code_point);
  } else if (code_point < 0x800) {
    out += char(0xC0 | code_point >> 6);
    out += char(0x80 | (code_point & 0x3F));
  } else {
    out += char(0xE0 | code_point >> 12);
    out += char(0x80 | ((code_point >> 6) & 0x3F));
    out += char(0x80 | (code_point & 0x3F));
  }
}

// Bytes a terminal would act on instead of drawing.
bool acted_on(uint8_t byte) {
  return byte == 0 || byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 12 ||
         byte == 13 || byte == 27;
}

void append_glyph(uint8_t byte, bool utf8, std::string& out) {
  if (utf8) {
    const uint32_t glyph = cp437_glyph(byte);
    append_utf8(glyph == 0 ? ' ' : glyph, out);
  } else {
    out += char(acted_on(byte) ? ' ' : byte);
  }
}

void append_move(int row, int column, std::string& out) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
  out += move;
}

}  // namespace

void append_console_cells(const ScreenCell (&cells)[SCREEN_COLUMNS], bool utf8, std::string& out) {
  // No attribute byte equals -1, so the first cell sends its colours whatever the terminal had
  // set.
  int attribute = -1;
  for (const ScreenCell& cell : cells) {
    if (cell.attribute != attribute) {
      attribute = cell.attribute;
      append_sgr(cell.attribute, out);
    }
    append_glyph(cell.character, utf8, out);
  }
}

void console_repaint(ConsolePicture& last, const ConsolePicture& wanted, bool utf8,
                     std::string& out) {
  const bool full = !last.valid || last.rows != wanted.rows;
  // Colours are reset before the erase, since many terminals clear with the current background.
  if (full) out += "\x1b[0m\x1b[H\x1b[2J";
  bool painted = full;
  for (int row = 0; row < wanted.rows; ++row) {
    if (!full && std::memcmp(last.cells[row], wanted.cells[row], sizeof wanted.cells[row]) == 0)
      continue;
    append_move(row, 0, out);
    append_console_cells(wanted.cells[row], utf8, out);
    painted = true;
  }
  // Painting moves the cursor, so it is put back; with no change at all, nothing is appended.
  if (painted || last.row != wanted.row || last.column != wanted.column) {
    append_move(wanted.row, wanted.column, out);
  }
  last = wanted;
  // Set after the copy, which also brings over wanted's own flag.
  last.valid = true;
}
