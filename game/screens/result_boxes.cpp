/*
 * Draws one of four fixed messages in a frame over the lower right of the play screen and puts the
 * cursor back. The box covers the legend's box exactly, rows 16 to 21 and columns 40 to 76, and
 * saves nothing of it, so the legend returns only when the panel frame is drawn again.
 */
#include "game/screens/result_boxes.h"

#include "doorkit/door/door.h"
#include "game/screens/screen_pens.h"

namespace {

constexpr int BOX_TOP = 16;
constexpr int BOX_LEFT = 40;
constexpr int TEXT_LINES = 4;

// 35 columns each, blanks counted.
constexpr const char* BOX_TEXT[][TEXT_LINES] = {
    {"             Game Over!            ", "           YOU WIN......           ",
     "     Adding 10 points for every    ", "     second left on the timer!     "},
    {"             Game Over!            ", "            YOU LOSE.....          ",
     "    Taking HALF of your current    ", "              points!!             "},
    {"                                   ", "   You have 2500 points or more!   ",
     "     You Receive One Free Game.    ", "                                   "},
    {"   You have 2500 points or more!   ", "                                   ",
     "     Sorry, you are not allowed    ", "     to win another free game!     "},
};

// 35 characters, the same as each text line; with the two edges the box is 37 columns wide.
constexpr const char* RULE_35 =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

}  // namespace

void draw_result_box(ResultBox box, ScreenColours colours) {
  const SavedCursor cursor = remember_cursor();
  door_goto(BOX_TOP, BOX_LEFT);
  pen_print(colours, Pen::Lit, "\xDA");
  pen_print(colours, Pen::Lit, RULE_35);
  pen_print(colours, Pen::Shade, "\xBF");
  for (int line = 0; line < TEXT_LINES; ++line) {
    door_goto(BOX_TOP + 1 + line, BOX_LEFT);
    pen_print(colours, Pen::Lit, "\xB3");
    // The enum's value picks the row of BOX_TEXT without a check, so the order of ResultBox and of
    // the table must stay the same.
    pen_print(colours, Pen::Lit, BOX_TEXT[int(box)][line]);
    pen_print(colours, Pen::Shade, "\xB3");
  }
  door_goto(BOX_TOP + 1 + TEXT_LINES, BOX_LEFT);
  pen_print(colours, Pen::Lit, "\xC0");
  // The bottom rule is shaded and the top one lit, the reverse of the legend's box underneath.
  pen_print(colours, Pen::Shade, RULE_35);
  pen_print(colours, Pen::Shade, "\xD9");
  put_cursor_back(cursor);
}
