/*
 * Draws the unchanging part of the play screen from a grid of characters and pens that is worked
 * out at compile time. The tables of boxes and labels are laid over a blank grid, boxes first, and
 * at run time each row is sent as runs of cells sharing a pen. Only the pens' colours come from
 * the caller. Since blanks are sent as well, drawing the frame wipes the cards and values inside
 * it, so those must be drawn afterwards.
 */
#include "game/screens/panel_frame.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/screens/screen_pens.h"

namespace {

constexpr int PANEL_ROWS = PANEL_BOTTOM_ROW - PANEL_TOP_ROW + 1;

struct PanelCell {
  char character;
  Pen pen;
};

struct PanelGrid {
  PanelCell cells[PANEL_ROWS][PANEL_WIDTH];
};

// Corners are screen positions, and all four edges belong to the box.
struct BoxPiece {
  int top, left, bottom, right;
  bool lit;
};

struct LabelPiece {
  int row, column;
  const char* text;
  Pen pen;
};

// Tableau frame, selected total, scores, game counter, legend.
constexpr BoxPiece PANEL_BOXES[] = {
    {2, 5, 19, 36, true},   {2, 44, 4, 72, true},    {5, 40, 12, 76, false},
    {13, 43, 15, 73, true}, {16, 40, 21, 76, false},
};

// The score labels end at column 62.
constexpr int score_label_column(const char* text) {
  // Counts the text to right-align it: "Total Score:" has 12 characters, so it starts at column 51
  // and ends at 62, leaving the values room from column 65.
  int length = 0;
  while (text[length]) ++length;
  return 63 - length;
}

// Placed at column 6, it leaves columns 22 to 26 blank after "Timer:"; draw_timer writes its three
// digits into 23 to 25.
constexpr const char* TIMER_RULE =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xCD Timer:     \xCD\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

constexpr LabelPiece PANEL_LABELS[] = {
    {3, 46, "Selected Cards Total:", Pen::Lit},
    {6, score_label_column("Current Score:"), "Current Score:", Pen::Shade},
    {7, score_label_column("Total Score:"), "Total Score:", Pen::Shade},
    {8, score_label_column("Games Won:"), "Games Won:", Pen::Shade},
    {9, score_label_column("Make Up Days Left:"), "Make Up Days Left:", Pen::Shade},
    {10, score_label_column("Play Ahead Days Left:"), "Play Ahead Days Left:", Pen::Shade},
    {11, score_label_column("Playing Day:"), "Playing Day:", Pen::Shade},
    {14, 45, "Playing Game", Pen::Lit},
    {14, 64, "of", Pen::Lit},
    {17, 42, "<C>hange Color", Pen::Shade},
    {17, 60, "<Q>uit Game", Pen::Shade},
    {18, 42, "<D>isplay Rules", Pen::Shade},
    {18, 60, "<R>edraw Screen", Pen::Shade},
    {19, 42, "<P>age Sysop", Pen::Shade},
    {19, 60, "<V>iew Scores", Pen::Shade},
    {20, 45, "<T>hrow Away Current Choices", Pen::Shade},
    {20, 6, "Cards Left in Stock Pile:", Pen::Shade},
    {21, 6, TIMER_RULE, Pen::Shade},
};

// Turns a screen position into grid indexes: row 2, column 4 is cells[0][0]. There is no range
// check, but the grid is a compile-time constant, so a piece outside the panel stops the build.
constexpr void put(PanelGrid& grid, int row, int column, char character, Pen pen) {
  grid.cells[row - PANEL_TOP_ROW][column - PANEL_LEFT_COLUMN] = {character, pen};
}

// A lit box has its top and left in the lit pen, its bottom and right
// shaded; a shaded box the other way round.
constexpr void put_box(PanelGrid& grid, const BoxPiece& box) {
  const Pen near = box.lit ? Pen::Lit : Pen::Shade;
  const Pen far = box.lit ? Pen::Shade : Pen::Lit;
  // The top right corner goes with the right edge and the bottom left corner with the left edge;
  // the loops below start and stop one short to leave the corners alone.
  put(grid, box.top, box.left, box_char::TOP_LEFT, near);
  put(grid, box.top, box.right, box_char::TOP_RIGHT, far);
  put(grid, box.bottom, box.left, box_char::BOTTOM_LEFT, near);
  put(grid, box.bottom, box.right, box_char::BOTTOM_RIGHT, far);
  for (int column = box.left + 1; column < box.right; ++column) {
    put(grid, box.top, column, box_char::HORIZONTAL, near);
    put(grid, box.bottom, column, box_char::HORIZONTAL, far);
  }
  for (int row = box.top + 1; row < box.bottom; ++row) {
    put(grid, row, box.left, box_char::VERTICAL, near);
    put(grid, row, box.right, box_char::VERTICAL, far);
  }
}

constexpr void put_label(PanelGrid& grid, const LabelPiece& label) {
  for (int i = 0; label.text[i]; ++i)
    put(grid, label.row, label.column + i, label.text[i], label.pen);
}

// The frame and its labels, built once by the compiler.
constexpr PanelGrid build_panel_grid() {
  PanelGrid g{};
  for (auto& row : g.cells) {
    for (auto& cell : row) cell = {' ', Pen::Shade};
  }
  // Labels go on last, so a label wins over a box edge it crosses.
  for (const BoxPiece& box : PANEL_BOXES) put_box(g, box);
  for (const LabelPiece& label : PANEL_LABELS) put_label(g, label);
  return g;
}

constexpr PanelGrid PANEL_GRID = build_panel_grid();

// One row, as runs of cells that share a pen.
void print_panel_row(ScreenColours colours, const PanelCell* cells) {
  // A row of a single pen fills all 74 cells, plus the terminator.
  char run[PANEL_WIDTH + 1];
  int start = 0;
  while (start < PANEL_WIDTH) {
    int end = start;
    // Takes at least one cell, so the outer loop moves on each time. Row 2 comes out as five runs
    // of 1, 31, 8, 28 and 6 cells.
    while (end < PANEL_WIDTH && cells[end].pen == cells[start].pen) {
      run[end - start] = cells[end].character;
      ++end;
    }
    run[end - start] = '\0';
    pen_print(colours, cells[start].pen, run);
    start = end;
  }
}

}  // namespace

void draw_panel_frame(ScreenColours colours) {
  const PanelGrid& grid = PANEL_GRID;
  for (int row = PANEL_TOP_ROW; row <= PANEL_BOTTOM_ROW; ++row) {
    door_goto(row, PANEL_LEFT_COLUMN);
    print_panel_row(colours, grid.cells[row - PANEL_TOP_ROW]);
  }
}
