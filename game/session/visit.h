#pragma once
// One caller's visit: the state the session keeps from the start-up to the
// exit, owned by the session and handed by reference to what needs a part.
#include "game/records/caller_lock.h"
#include "game/records/session_log.h"
#include "game/screens/game_timer.h"
#include "game/session/sysop_pause.h"

struct Visit {
  // The kit's log hook and the records below the session write here.
  SessionLog sessionLog;
  HeldCallerLock callerLock;
  SysopPause sysopPause;
  TimerField timerField;
  // The caller answered the ANSI question with Y: the switch holds for this visit only.
  bool switchedToAnsi = false;
};
