// The door program from its entry to the hand-over to the main menu.
#include "game/session/door_session.h"

#include <string>

#include "doorkit/door/door.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/session/ansi_check.h"
#include "game/session/kit_binding.h"
#include "game/session/required_screens.h"
#include "game/session/visit.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"
#include "shared/player_record.h"

namespace {

// A process may run more than one session (the tests do): the visit's own
// value starts anew with each; the state still global that a session reads
// before it sets it is set back here (the deal, the selection and the game
// are set up by each game's start).
void forget_earlier_session() {
  game_config_defaults();
  sessionColours = SessionColours{};
  playerRecordLoaded = false;
  door_kit_reset();
}

// From here on the caller's own colours are the session colours.
void take_callers_colours() {
  copy_text_field(sessionColours.backgroundColor, sizeof sessionColours.backgroundColor,
                  playerRecord.backgroundColor);
  copy_text_field(sessionColours.cardColor, sizeof sessionColours.cardColor,
                  playerRecord.cardColor);
}

void run_door(Visit& visit, const char* config_file_name) {
  bind_kit_before_init(config_file_name);
  door_init();
  if (!door_info().logging_disabled) open_session_log(visit.sessionLog);
  bind_kit_after_init(visit);
  check_required_screens();
  visit.switchedToAnsi = check_ansi();
  load_player_record(visit.callerLock);
  take_callers_colours();
  show_opening_screens();
  leave_door(main_menu_loop(visit));
}

}  // namespace

int morvante_main(DoorPlatform platform) {
  forget_earlier_session();
  const std::string config_file_name = platform.command_line.config_file.empty()
                                           ? DEFAULT_CONFIG_FILE
                                           : platform.command_line.config_file;
  door_set_platform(platform);
  Visit visit;
  try {
    run_door(visit, config_file_name.c_str());
  } catch (const DoorExitRequest& exit) {
    // The hooks' context ends with this visit.
    door_settings().hooks = DoorHooks{};
    return exit.errorlevel;
  }
  // leave_door always ends in door_exit; this is not reached.
  return 0;
}
