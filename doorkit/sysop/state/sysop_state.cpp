// The sysop side's one state, and the time a chat or a shell takes, which
// the door's minute and inactivity clock do not count.
#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

SysopConsole& sysop_console() {
  static SysopConsole console;
  return console;
}

void console_begin_action(ConsoleAction action) {
  SysopConsole& c = sysop_console();
  c.action = action;
  c.frozen_since_ms = kit_state().clock->now_ms();
}

// Moves the next minute's tick on by the time since the last call: frozen since 10000 and now
// 13000 adds 3000 ms. Setting frozen_since_ms to now keeps repeated calls from counting a span
// twice.
void console_freeze_time() {
  SysopConsole& c = sysop_console();
  KitState& kit = kit_state();
  const int64_t now = kit.clock->now_ms();
  kit.next_minute_ms += now - c.frozen_since_ms;
  kit.last_key_ms = now;
  c.frozen_since_ms = now;
}

void console_end_action() {
  console_freeze_time();
  sysop_console().action = ConsoleAction::None;
}

ConsoleActionScope::ConsoleActionScope(ConsoleAction action, DoorHook before, DoorHook after)
    : was_in_service_(kit_state().in_service),
      after_(after),
      colour_(kit_state().writer.attribute()),
      saved_{} {
  console_begin_action(action);
  // Lowered for the length of the action; the destructor puts back the value found.
  kit_state().in_service = false;
  if (before) {
    before(kit_state().settings.hooks.context);
  } else {
    door_save_screen(saved_);
    door_clear_screen();
  }
}

// Called apart from the destructor, which restores the service flag and the clock but not the
// screen or colour.
void ConsoleActionScope::finish() {
  if (after_) {
    after_(kit_state().settings.hooks.context);
  } else {
    door_restore_screen(saved_);
  }
  kit_state().writer.set_attribute(colour_);
}

ConsoleActionScope::~ConsoleActionScope() {
  kit_state().in_service = was_in_service_;
  console_end_action();
}
