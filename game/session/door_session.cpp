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

namespace {

void run_door(Visit& visit, const char* config_file_name) {
  bind_kit_before_init(visit.settings, config_file_name);
  door_init();
  if (!door_info().logging_disabled) open_session_log(visit.sessionLog, visit.settings.indent);
  bind_kit_after_init(visit);
  check_required_screens();
  visit.switchedToAnsi = check_ansi();
  load_player_record(visit.caller, visit.settings, visit.callerLock);
  // From here on the screens are drawn in the record's colours.
  show_opening_screens(visit_colours(visit));
  leave_door(visit.settings, main_menu_loop(visit));
}

}  // namespace

int run_visit(DoorPlatform platform, Visit& visit) {
  // A process may run more than one session (the tests do): the visit is a
  // fresh value each time; the kit is set back to its own defaults here.
  door_kit_reset();
  const std::string config_file_name = platform.command_line.config_file.empty()
                                           ? DEFAULT_CONFIG_FILE
                                           : platform.command_line.config_file;
  door_set_platform(platform);
  try {
    run_door(visit, config_file_name.c_str());
  } catch (const DoorExitRequest& exit) {
    // The hooks' context ends with this visit.
    unbind_kit();
    return exit.errorlevel;
  }
  // leave_door always ends in door_exit; this is not reached.
  return 0;
}

int morvante_main(DoorPlatform platform) {
  Visit visit;
  return run_visit(platform, visit);
}
