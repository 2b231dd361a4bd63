#include "game/screens/screen_pens.h"

#include "doorkit/door/door.h"
#include "game/state/game_config.h"
#include "game/state/session_state.h"

void select_pen(Pen pen) {
  const char* card = sessionColours.cardColor;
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

void pen_print(Pen pen, const char* text) {
  select_pen(pen);
  door_print("%s", text);
}

void select_line_colour() { door_print("`bright white %s`", sessionColours.backgroundColor); }

SavedCursor remember_cursor() { return {door_cursor_row(), door_cursor_column()}; }

void put_cursor_back(const SavedCursor& cursor) { door_goto(cursor.row, cursor.column); }
