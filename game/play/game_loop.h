#pragma once
// The games of one visit: the prompt, the keys, the commands, the end of a game.
// play_games itself is declared in play_game.h.

// Counts a new game on playDay and clears the game state; the timer starts.
void start_game();
// start_game and deal_cards, the timer held until the caller has the play
// screen: on a slow line drawing it is no part of the game's time.
void start_new_game();
void clear_pending_digits();
// "Enter Card Number (%d minutes left):" centred on the prompt line, the
// cursor left where the digits appear.
void write_prompt_line();
