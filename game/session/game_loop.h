#pragma once
// The games of one visit: the prompt, the keys, the commands, the end of a game.

// Plays games on playDay until the caller leaves the play screen.
void play_games();
// "Enter Card Number (%d minutes left):" centred on the prompt line, the
// cursor left where the digits appear.
void write_prompt_line();
