#pragma once
// The caller's colour choice: the two colour cycles and the preview of the
// colour screen (configure_colors itself is in play_game.h).

// Successor of a background colour word: black, blue, green, cyan, red,
// magenta, brown, white and round again; any other word gives white.
const char* next_background_color(const char* current);
// Successor of a card colour word: blue, green, cyan, magenta, brown, white
// and round again (black and red are only ever left); any other word gives white.
const char* next_card_color(const char* current);

// Rows 7 to 12 of the colour screen from the current colour settings.
void draw_color_preview();
