#pragma once
// The games of one visit: the prompt, the keys, the commands, the end of a game.

#include <cstdint>

#include "game/screens/game_timer.h"

// Plays games on playDay until the caller leaves the play screen; returns
// the key that left it: 'Q', or 'G' for a log-off.
int16_t play_games(TimerField& timer);
// "Enter Card Number (%d minutes left):" centred on the prompt line, the
// cursor left where the digits appear.
void write_prompt_line();
