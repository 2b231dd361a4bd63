#pragma once
// The boxes that tell how a game ended, drawn over the command legend.
#include <cstdint>

#include "game/screens/screen_pens.h"

enum class ResultBox : uint8_t { Win, Lose, FreeGame, Refusal };

// Drawn on the card colour.
void draw_result_box(ResultBox box, ScreenColours colours);
