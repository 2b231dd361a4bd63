#pragma once
// The C command of the play screen: the caller's colour choice taken into the visit.
#include "game/state/session_state.h"

// The chosen colours become the screens' colours and the caller's record's.
void take_colours(const SessionColours& chosen);
// Runs the colour screen and takes what the caller chose.
void change_colours();
