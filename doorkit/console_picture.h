#pragma once
// What the sysop's console shows: the caller's 25 rows, and a 26th for the
// status line when the sysop's terminal has one, and the one function that
// turns the console's last picture into the wanted one.
#include <cstdint>
#include <string>

#include "doorkit/shadow_screen.h"

constexpr int CONSOLE_MAX_ROWS = SCREEN_ROWS + 1;

struct ConsolePicture {
  ScreenCell cells[CONSOLE_MAX_ROWS][SCREEN_COLUMNS];
  int rows = SCREEN_ROWS;  // 25, or 26 with the status line below the caller's screen
  int row = 0;             // cursor, 0-based
  int column = 0;
  bool valid = false;      // false: the terminal's contents are unknown
};

// Bytes that bring the sysop's terminal from last to wanted: a full repaint
// when last is not valid, else every row that differs, repainted whole. A
// CP437 terminal gets the bytes, a UTF-8 one their Unicode glyphs. Afterwards
// last equals wanted.
void console_repaint(ConsolePicture& last, const ConsolePicture& wanted, bool utf8,
                     std::string& out);
// One row of cells as SGR and glyphs, from wherever the cursor stands.
void append_console_cells(const ScreenCell (&cells)[SCREEN_COLUMNS], bool utf8, std::string& out);
