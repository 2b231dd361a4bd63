#pragma once
// The end of a game, or the caller quitting one: the question and its answer.
#include <cstdint>

struct Visit;

// Saves the record, asks whether to play again and acts on the answer;
// returns the key the game loop goes on with ('Q' ends the games).
int16_t ask_play_again(Visit& visit);
