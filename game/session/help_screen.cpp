// The help screen of the main menu (door_session.h).
#include "doorkit/door/door.h"
#include "game/records/session_log.h"
#include "game/session/door_session.h"
#include "game/session/required_screens.h"

void show_help_screen(ScreenColours colours) {
  door_print("`bright white black`");
  door_clear_screen();
  // Paging is off while the help file is shown and back on after the key; the missing-screen path
  // skips that because it ends the door.
  door_info().page_pausing = 0;
  if (!door_show_screen_file("HELP")) {
    end_for_missing_screen(HELP_SCREEN);
    return;
  }
  door_get_key(true);
  door_info().page_pausing = 1;
  door_print("`bright white %s`", colours.background);
}
