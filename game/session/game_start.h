#pragma once
// The start of a game: its count, its state, its deal and its timer.

// Counts a new game on playDay and clears the game state; the timer starts.
void start_game();
// start_game and a fresh deal on a fresh play screen, the timer held until the
// caller has the screen: on a slow line drawing it is no part of the game's time.
void start_new_game();
// Forgets a position number typed in part.
void clear_pending_digits();
