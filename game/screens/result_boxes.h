#pragma once
// The boxes that tell how a game ended, drawn over the command legend.
#include <cstdint>

enum class ResultBox : uint8_t { Win, Lose, FreeGame, Refusal };

void draw_result_box(ResultBox box);
