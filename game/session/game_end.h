#pragma once
// Scoring a finished game: the win bonus or the halving, the free game.

struct Visit;

void score_game_end(Visit& visit);
// Runs after score_game_end when the board was cleared or the timer ran out.
void award_free_game(Visit& visit);
