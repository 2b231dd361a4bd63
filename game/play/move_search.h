#pragma once
// Whether the tableau still holds a removable group.
#include "game/state/game_state.h"

// 1 when the tableau holds four tens, jacks, queens or kings of one rank, or
// two to seven small cards totalling 15; else 0. Groups of eight or more are
// not looked for.
int any_move_left(const DealState& board);
// The same over a list of small-card values (1..9) and the four face counts.
int any_move_left_in(const int* small_values, int count, const int face_counts[4]);
