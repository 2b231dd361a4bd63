#include "game/screens/game_timer.h"

#include <cstdint>

#include "doorkit/door/door.h"
#include "game/play/timer_count.h"
#include "game/screens/play_screen.h"
#include "shared/text_field.h"

namespace {

// A caller still receiving is looked at again this soon, so the current
// value follows as soon as the line has drained.
constexpr uint32_t BEHIND_RETRY_MS = 250;

}  // namespace

int32_t game_clock_seconds() { return int32_t(door_clock().now_seconds()); }

int16_t game_seconds_left(const GameState& game, int16_t secondsPerGame) {
  return seconds_left_at(game, secondsPerGame, game_clock_seconds());
}

PolledKey read_command_key(TimerField& field, const GameState& game, int16_t secondsPerGame,
                           ScreenColours colours) {
  PolledKey polled{0, game.secondsLeft, false};
  for (;;) {
    uint32_t wait_ms = uint32_t(door_clock().ms_to_next_second());
    // A chat or shell in the wait below may pause the timer: looked at anew each time.
    if (game.timerRunning && !game.timerExpired) {
      const int16_t left = game_seconds_left(game, secondsPerGame);
      polled.secondsLeft = left;
      if (left < 0) {
        polled.key = TIMER_RAN_OUT_KEY;
        polled.ranOut = true;
        return polled;
      }
      // The kit sends nothing when the field already shows the value (a
      // redraw may have cleared it). A caller still receiving gets the value
      // that is current once the line has drained, never each one on the way.
      if (left == field.drawnLeft || !door_output_waiting()) {
        draw_timer(colours, left);
        field.drawnLeft = left;
      } else if (wait_ms > BEHIND_RETRY_MS) {
        wait_ms = BEHIND_RETRY_MS;
      }
    }
    // Until the timer's digits change; returns as soon as a key arrives, so
    // a typed digit is echoed at once.
    const uint8_t key = door_get_key_within(wait_ms);
    if (key != 0) {
      polled.key = int16_t(uint8_t(ascii_upper(char(key))));
      return polled;
    }
  }
}
