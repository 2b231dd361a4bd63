// The colour screen of the C command: a framed panel with two sample cards
// on the chosen colours; B and C step through the colours, Q leaves.
#include "game/screens/colour_screen.h"

#include "doorkit/door/door.h"
#include "game/play/colour_cycle.h"
#include "shared/text_field.h"

namespace {

constexpr int LEFT = 13;
constexpr char HORIZONTAL = '\xC4';

// The buffer takes 63 characters and the terminator, and count is not checked; the widest run
// asked for here is 49.
void print_repeated(char c, int count) {
  char run[64];
  for (int i = 0; i < count; ++i) run[i] = c;
  run[count] = '\0';
  door_print("%s", run);
}

// Light falls from the top left: left and top edges dark, right and bottom lit.
void outer_top(int row) {
  door_goto(row, LEFT);
  door_print("`black white` \xDA");
  print_repeated(HORIZONTAL, 49);
  door_print("`bright white white`\xBF `bright white black`");
}

void outer_bottom(int row) {
  door_goto(row, LEFT);
  door_print("`black white` \xC0`bright white white`");
  print_repeated(HORIZONTAL, 49);
  door_print("\xD9 `bright white black`");
}

// Each line of the panel is 53 columns wide: here 4 for the left edges, 45 of rule and 4 for the
// right edges. A change to one width must be matched in the other row functions.
void inner_top(int row) {
  door_goto(row, LEFT);
  door_print("`black white` \xB3 \xDA");
  print_repeated(HORIZONTAL, 45);
  door_print("`bright white white`\xBF \xB3 `bright white black`");
}

void inner_bottom(int row) {
  door_goto(row, LEFT);
  door_print("`black white` \xB3 \xC0`bright white white`");
  print_repeated(HORIZONTAL, 45);
  door_print("\xD9 \xB3 `bright white black`");
}

void blank_line(int row) {
  door_goto(row, LEFT);
  door_print("`black white` \xB3");
  print_repeated(' ', 49);
  door_print("`bright white white`\xB3 `bright white black`");
}

// The text must be exactly 45 characters, blanks counted, or the right edges move out of line.
void text_line(int row, const char* text) {
  door_goto(row, LEFT);
  door_print("`black white` \xB3 \xB3%s`bright white white`\xB3 \xB3 `bright white black`", text);
}

void title_line(int row) {
  door_goto(row, LEFT);
  door_print(
      "`black white` \xB3 \xB3 `bright yellow white`Morvante Solitaire 1.00 Color Configuration"
      "`bright white white` \xB3 \xB3 `bright white black`");
}

// Rows 7 to 12 are left out; draw_color_preview fills them, so that a colour step need not redraw
// the frame.
void draw_frame() {
  outer_top(2);
  inner_top(3);
  title_line(4);
  inner_bottom(5);
  blank_line(6);
  blank_line(13);
  inner_top(14);
  text_line(15, "   B = Change Background,  C = Change Card   ");
  text_line(16, "            Q = Quit Back to Game            ");
  inner_bottom(17);
  outer_bottom(18);
}

// One row of a preview ace's four: the edges as on the play screen, the face
// in its suit's colour word ("red" for the heart, "black" for the spade).
void ace_row(int line, char suit, const char* face, const char* c) {
  // Each case prints 7 columns. The right edge is the bright form of the card colour on the card
  // colour itself, so it changes with every step of that colour.
  switch (line) {
    case 0:
      door_print("`black %s`\xDA\xC4\xC4\xC4\xC4\xC4`bright %s %s`\xBF", c, c, c);
      break;
    case 1:
      door_print("`black %s`\xB3`%s %s`A%c`bright %s %s`   \xB3", c, face, c, suit, c, c);
      break;
    case 2:
      door_print("`black %s`\xB3   `%s %s`%cA`bright %s %s`\xB3", c, face, c, suit, c, c);
      break;
    default:
      door_print("`black %s`\xC0`bright %s %s`\xC4\xC4\xC4\xC4\xC4\xD9", c, c, c);
      break;
  }
}

void preview_row(int row, const ColourChoice& colours) {
  const char* b = colours.backgroundColor;
  door_goto(row, LEFT);
  door_print("`black white` \xB3 `bright white %s`", b);
  if (row == 7 || row == 12) {
    print_repeated(' ', 47);
  } else {
    const int line = row - 8;
    // 15 blanks, a 7-column card, a gap of 3, a second card and 15 blanks make the same 47 columns
    // as the plain rows.
    print_repeated(' ', 15);
    ace_row(line, '\x03', "red", colours.cardColor);
    door_print("`bright white %s`   ", b);
    ace_row(line, '\x06', "black", colours.cardColor);
    door_print("`bright white %s`", b);
    print_repeated(' ', 15);
  }
  door_print("`bright white white` \xB3 `bright white black`");
}

// The setting must be an array of COLOUR_WORD_CAPACITY characters, as both fields of ColourChoice
// are; the size is not carried by the pointer.
void set_colour_word(char* setting, const char* word) {
  copy_text_field(setting, COLOUR_WORD_CAPACITY, word);
}

}  // namespace

ColourChoice colour_choice_of(const PlayerRecord& record) {
  ColourChoice choice;
  set_colour_word(choice.backgroundColor, record.backgroundColor);
  set_colour_word(choice.cardColor, record.cardColor);
  return choice;
}

void draw_color_preview(const ColourChoice& colours) {
  for (int row = 7; row <= 12; ++row) preview_row(row, colours);
}

// The choice is passed by value, so each step changes this function's own copy, and the caller of
// the function sees the result only through the return. Q hands back whatever was stepped to last;
// there is no key that returns the starting colours.
ColourChoice configure_colors(ColourChoice colours) {
  door_print("`bright white black`");
  door_clear_screen();
  draw_frame();
  draw_color_preview(colours);
  for (;;) {
    const char key = door_get_answer("BCQ");
    if (key == 'Q') return colours;
    if (key == 'B') {
      set_colour_word(colours.backgroundColor, next_background_colour(colours.backgroundColor));
    } else {
      set_colour_word(colours.cardColor, next_card_colour(colours.cardColor));
    }
    // Redraws just the six preview rows; the frame around them does not depend on the choice.
    draw_color_preview(colours);
  }
}
