#pragma once
// The start of a game: its count, its state, its deal and its timer.
#include "game/state/game_state.h"

struct Visit;

// Counts a new game on the caller's playDay and clears the game state; the timer starts.
void start_game(Visit& visit);
// start_game and a fresh deal on a fresh play screen, the timer held until the
// caller has the screen: on a slow line drawing it is no part of the game's time.
void start_new_game(Visit& visit);
// Forgets a position number typed in part.
void clear_pending_digits(GameState& game);
