/*
 * Turns pens into colour markup for door_print, which stays in force for the text printed after
 * it, so a caller may select a pen once and print several pieces.
 */
#include "game/screens/screen_pens.h"

#include "doorkit/door/door.h"

void select_pen(ScreenColours colours, Pen pen) {
  const char* card = colours.card;
  switch (pen) {
    case Pen::Lit:
      door_print("`bright %s %s`", card, card);
      break;
    case Pen::Shade:
      door_print("`black %s`", card);
      break;
    case Pen::Red:
      door_print("`red %s`", card);
      break;
  }
}

void pen_print(ScreenColours colours, Pen pen, const char* text) {
  select_pen(colours, pen);
  // Passed as an argument, so percent signs in the text print as they are.
  door_print("%s", text);
}

void select_line_colour(ScreenColours colours) {
  door_print("`bright white %s`", colours.background);
}

SavedCursor remember_cursor() { return {door_cursor_row(), door_cursor_column()}; }

void put_cursor_back(const SavedCursor& cursor) { door_goto(cursor.row, cursor.column); }
