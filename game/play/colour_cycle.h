#pragma once
// The two colour cycles of the caller's colour choice.

// Successor of a background colour word: black, blue, green, cyan, red,
// magenta, brown, white and round again; any other word gives white.
const char* next_background_colour(const char* current);
// Successor of a card colour word: blue, green, cyan, magenta, brown, white
// and round again (black and red are only ever left); any other word gives white.
const char* next_card_colour(const char* current);
