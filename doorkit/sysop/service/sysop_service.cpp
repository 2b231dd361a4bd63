// The sysop's side of the door's service: the console and the local keyboard
// hand back the sysop's keys, and the keys are acted on here, above both.
#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

void kit_service_console() {
  SysopConsole& c = sysop_console();
  // Waits inside door_init (the local logon's name) come before the node and
  // the door directory are settled.
  if (kit_state().door_dir.empty()) return;
  if (!c.endpoint_tried) {
    console_open_endpoint();
    console_is_local();
  }
  if (c.action != ConsoleAction::None) console_freeze_time();
  console_take_input();
  uint16_t code = 0;
  while (console_next_key(code)) dispatch_sysop_key(code);
  console_update();
  if (c.local) local_status_paint();
}

bool kit_take_local_keys(const uint8_t* data, size_t size) {
  if (!kit_console_local_keys(data, size)) return false;
  // At once, as the line's bytes are read: the sysop's ordinary keys become
  // the caller's input before the wait looks for a key.
  uint16_t code = 0;
  while (local_next_key(code)) dispatch_sysop_key(code);
  return true;
}
