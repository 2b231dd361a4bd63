#include "game/session/sysop_pause.h"

#include "game/screens/game_timer.h"
#include "game/session/timer_pause.h"

void pause_for_sysop(SysopPause& pause, GameState& game) {
  // The caller loses no seconds of the game to the sysop.
  pause.chatPausedTimer = game.timerRunning != 0;
  pause_game_timer(game);
  door_print("`bright white black`");
  door_save_screen(pause.screenSave);
  door_clear_screen();
}

void resume_after_sysop(SysopPause& pause, GameState& game) {
  door_restore_screen(pause.screenSave);
  if (pause.chatPausedTimer) resume_game_timer(game);
  pause.chatPausedTimer = false;
}
