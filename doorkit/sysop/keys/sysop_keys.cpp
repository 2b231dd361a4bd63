// The sysop's keys at the console: time, status line, chat, shell, the three
// ways to end the caller's session, and every other key as the caller's input.
#include <cstdio>

#include "doorkit/codecs/sysop_key_codes.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

constexpr int MOST_MINUTES = 999;

bool registered_custom_key(uint16_t code) {
  const DoorSettings& s = kit_state().settings;
  for (int i = 0; i < s.custom_sysop_key_count && i < 16; ++i)
    if (s.custom_sysop_keys[i] == code) return true;
  return false;
}

// Down stops at one minute: the next minute's tick then ends the door with
// the time-up message, as it would have with the time the caller had.
void change_minutes(int delta) {
  int16_t& minutes = kit_state().info.minutes_left;
  const int wanted = int(minutes) + delta;
  if (wanted < 1 || wanted > MOST_MINUTES) return;
  minutes = int16_t(wanted);
}

void as_callers_input(uint16_t code) {
  KeyQueue& keys = kit_state().keys;
  const uint8_t character = uint8_t(code & 0xFF);
  if (character != 0) {
    keys.push(character);
    return;
  }
  // An extended key reaches the program as 0 followed by its scan code.
  keys.push(0);
  keys.push(uint8_t(code >> 8));
}

void log_text(const char* text) {
  const DoorSettings& s = kit_state().settings;
  if (s.hooks.log_line) s.hooks.log_line(s.hooks.context, text);
}

void next_view() {
  SysopConsole& c = sysop_console();
  c.status_shown = true;
  c.view = c.view == StatusView::Status     ? StatusView::GameHelp
           : c.view == StatusView::GameHelp ? StatusView::KitKeys
                                            : StatusView::Status;
}

}  // namespace

void dispatch_sysop_key(uint16_t code) {
  SysopConsole& c = sysop_console();
  if (c.action == ConsoleAction::Chat) {
    if (c.chat_key_count < CHAT_KEY_QUEUE) c.chat_keys[c.chat_key_count++] = code;
    return;
  }
  if (c.action == ConsoleAction::Shell) return;
  if (registered_custom_key(code)) return;
  if (c.paging && (code == KEY_ENTER || code == alt_key('c') || code == ' ')) {
    run_sysop_chat();
    return;
  }
  switch (code) {
    case KEY_UP:
      change_minutes(+1);
      return;
    case KEY_DOWN:
      change_minutes(-1);
      return;
    case KEY_F1:
      c.status_shown = true;
      c.view = StatusView::Status;
      return;
    case KEY_F10:
      c.status_shown = false;
      return;
    case KEY_F2:
      next_view();
      return;
    default:
      break;
  }
  if (code == alt_key('n')) {
    c.sysop_next = !c.sysop_next;
  } else if (code == alt_key('c')) {
    run_sysop_chat();
  } else if (code == alt_key('s')) {
    run_sysop_shell();
  } else if (code == alt_key('h')) {
    log_text("User was hung up on by the SysOp");
    door_exit(2, true);
  } else if (code == alt_key('l')) {
    log_text("User was locked out by the SysOp");
    door_exit(2, true);
  } else if (code == alt_key('b')) {
    log_text("User was sent back to the BBS by the SysOp");
    door_exit(5, false);
  } else if (code == alt_key('x')) {
    console_detach("Console closed; the door goes on.\r\n");
  } else {
    as_callers_input(code);
  }
}
