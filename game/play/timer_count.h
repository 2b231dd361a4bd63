#pragma once
// The game timer's count on the clock seconds it is given: the seconds left,
// and the pauses that a chat, a shell or a command's screen credit back.
#include <cstdint>

#include "game/state/game_state.h"

// secondsPerGame (SECONDSPERGAME) + pausedSeconds - (now - gameStartTime), as 16 bits.
int16_t seconds_left_at(const GameState& game, int16_t secondsPerGame, int32_t now);
// A pause while paused keeps the first pause's start and a resume while
// running does nothing, so every paused second is credited once.
void pause_timer_at(GameState& game, int32_t now);
void resume_timer_at(GameState& game, int32_t now);
