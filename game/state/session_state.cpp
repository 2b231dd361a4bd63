#include "game/state/session_state.h"

uint8_t switchedToAnsi = 0;
SessionColours sessionColours = {};
