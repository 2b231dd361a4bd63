#pragma once
// The per-game timer and the key poll that keeps it on screen.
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
// secondsPerGame (SECONDSPERGAME) + pausedSeconds - (now - gameStartTime), as 16 bits.
int16_t game_seconds_left(const GameState& game, int16_t secondsPerGame);
// A pause while paused keeps the first pause's start and a resume while
// running does nothing, so every paused second is credited once.
void pause_game_timer(GameState& game);
void resume_game_timer(GameState& game);
// Resumes once the caller's terminal has what was drawn during the pause
// (bounded by the caller's speed), so a slow line costs no game time.
void resume_game_timer_when_seen(GameState& game);
// Waits for a key, upper-cased, redrawing the timer (in the card colour) when
// its digits change and waking for nothing else; keeps the seconds left in
// the game and returns TIMER_RAN_OUT_KEY once the timer would go below 0.
int16_t read_command_key(TimerField& field, GameState& game, int16_t secondsPerGame,
                         ScreenColours colours);
