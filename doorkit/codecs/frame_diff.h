#pragma once
// The bytes that take a terminal from the picture it shows to the picture
// wanted, the cheapest way found: skipped cells, erases, one clear, relative
// or absolute moves, colour changes only where a cell needs them. A pure
// function of the two pictures, so every viewer of the caller's screen (the
// caller, a sysop's console) can keep its own last picture.
#include <cstdint>
#include <string>

#include "doorkit/codecs/shadow_screen.h"

enum class Emulation : uint8_t { Plain, Ansi, Avatar };

struct Frame {
  ShadowScreen screen;  // cells, cursor and colour
  // Of the last picture: cells the terminal is known to show. Of the wanted
  // picture: cells the program has drawn; the others may stay as they are.
  bool known[SCREEN_ROWS][SCREEN_COLUMNS];
  bool cursor_known;
  bool attribute_known;
  // Of the last picture: the terminal holds screen.saved_row/saved_column
  // from a save this program sent, taken with the pen saved_attribute (some
  // terminals restore the pen too).
  bool saved_known = false;
  int saved_attribute = -1;

  Frame();  // nothing known
  void set_known(bool value);
};

struct FrameDiff {
  std::string bytes;
  Frame shown;  // last with the bytes applied: what the terminal shows now
};

// For ANSI and AVATAR terminals; a plain terminal, which has no cursor
// control, gets nothing here (its text goes out as it comes).
// Afterwards every wanted cell looks as in next, except a non-blank last cell
// (writing it would scroll), and the cursor is at next's cursor when that is
// known. A blank shows only its background: it looks the same in any
// foreground and intensity, so its pen is whichever costs least. No move
// relies on a bare line feed keeping the column, and nothing relies on what
// a line end does after column 80 has been written.
// bbs_terminal: an ANSI terminal of a BBS caller, which keeps a position
// saved with ESC[s (a cursor that goes away and comes back is saved there
// once and later returns with ESC[u) and draws grey on black after SGR 0.
// Other terminals (a sysop's console) get neither.
FrameDiff frame_diff(const Frame& last, const Frame& next, Emulation emulation,
                     bool bbs_terminal = false);

// Whether a terminal shows the two cells alike: a blank (a space, drawn or
// erased) shows its background (and blink bit) only.
bool looks_same(ScreenCell shown, ScreenCell wanted);
