// The opening screens: OPENING, then ADOPTED when the sysop supplies one (door_session.h).
#include "doorkit/door/door.h"
#include "game/records/session_log.h"
#include "game/session/door_session.h"
#include "game/session/required_screens.h"

void show_opening_screens(ScreenColours colours) {
  SessionInfo& info = door_info();
  door_clear_input();
  door_print("`bright white black`");
  door_clear_screen();
  info.page_pausing = 0;
  door_clear_input();
  if (!door_show_screen_file("OPENING")) {
    end_for_missing_screen(OPENING_SCREEN);
    return;
  }
  timed_pause(true);
  // ADOPTED is the sysop's own optional screen, sent right after the first.
  if (door_show_screen_file("ADOPTED")) timed_pause(true);
  info.page_pausing = 1;
  door_print("`bright white %s`", colours.background);
}
