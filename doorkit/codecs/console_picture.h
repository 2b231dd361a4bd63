#pragma once
// What the sysop's console shows: the caller's 25 rows as the caller's
// terminal has them, and the console's own status line on a 26th row when
// the sysop's terminal has one (else over row 25), and the one function that
// brings the console's terminal from its last picture to the wanted one.
#include <cstdint>
#include <string>

#include "doorkit/codecs/frame_diff.h"
#include "doorkit/codecs/shadow_screen.h"

constexpr int CONSOLE_MAX_ROWS = SCREEN_ROWS + 1;

// The console's own last picture: a second viewer of the caller's frames.
// A fresh one knows nothing, so the first repaint paints everything.
struct ConsolePicture {
  Frame frame;                       // rows 1-25 as the console's terminal shows them
  ScreenCell below[SCREEN_COLUMNS];  // the row under the 25, on a terminal that has one
  bool below_known = false;
  int rows = SCREEN_ROWS;  // 25, or 26 with the status line below the caller's screen
};

// CP437 ANSI bytes that bring the sysop's terminal from shown to the caller's
// frame with the status line (status null: hidden) on a terminal of rows
// rows (25: the status line lies over row 25; more: it has row 26). Rows 1-25
// go by the frame diff; the row below and the last cell of row 25, which the
// diff leaves alone so as not to scroll, are painted here when they changed.
// Afterwards shown is what the terminal shows.
void console_repaint(ConsolePicture& shown, const Frame& caller, const ScreenCell* status, int rows,
                     std::string& out);
// One row of cells as SGR and CP437 glyphs from wherever the cursor stands;
// a byte a terminal would act on goes as a space.
void append_console_cells(const ScreenCell (&cells)[SCREEN_COLUMNS], std::string& out);
