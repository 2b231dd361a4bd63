#include "game/state/session_state.h"

int16_t commandKey = 0;
uint8_t switchedToAnsi = 0;
SessionColours sessionColours = {};
