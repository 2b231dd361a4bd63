#pragma once
// One caller's visit: the state the session keeps from the start-up to the
// exit, owned by the session and handed by reference to what needs a part.
// A fresh value is a visit that has not begun: the settings' defaults, no
// record (its colour words empty), an empty table.
#include "game/records/caller_lock.h"
#include "game/records/session_log.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/screens/screen_pens.h"
#include "game/session/sysop_pause.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

struct Visit {
  // Set by door_init's read of the configuration file.
  GameConfig settings;
  // The record, its slot, its date and the playing day; the screens draw in
  // the record's colour words.
  CallerState caller;
  TableState table;
  // The kit's log hook and the records below the session write here.
  SessionLog sessionLog;
  HeldCallerLock callerLock;
  SysopPause sysopPause;
  TimerField timerField;
  // The caller answered the ANSI question with Y: the switch holds for this visit only.
  bool switchedToAnsi = false;
};

// The parts of the visit the play screen draws.
inline PlayView play_view(const Visit& visit) {
  return {visit.table, visit.caller, visit.settings};
}
// The colours every screen of the visit is drawn in: the record's.
inline ScreenColours visit_colours(const Visit& visit) {
  return screen_colours(visit.caller.playerRecord);
}
