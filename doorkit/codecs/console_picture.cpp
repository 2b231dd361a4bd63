#include "doorkit/codecs/console_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "doorkit/codecs/markup.h"

namespace {

constexpr int BELOW_ROW = SCREEN_ROWS;  // 0-based: the 26th
constexpr int LAST_COLUMN = SCREEN_COLUMNS - 1;

// Bytes a terminal would act on instead of drawing.
bool acted_on(uint8_t byte) {
  return byte == 0 || byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 12 ||
         byte == 13 || byte == 27;
}

void append_move(int row, int column, std::string& out) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
  out += move;
}

// Cells from wherever the cursor stands, the colour changed only where it
// must; returns the colour the terminal is left in.
int append_cells(const ScreenCell* cells, int count, int attribute, std::string& out) {
  for (int i = 0; i < count; ++i) {
    out += ansi_attribute_change(attribute, cells[i].attribute);
    attribute = cells[i].attribute;
    out += char(acted_on(cells[i].character) ? ' ' : cells[i].character);
  }
  return attribute;
}

}  // namespace

void append_console_cells(const ScreenCell (&cells)[SCREEN_COLUMNS], std::string& out) {
  append_cells(cells, SCREEN_COLUMNS, -1, out);
}

void console_repaint(ConsolePicture& shown, const Frame& caller, const ScreenCell* status, int rows,
                     std::string& out) {
  rows = rows > SCREEN_ROWS ? SCREEN_ROWS + 1 : SCREEN_ROWS;
  if (shown.rows != rows) shown = ConsolePicture{};
  shown.rows = rows;
  const bool has_below = rows > SCREEN_ROWS;

  // Every cell of the caller's screen is wanted: on a console nobody knows
  // what stood before, and the shadow screen is the best word on it.
  Frame wanted = caller;
  wanted.set_known(true);
  wanted.cursor_known = true;
  if (status && !has_below) {
    std::memcpy(wanted.screen.cells[SCREEN_ROWS - 1], status, sizeof wanted.screen.cells[0]);
  }
  FrameDiff diff = frame_diff(shown.frame, wanted, Emulation::Ansi);
  // A clear wipes the row below as well.
  if (diff.bytes.find("\x1b[2J") != std::string::npos) shown.below_known = false;
  out += diff.bytes;
  shown.frame = diff.shown;
  if (!has_below) return;

  Frame& frame = shown.frame;
  int attribute = frame.attribute_known ? frame.screen.attribute : -1;
  bool painted = false;
  ScreenCell& last_cell = frame.screen.cells[SCREEN_ROWS - 1][LAST_COLUMN];
  const ScreenCell& wanted_last = wanted.screen.cells[SCREEN_ROWS - 1][LAST_COLUMN];
  if (!frame.known[SCREEN_ROWS - 1][LAST_COLUMN] || !(last_cell == wanted_last)) {
    append_move(SCREEN_ROWS - 1, LAST_COLUMN, out);
    attribute = append_cells(&wanted_last, 1, attribute, out);
    last_cell = wanted_last;
    frame.known[SCREEN_ROWS - 1][LAST_COLUMN] = true;
    painted = true;
  }
  ScreenCell below[SCREEN_COLUMNS];
  for (int c = 0; c < SCREEN_COLUMNS; ++c) below[c] = status ? status[c] : ScreenCell{' ', 0x07};
  // From the first cell that changed to the last (the status line's minute
  // is a digit or two); all of it when the terminal's row is unknown.
  int first = 0, last = SCREEN_COLUMNS - 1;
  if (shown.below_known) {
    while (first < SCREEN_COLUMNS && below[first] == shown.below[first]) ++first;
    while (last > first && below[last] == shown.below[last]) --last;
  }
  if (first < SCREEN_COLUMNS) {
    append_move(BELOW_ROW, first, out);
    attribute =
        append_cells(below + first, std::min(last, LAST_COLUMN - 1) - first + 1, attribute, out);
    // Column 80 of a terminal's last row is never written: a BBS terminal
    // scrolls when it is. A blank there is an erase; a glyph there is lost.
    if (last == LAST_COLUMN && below[LAST_COLUMN].character == ' ') {
      out += ansi_attribute_change(attribute, below[LAST_COLUMN].attribute);
      attribute = below[LAST_COLUMN].attribute;
      out += "\x1b[K";
    }
    std::memcpy(shown.below, below, sizeof below);
    shown.below_known = true;
    painted = true;
  }
  if (!painted) return;
  // Back to the caller's cursor, which the terminal shows where the caller has it.
  append_move(wanted.screen.row, wanted.screen.column, out);
  frame.screen.row = wanted.screen.row;
  frame.screen.column = wanted.screen.column;
  frame.cursor_known = true;
  frame.screen.attribute = uint8_t(attribute);
  frame.attribute_known = true;
}
