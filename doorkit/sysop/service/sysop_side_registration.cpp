// Hands the door layer the sysop's side at start. The kit's programs link
// this layer whole (doorkit/CMakeLists.txt), so the registration is always in.
#include "doorkit/door/state/sysop_side.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

[[maybe_unused]] const bool registered = [] {
  kit_set_sysop_side(SysopSide{kit_service_console, kit_console_paging, kit_console_ring,
                               kit_console_exit_begins, kit_close_console, kit_reset_console,
                               kit_take_local_keys});
  return true;
}();

}  // namespace
