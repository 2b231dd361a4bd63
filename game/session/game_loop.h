#pragma once
// The games of one visit: the prompt, the keys, the commands, the end of a game.

#include <cstdint>

#include "game/screens/screen_pens.h"

struct Visit;

// Plays games on the caller's playDay until the caller leaves the play
// screen; returns the key that left it: 'Q', or 'G' for a log-off.
int16_t play_games(Visit& visit);
// "Enter Card Number (%d minutes left):" centred on the prompt line, the
// cursor left where the digits appear.
void write_prompt_line(ScreenColours colours);
