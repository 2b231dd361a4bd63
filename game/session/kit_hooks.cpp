// The game's hooks the kit runs from inside its waits: around chat and shell,
// for its limit messages, and first thing in every exit.
#include "game/session/kit_hooks.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/records/caller_lock.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/screens/game_timer.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"

namespace {

constexpr int MESSAGE_ROW = 22;
constexpr int CENTRE_COLUMN = 40;
constexpr uint32_t MESSAGE_MS = 2000;
constexpr int EXIT_CURSOR_ROW = 21;

// One screen at a time: each before-chat or before-shell call overwrites it.
uint8_t screenSave[DOOR_SAVED_SCREEN_SIZE];
// Whether this chat or shell paused a running game timer: one the game had
// already paused (a page from the game) is left to the game to resume.
bool chatPausedTimer = false;

}  // namespace

void on_before_chat() {
  // The caller loses no seconds of the game to the sysop.
  chatPausedTimer = game.timerRunning != 0;
  pause_game_timer();
  door_print("`bright white black`");
  door_save_screen(screenSave);
  door_clear_screen();
}

void on_after_chat() {
  door_restore_screen(screenSave);
  if (chatPausedTimer) resume_game_timer();
  chatPausedTimer = false;
}

void on_kit_message(const char* text) {
  door_goto(MESSAGE_ROW, 1);
  door_clear_to_eol();
  door_goto(MESSAGE_ROW, CENTRE_COLUMN - int(std::strlen(text)) / 2);
  door_print("%s", text);
  door_sleep(MESSAGE_MS);
}

void on_before_exit() {
  // The sysop's screen keeps the door's last picture.
  door_settings().clear_local_on_exit = false;
  // An exit before the load (the ANSI refusal, a carrier loss at the ANSI
  // question) has no record: saving the empty one would overwrite slot 0.
  if (playerRecordLoaded) save_player_record();
  door_goto(EXIT_CURSOR_ROW, 1);
  // The switch to ANSI held for this visit only: the session info ends with
  // the setting the BBS gave (the kit writes no drop file back).
  if (switchedToAnsi == 1) door_info().ansi_enabled = 0;
  close_session_log();
  release_caller_lock();
}
