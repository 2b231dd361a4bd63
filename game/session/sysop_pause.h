#pragma once
// A sysop's chat or shell seen from the game: the caller's screen and game
// timer stand still while it runs.
#include <cstdint>

#include "doorkit/door/door.h"
#include "game/state/game_state.h"

// What a chat or shell keeps from its start to its end.
struct SysopPause {
  // The caller's screen; each before-chat or before-shell call overwrites it.
  uint8_t screenSave[DOOR_SAVED_SCREEN_SIZE] = {};
  // Whether this chat or shell paused a running game timer: one the game had
  // already paused (a page from the game) is left to the game to resume.
  bool chatPausedTimer = false;
};

// Before a chat or shell: the game's timer stands still, the screen is kept and cleared.
void pause_for_sysop(SysopPause& pause, GameState& game);
// After it: the screen comes back, and the timer runs again if the pause stopped it.
void resume_after_sysop(SysopPause& pause, GameState& game);
