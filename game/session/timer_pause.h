#pragma once
// The game timer stopped and started again on the door's clock, as the game's
// commands and the sysop's chat and shell do.
#include "game/state/game_state.h"

void pause_game_timer(GameState& game);
void resume_game_timer(GameState& game);
// Resumes once the caller's terminal has what was drawn during the pause
// (bounded by the caller's speed), so a slow line costs no game time.
void resume_game_timer_when_seen(GameState& game);
