/*
 * Defines the shared colour words, both empty until something fills them.
 */
#include "game/state/session_state.h"

SessionColours sessionColours = {};
