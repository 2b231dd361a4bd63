// door_exit: the before-exit hook, the drain of the last output, the hang-up and the errorlevel.
#include "doorkit/door/exit/door_exit.h"

#include <string>

#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/door/state/sysop_side.h"

namespace {

constexpr int DRAIN_MS = 10000;
// Any other exit: the last text reaches the caller before the door ends.
constexpr int EXIT_DRAIN_MS = 2000;
// Hosts send SIGTERM about 5 s after the hang-up and SIGKILL 5 s later.
constexpr int HANGUP_EXIT_SECONDS = 4;

void restore_local_screen(KitState& kit) {
  if (!kit.line || kit.line_dead || !kit.line->is_local()) return;
  // The sysop's shell takes the terminal back: leave it below the last picture.
  static const char clear[] = "\x1b[0m\x1b[2J\x1b[H";
  static const char keep[] = "\x1b[0m\x1b[25;1H\r\n";
  const char* bytes = kit.settings.clear_local_on_exit ? clear : keep;
  const size_t size = kit.settings.clear_local_on_exit ? sizeof clear - 1 : sizeof keep - 1;
  kit.line->write_all(reinterpret_cast<const uint8_t*>(bytes), size, 1000);
}

// The session log's line for an exit of the kit's own: the sysop reads in
// DOOR.LOG why each visit ended, not only the visits the game ended itself.
const char* end_reason(const KitState& kit, int errorlevel) {
  if (kit.end_reason) return kit.end_reason;
  switch (errorlevel) {
    case 1:
      return "User lost carrier";
    case 3:
      return "User's time limit ran out";
    case 4:
      return "User was inactive too long";
    default:
      return nullptr;
  }
}

}  // namespace

void door_exit(int errorlevel, bool hang_up) {
  KitState& kit = kit_state();
  if (kit.exiting) return;
  kit.exiting = true;
  // A recorded end is acted on now: the waits of the exit's own hooks wait.
  kit.end = KitEnd{};
  kit_sysop_side().exit_begins();
  if (kit.line_dead) kit.hangup_deadline = kit.clock->now_seconds() + HANGUP_EXIT_SECONDS;
  const char* reason = end_reason(kit, errorlevel);
  const DoorHooks& hooks = kit.settings.hooks;
  if (reason && hooks.log_line) hooks.log_line(hooks.context, reason);
  if (hooks.before_exit) hooks.before_exit(hooks.context);
  send_pending();
  kit_sysop_side().close("The door has ended with errorlevel " + std::to_string(errorlevel) +
                         ".\r\n");
  if (kit.line && !kit.line_dead) {
    restore_local_screen(kit);
    kit.line->drain(hang_up ? DRAIN_MS : EXIT_DRAIN_MS);
    if (hang_up) kit.line->hang_up();
  }
  if (kit.line) kit.line->restore();
  throw DoorExitRequest{errorlevel};
}

void kit_end_if_asked() {
  KitState& kit = kit_state();
  if (!kit.end.asked || kit.exiting) return;
  // An end met inside a service pass exits with the service closed, as it
  // would have from inside the pass, and leaves the flag as it found it.
  struct Restore {
    KitState& k;
    bool was;
    ~Restore() { k.in_service = was; }
  } restore{kit, kit.in_service};
  const KitEnd end = kit.end;
  if (end.in_service) kit.in_service = true;
  door_exit(end.errorlevel, end.hang_up);
}
