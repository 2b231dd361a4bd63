#pragma once
// The colour screen: the caller steps the background and card colours.
#include <cstdint>

// Rows 7 to 12 of the colour screen from the current colour settings.
void draw_color_preview();
// Runs the colour screen until Q; returns the key it ended on.
int16_t configure_colors();
