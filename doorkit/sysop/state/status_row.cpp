// The status row the console and the local terminal show: the caller, the
// node, the time left and the page, or the game's help, or the kit's keys.
#include <cstdio>
#include <cstring>
#include <string>

#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

constexpr uint8_t STATUS_ATTRIBUTE = 0x1F;  // bright white on blue
constexpr uint8_t PAGE_ATTRIBUTE = 0x4F;    // bright white on red while paged

// The kit's keys on the one status row; Alt-X (leave the console) is for a
// console of its own, not for the sysop at the door's terminal.
constexpr char KIT_KEYS_TEXT[] =
    " Alt-C Chat  Alt-H Hang up  Alt-L Lock out  Alt-B BBS  Alt-S Shell  Alt-X Leave";
constexpr size_t KIT_KEYS_LOCAL_LENGTH = sizeof KIT_KEYS_TEXT - 1 - sizeof "  Alt-X Leave" + 1;
static_assert(sizeof KIT_KEYS_TEXT - 1 <= SCREEN_COLUMNS, "the kit's keys fit the status row");

void fill_row(ScreenCell (&row)[80], const char* text, uint8_t attribute) {
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < 80; ++i) row[i] = {uint8_t(i < length ? text[i] : ' '), attribute};
}

}  // namespace

void console_status_cells(ScreenCell (&row)[80]) {
  const SysopConsole& c = sysop_console();
  const KitState& kit = kit_state();
  if (c.view == StatusView::GameHelp) {
    fill_row(row, kit.settings.status_help_text, STATUS_ATTRIBUTE);
    return;
  }
  if (c.view == StatusView::KitKeys) {
    const std::string keys(KIT_KEYS_TEXT,
                           c.local ? KIT_KEYS_LOCAL_LENGTH : sizeof KIT_KEYS_TEXT - 1);
    fill_row(row, keys.c_str(), STATUS_ATTRIBUTE);
    return;
  }
  const SessionInfo& info = kit.info;
  char speed[24];
  if (info.connection_speed == 0) {
    std::snprintf(speed, sizeof speed, "Local");
  } else {
    std::snprintf(speed, sizeof speed, "%lu bps",
                  static_cast<unsigned long>(info.connection_speed));
  }
  char text[256];
  int length = std::snprintf(text, sizeof text, " %s  Node %d  Time %d  %s%s", info.user_name,
                             int(info.node_number), int(info.minutes_left), speed,
                             c.sysop_next ? "  Sysop Next" : "");
  if (c.paging) {
    std::snprintf(text + length, sizeof text - size_t(length), "  PAGING [Enter]: %s",
                  info.page_reason);
  } else if (info.wants_chat) {
    std::snprintf(text + length, sizeof text - size_t(length), "  Page: %s", info.page_reason);
  }
  fill_row(row, text, c.paging || info.wants_chat ? PAGE_ATTRIBUTE : STATUS_ATTRIBUTE);
}
