#pragma once
// State the session's screens share.
#include <cstdint>

// The key being dispatched: the main menu's, or the last key or answer the
// game loop and the screens it calls left in it.
extern int16_t commandKey;
// 1 when the caller answered the ANSI question with Y.
extern uint8_t switchedToAnsi;
