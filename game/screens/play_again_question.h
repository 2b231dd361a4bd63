#pragma once
// The question at the end of a game, or when the caller quits one.
#include <cstdint>

#include "game/screens/screen_pens.h"

// Asks Yes/No/Abort/Makeup/Play Ahead on the prompt line; returns the answer.
int16_t ask_play_again_question(ScreenColours colours);
