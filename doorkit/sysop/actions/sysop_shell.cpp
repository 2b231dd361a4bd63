// The sysop's shell: the console runs $SHELL on its own terminal while the
// caller waits; the door keeps the line serviced and the time stands still.
#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

constexpr uint32_t SHELL_POLL_MS = 200;

}  // namespace

void run_sysop_shell() {
  KitState& kit = kit_state();
  SysopConsole& c = sysop_console();
  const bool at_console = c.client >= 0;
  if (c.action != ConsoleAction::None || (!at_console && !console_is_local())) return;
  ConsoleActionScope scope(ConsoleAction::Shell, kit.settings.hooks.before_shell,
                           kit.settings.hooks.after_shell);
  door_print("`bright white`The sysop is busy for a moment; please wait...\r\n");
  door_flush();
  if (at_console) {
    c.shell_done = false;
    console_send(FrameType::Shell, "");
    while (!c.shell_done && c.client >= 0) {
      // Keys the caller types meanwhile are not for the program.
      const uint8_t key = door_get_key_within(SHELL_POLL_MS);
      (void)key;
    }
    c.shown = ConsolePicture{};
  } else {
    run_local_shell();
  }
  scope.finish();
}
