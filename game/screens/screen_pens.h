#pragma once
// The pens of the play screen and the cursor that its routines put back.
#include <cstdint>

#include "shared/box_chars.h"
#include "shared/player_record.h"

// The caller's colour words a screen is drawn in, read where they are kept:
// the record's own (empty before the load).
struct ScreenColours {
  const char* background;
  const char* card;
};
inline ScreenColours screen_colours(const PlayerRecord& record) {
  return {record.backgroundColor, record.cardColor};
}

// Lit edges and values, shaded edges and blanks, red suits; all on the card colour.
enum class Pen : uint8_t { Lit, Shade, Red };

// Prints text (no markup of its own) with the pen on the card colour.
void pen_print(ScreenColours colours, Pen pen, const char* text);
// The card colour word's markup "`bright %s %s`" etc. for a pen.
void select_pen(ScreenColours colours, Pen pen);
// Bright white on the background colour: the prompt and message lines.
void select_line_colour(ScreenColours colours);

struct SavedCursor {
  int row;
  int column;
};
SavedCursor remember_cursor();
void put_cursor_back(const SavedCursor& cursor);
