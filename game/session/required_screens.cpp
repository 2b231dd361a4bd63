#include "game/session/required_screens.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "doorkit/door/door.h"
#include "game/records/session_log.h"
#include "game/session/kit_binding.h"
#include "shared/file_sharing.h"

namespace {

// "Looked for /door/dir/HELP.RIP, .AVT, .ANS and .ASC (the names in any case)".
std::string where_looked(const RequiredScreen& screen) {
  // Only the .RIP name is resolved to a full path; the other endings are added as plain text.
  return "Looked for " + door_file_path((std::string(screen.base_name) + ".RIP").c_str()) +
         ", .AVT, .ANS and .ASC (the names in any case)";
}

}  // namespace

void end_for_missing_screen(const RequiredScreen& screen) {
  // Here after the start-up check found the screen: it could not be opened
  // now (a failing disk, a file server gone), and the sysop is told why.
  const int error = errno;
  if (door_screen_file_exists(screen.base_name)) {
    char line[1024];
    std::snprintf(line, sizeof line, "%s: %s: %s\n", PROGRAM_TITLE, screen.log_text,
                  error != 0 ? share_error_text(error) : "the screen file could not be opened");
    door_console(line);
  }
  door_print("%s", screen.caller_text);
  log_line(screen.log_text);
  log_line(where_looked(screen).c_str());
  door_exit(12, false);
}

void check_required_screens() {
  // The first missing screen ends the run, so later ones go unreported; ADOPTED is optional and
  // not checked.
  for (const RequiredScreen& screen : {OPENING_SCREEN, MAIN_SCREEN, HELP_SCREEN}) {
    if (door_screen_file_exists(screen.base_name)) continue;
    char line[1024];
    std::snprintf(line, sizeof line, "%s: %s\n%s\n", PROGRAM_TITLE, screen.log_text,
                  where_looked(screen).c_str());
    door_console(line);
    end_for_missing_screen(screen);
    return;
  }
}
