// The door program's entry: the kit's command line, the real clock and line.
#include <cstdio>
#include <string>

#include "doorkit/codecs/command_line.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/sysop/console_client.h"
#include "game/records/lock_check.h"
#include "game/session/door_directory_setup.h"
#include "game/session/door_session.h"
#include "game/session/kit_binding.h"
#include "shared/version.h"

// The checks run in order and the first that matches ends the program: help wins over version,
// then set-up, the sysop console and the lock check. A visit starts only when none of them was
// asked for.
int main(int argc, char** argv) {
  CommandLine command_line;
  std::string error;
  // argc may be 0, and then argv[0] is null, so a fixed name stands in for the messages.
  const char* program = argc > 0 ? argv[0] : "morvante";
  if (!parse_command_line(argc, argv, command_line, error)) {
    // Nothing has been touched yet: the BBS gets errorlevel 0 and the sysop the reason.
    std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), command_line_usage(program).c_str());
    return 0;
  }
  if (command_line.help) {
    std::fputs(command_line_usage(program).c_str(), stdout);
    return 0;
  }
  if (command_line.version) {
    std::printf("%s\n", program_version_line("morvante"));
    return 0;
  }
  if (!command_line.setup_dir.empty()) {
    return setup_door_directory(running_program_dir(program), command_line.setup_dir, stdout,
                                stderr);
  }
  if (command_line.sysop) return run_sysop_console(command_line, CONSOLE_NAME);
  if (command_line.check_lock) return run_lock_check(".", stdout, stdin);
  // The platform keeps only a pointer to this clock, which stays valid because main does not
  // return before morvante_main does.
  SystemClock clock;
  DoorPlatform platform;
  platform.clock = &clock;
  platform.command_line = command_line;
  platform.install_signal_handlers = true;
  return morvante_main(platform);
}
