#pragma once
// The fixed parts of the play screen's panel: boxes, labels, the legend and
// the timer rule, rows 2 to 21 from column 4.
#include "game/screens/screen_pens.h"

constexpr int PANEL_TOP_ROW = 2;
constexpr int PANEL_BOTTOM_ROW = 21;
constexpr int PANEL_LEFT_COLUMN = 4;
constexpr int PANEL_WIDTH = 74;

void draw_panel_frame(ScreenColours colours);
