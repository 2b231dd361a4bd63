// Local mode: the sysop at the door's own terminal has the console's keys,
// and the status line on the row below the 25 (or over row 25, shown with F1).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "doorkit/codecs/sysop_key_codes.h"
#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/sysop/consoles/shell_process.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

void write_local(const std::string& bytes) {
  KitState& kit = kit_state();
  if (!kit.line || kit.line_dead) return;
  kit.line->write_all(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1000);
}

int terminal_rows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return SCREEN_ROWS;
}

void check_local() {
  SysopConsole& c = sysop_console();
  if (c.local_checked) return;
  c.local_checked = true;
  const KitState& kit = kit_state();
  c.local = kit.info.local_mode && kit.line && kit.line->is_local();
  if (!c.local) return;
  c.local_rows = terminal_rows();
  // With a row to spare the status line is there from the start; over row 25
  // it would hide the door's own last row, so there the sysop asks for it.
  c.local_status_shown = c.local_rows > SCREEN_ROWS;
}

}  // namespace

bool console_is_local() {
  check_local();
  return sysop_console().local;
}

bool kit_console_local_keys(const uint8_t* data, size_t size) {
  if (!console_is_local()) return false;
  size_t used = 0;
  while (used < size) {
    uint16_t code = 0;
    // The local terminal hands over a key's whole sequence in one read.
    const size_t n = read_terminal_key(data + used, size - used, true, code);
    if (n == 0) break;
    used += n;
    if (code == 0) continue;
    SysopConsole& c = sysop_console();
    if (c.action == ConsoleAction::None && (code == KEY_F1 || code == KEY_F10)) {
      c.local_status_shown = code == KEY_F1;
      if (code == KEY_F1) c.view = StatusView::Status;
      continue;
    }
    if (c.action == ConsoleAction::None && code == KEY_F2) {
      c.local_status_shown = true;
      c.view = c.view == StatusView::Status     ? StatusView::GameHelp
               : c.view == StatusView::GameHelp ? StatusView::KitKeys
                                                : StatusView::Status;
      continue;
    }
    if (code == alt_key('x')) continue;  // there is no console to leave
    sysop_console().local_keys.push_back(code);
  }
  return true;
}

bool local_next_key(uint16_t& code) {
  std::vector<uint16_t>& keys = sysop_console().local_keys;
  if (keys.empty()) return false;
  code = keys.front();
  keys.erase(keys.begin());
  return true;
}

void local_status_paint() {
  SysopConsole& c = sysop_console();
  if (!console_is_local()) return;
  const int row = c.local_rows > SCREEN_ROWS ? SCREEN_ROWS + 1 : SCREEN_ROWS;
  ScreenCell wanted[SCREEN_COLUMNS];
  if (c.local_status_shown) {
    console_status_cells(wanted);
  } else if (row > SCREEN_ROWS) {
    for (ScreenCell& cell : wanted) cell = {' ', 0x07};
  } else {
    // Row 25 goes back to what the door has there.
    std::memcpy(wanted, kit_state().writer.screen().cells[SCREEN_ROWS - 1], sizeof wanted);
  }
  // Anything the door drew may have wiped it (a clear screen erases every row).
  const ShadowScreen& screen = kit_state().writer.screen();
  const bool drawn = !(screen == c.local_seen);
  if (c.local_status_painted && !drawn && std::memcmp(wanted, c.local_status, sizeof wanted) == 0)
    return;
  if (!c.local_status_painted && !c.local_status_shown) return;
  std::memcpy(c.local_status, wanted, sizeof wanted);
  c.local_seen = screen;
  c.local_status_painted = c.local_status_shown;
  // Cursor and colour saved and restored around it: the door's picture of its
  // own terminal stays true, but for the slot the save took over.
  std::string bytes =
      "\x1b"
      "7\x1b[" +
      std::to_string(row) + ";1H";
  append_console_cells(wanted, bytes);
  bytes +=
      "\x1b"
      "8";
  send_pending();
  kit_end_if_asked();
  write_local(bytes);
  kit_state().writer.forget_saved_cursor();
}

void run_local_shell() {
  KitState& kit = kit_state();
  send_pending();
  kit_end_if_asked();
  run_shell_on_this_terminal("");
  // The shell drew on the terminal: everything is sent again.
  kit.writer.forget_caller_screen();
  sysop_console().local_status_painted = false;
}
