// A small door that shows what the kit does: a screen file, colour markup,
// a key loop and an exit with an errorlevel. `doorkit_demo --local` runs it
// on the terminal it was started from.
#include <cstdio>
#include <string>

#include "doorkit/codecs/command_line.h"
#include "doorkit/door/door.h"
#include "shared/text_field.h"

namespace {

void run_demo() {
  door_init();
  door_print("`bright white black`");
  door_clear_screen();
  if (!door_show_screen_file("OPENING")) door_print("(no OPENING screen in this directory)\r\n");
  door_goto(20, 1);
  door_print(
      "`bright yellow black`Hello, %s!`` Press `bright white`C`` for colours, "
      "`bright white`Q`` to quit.",
      door_info().user_name);
  static const char* const colours[] = {"blue",    "green", "cyan", "red",
                                        "magenta", "brown", "white"};
  int next = 0;
  for (;;) {
    const char key = door_get_answer("CQ");
    if (key == 'Q') break;
    door_goto(22, 1);
    door_clear_to_eol();
    door_print("`bright white %s` This line is bright white on %s. ", colours[next], colours[next]);
    next = (next + 1) % 7;
  }
  door_print("`white black`");
  door_clear_screen();
  door_exit(10, false);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  std::string error;
  if (!parse_command_line(argc, argv, command_line, error) || command_line.help) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), command_line_usage(argv[0]).c_str());
    return 0;
  }
  SystemClock clock;
  DoorPlatform platform;
  platform.clock = &clock;
  platform.command_line = command_line;
  platform.install_signal_handlers = true;
  door_kit_reset();
  door_set_platform(platform);
  copy_text_field(door_settings().program_title, sizeof door_settings().program_title,
                  "Door kit demo");
  try {
    run_demo();
  } catch (const DoorExitRequest& exit) {
    return exit.errorlevel;
  }
  return 0;
}
