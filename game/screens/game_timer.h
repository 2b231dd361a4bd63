#pragma once
// The per-game timer's field and the key poll that keeps it on screen.
#include <cstdint>

#include "game/screens/screen_pens.h"
#include "game/state/game_state.h"

// What read_command_key returns when the timer runs out.
constexpr int16_t TIMER_RAN_OUT_KEY = '$';

// The timer's field on the caller's screen, for the visit.
struct TimerField {
  // The value last drawn: only a new value can need a look at the line.
  int16_t drawnLeft = INT16_MIN;
};

// The clock in whole seconds, as the timer counts it.
int32_t game_clock_seconds();
// The seconds left now (seconds_left_at on the door's clock).
int16_t game_seconds_left(const GameState& game, int16_t secondsPerGame);
// What the key poll came to, for the session to keep in the game.
struct PolledKey {
  int16_t key;          // upper-cased; TIMER_RAN_OUT_KEY when the timer ran out
  int16_t secondsLeft;  // at the last look (the game's own when the timer stood still)
  bool ranOut;          // the timer would have gone below 0
};

// Waits for a key, redrawing the timer (in the card colour) when its digits
// change and waking for nothing else, until a key arrives or the timer would
// go below 0.
PolledKey read_command_key(TimerField& field, const GameState& game, int16_t secondsPerGame,
                           ScreenColours colours);
