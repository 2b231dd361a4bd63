#pragma once
// The colour screen: the caller steps the background and card colours.
#include "game/state/session_state.h"

// Rows 7 to 12 of the colour screen in the given colours.
void draw_color_preview(const SessionColours& colours);
// Runs the colour screen from the given colours until Q; returns the colours
// the caller chose. Writes no setting and no record.
SessionColours configure_colors(SessionColours colours);
