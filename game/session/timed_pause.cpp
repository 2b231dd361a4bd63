// The timed pause after an opening screen: a key, or 20 s (30 s on a slow line).
#include <cstdint>

#include "doorkit/door/door.h"
#include "game/session/door_session.h"

namespace {

constexpr uint32_t SLOW_LINE_BPS = 9600;
constexpr int SLOW_PAUSE_SECONDS = 30;
constexpr int PAUSE_SECONDS = 20;
constexpr int TEXT_COLUMN = 16;
// Each wait sleeps in the kernel for at most this long before the clock is read again.
constexpr uint32_t WAIT_SLICE_MS = 100;

// A slow line gets longer to draw and read the screen; local mode (0) does not.
int pause_seconds() {
  const uint32_t speed = door_info().connection_speed;
  return speed > 0 && speed < SLOW_LINE_BPS ? SLOW_PAUSE_SECONDS : PAUSE_SECONDS;
}

}  // namespace

void timed_pause(bool show_text) {
  const int length = pause_seconds();
  if (show_text) {
    door_goto(door_cursor_row(), TEXT_COLUMN);
    door_print("`bright white black`Wait Approximately %d seconds or Press any key", length);
  }
  door_flush();
  // The length counts from when the screen and the line have reached the
  // caller: on a slow line they may take longer than the pause itself. A key
  // typed meanwhile still ends it.
  int64_t start = door_clock().now_seconds();
  bool arriving = door_output_waiting();
  // Ends at the first clock reading more than the length after the start.
  while (door_get_key_within(WAIT_SLICE_MS) == 0) {
    if (arriving) {
      arriving = door_output_waiting();
      start = door_clock().now_seconds();
      continue;
    }
    if (door_clock().now_seconds() > start + length) return;
  }
}
