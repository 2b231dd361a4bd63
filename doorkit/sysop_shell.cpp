// The sysop's shell: the console runs $SHELL on its own terminal while the
// caller waits; the door keeps the line serviced and the time stands still.
#include "doorkit/kit_state.h"
#include "doorkit/sysop_console.h"

namespace {

constexpr uint32_t SHELL_POLL_MS = 200;

struct ShellScope {
  KitState& kit;
  bool was_in_service;
  explicit ShellScope(KitState& k) : kit(k), was_in_service(k.in_service) {
    console_begin_action(ConsoleAction::Shell);
    kit.in_service = false;
  }
  ~ShellScope() {
    kit.in_service = was_in_service;
    console_end_action();
  }
};

}  // namespace

void run_sysop_shell() {
  KitState& kit = kit_state();
  SysopConsole& c = sysop_console();
  const bool at_console = c.client >= 0;
  if (c.action != ConsoleAction::None || (!at_console && !console_is_local())) return;
  ShellScope scope(kit);
  const uint8_t colour = kit.writer.attribute();
  uint8_t saved[DOOR_SAVED_SCREEN_SIZE];
  if (kit.settings.before_shell_hook) {
    kit.settings.before_shell_hook();
  } else {
    door_save_screen(saved);
    door_clear_screen();
  }
  door_print("`bright white`The sysop is busy for a moment; please wait...\r\n");
  door_flush();
  if (at_console) {
    c.shell_done = false;
    console_send(FrameType::Shell, "");
    while (!c.shell_done && c.client >= 0) {
      // Keys the caller types meanwhile are not for the program.
      const uint8_t key = door_wait_key(SHELL_POLL_MS);
      (void)key;
    }
    c.shown.valid = false;
  } else {
    run_local_shell();
  }
  if (kit.settings.after_shell_hook) {
    kit.settings.after_shell_hook();
  } else {
    door_restore_screen(saved);
  }
  kit.writer.set_attribute(colour);
}
