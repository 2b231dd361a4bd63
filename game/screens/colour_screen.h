#pragma once
// The colour screen: the caller steps the background and card colours.
#include "shared/player_record.h"

// The two colour words as the caller steps them on the screen: the choice
// the screen returns, not a copy anything else is drawn from.
struct ColourChoice {
  char backgroundColor[COLOUR_WORD_CAPACITY];
  char cardColor[COLOUR_WORD_CAPACITY];
};
// The record's colour words, for the screen to start from.
ColourChoice colour_choice_of(const PlayerRecord& record);

// Rows 7 to 12 of the colour screen in the given colours.
void draw_color_preview(const ColourChoice& colours);
// Runs the colour screen from the given colours until Q; returns the colours
// the caller chose. Writes no setting and no record.
ColourChoice configure_colors(ColourChoice colours);
