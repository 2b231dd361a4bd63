// The game's hooks the kit runs from inside its waits: around chat and shell,
// for its limit messages, and first thing in every exit.
#include "game/session/kit_hooks.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/records/caller_lock.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/session/sysop_pause.h"
#include "game/session/visit.h"

namespace {

constexpr int MESSAGE_ROW = 22;
constexpr int CENTRE_COLUMN = 40;
constexpr uint32_t MESSAGE_MS = 2000;
constexpr int EXIT_CURSOR_ROW = 21;

Visit& visit_of(void* context) { return *static_cast<Visit*>(context); }

void on_before_sysop(void* context) {
  Visit& visit = visit_of(context);
  pause_for_sysop(visit.sysopPause, visit.table.game);
}

void on_after_sysop(void* context) {
  Visit& visit = visit_of(context);
  resume_after_sysop(visit.sysopPause, visit.table.game);
}

void on_kit_message(void*, const char* text) {
  door_goto(MESSAGE_ROW, 1);
  door_clear_to_eol();
  door_goto(MESSAGE_ROW, CENTRE_COLUMN - int(std::strlen(text)) / 2);
  door_print("%s", text);
  door_sleep(MESSAGE_MS);
}

void on_log_line(void* context, const char* text) {
  write_log_line(visit_of(context).sessionLog, text);
}

void on_before_exit(void* context) {
  Visit& visit = visit_of(context);
  // The sysop's screen keeps the door's last picture.
  door_settings().clear_local_on_exit = false;
  // An exit before the load (the ANSI refusal, a carrier loss at the ANSI
  // question) has no record: saving the empty one would overwrite slot 0.
  if (visit.caller.playerRecordLoaded) save_player_record(visit.caller);
  door_goto(EXIT_CURSOR_ROW, 1);
  // The switch to ANSI held for this visit only: the session info ends with
  // the setting the BBS gave (the kit writes no drop file back).
  if (visit.switchedToAnsi) door_info().ansi_enabled = 0;
  close_session_log(visit.sessionLog);
  release_caller_lock(visit.callerLock);
}

}  // namespace

DoorHooks visit_hooks(Visit& visit) {
  DoorHooks hooks;
  hooks.context = &visit;
  // A shell interrupts the game as a chat does.
  hooks.before_chat = hooks.before_shell = on_before_sysop;
  hooks.after_chat = hooks.after_shell = on_after_sysop;
  hooks.kit_message = on_kit_message;
  hooks.log_line = on_log_line;
  hooks.before_exit = on_before_exit;
  return hooks;
}
