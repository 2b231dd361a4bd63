// Chat between the sysop at the console and the caller: both type on one
// screen, each in their own colour, with word wrap at the right margin.
#include <cstring>

#include "doorkit/codecs/sysop_key_codes.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/sysop/sysop_console.h"

namespace {

constexpr uint8_t DEFAULT_USER_COLOUR = 0x0E;   // yellow
constexpr uint8_t DEFAULT_SYSOP_COLOUR = 0x0B;  // bright cyan
constexpr int LINE_WIDTH = 79;                  // the 80th column would wrap by itself
constexpr uint32_t CHAT_POLL_MS = 50;

struct ChatLine {
  uint8_t characters[LINE_WIDTH];
  uint8_t colours[LINE_WIDTH];
  int length = 0;
};

void put(uint8_t character, uint8_t colour) {
  KitState& kit = kit_state();
  kit.writer.set_attribute(colour);
  const char c = char(character);
  kit.writer.text(&c, 1);
}

void new_line(ChatLine& line) {
  kit_state().writer.text("\r\n", 2);
  line.length = 0;
}

// The word being typed goes down to the next line when it reaches the margin.
void wrap(ChatLine& line) {
  int start = line.length;
  while (start > 0 && line.characters[start - 1] != ' ') --start;
  if (start == 0 || start == line.length) {
    new_line(line);
    return;
  }
  const int word = line.length - start;
  uint8_t characters[LINE_WIDTH];
  uint8_t colours[LINE_WIDTH];
  std::memcpy(characters, line.characters + start, size_t(word));
  std::memcpy(colours, line.colours + start, size_t(word));
  for (int i = 0; i < word; ++i) kit_state().writer.text("\b \b", 3);
  new_line(line);
  for (int i = 0; i < word; ++i) {
    put(characters[i], colours[i]);
    line.characters[i] = characters[i];
    line.colours[i] = colours[i];
  }
  line.length = word;
}

void type(ChatLine& line, uint8_t key, uint8_t colour) {
  if (key == '\r' || key == '\n') {
    new_line(line);
    return;
  }
  if (key == 8 || key == 127) {
    if (line.length == 0) return;
    --line.length;
    kit_state().writer.text("\b \b", 3);
    return;
  }
  if (key < 32 || key == 255) return;
  if (line.length == LINE_WIDTH) {
    if (key == ' ') {
      new_line(line);
      return;
    }
    wrap(line);
  }
  put(key, colour);
  line.characters[line.length] = key;
  line.colours[line.length] = colour;
  ++line.length;
}

bool pop_sysop_key(uint16_t& code) {
  SysopConsole& c = sysop_console();
  if (c.chat_key_count == 0) return false;
  code = c.chat_keys[0];
  std::memmove(c.chat_keys, c.chat_keys + 1, sizeof c.chat_keys[0] * size_t(--c.chat_key_count));
  return true;
}

}  // namespace

void run_sysop_chat() {
  KitState& kit = kit_state();
  SysopConsole& c = sysop_console();
  if (c.action != ConsoleAction::None) return;
  kit.info.wants_chat = 0;
  // The page is answered: the status line shows the chat, not the page.
  c.paging = false;
  c.chat_key_count = 0;
  ConsoleActionScope scope(ConsoleAction::Chat, kit.settings.hooks.before_chat,
                           kit.settings.hooks.after_chat);
  const uint8_t user =
      kit.config.chat_user_colour ? kit.config.chat_user_colour : DEFAULT_USER_COLOUR;
  const uint8_t sysop =
      kit.config.chat_sysop_colour ? kit.config.chat_sysop_colour : DEFAULT_SYSOP_COLOUR;
  door_print("`bright white`Chat mode: you are talking with the sysop.\r\n\r\n");
  ChatLine line;
  for (bool chatting = true; chatting;) {
    const uint8_t key = door_get_key_within(CHAT_POLL_MS);
    if (key != 0) type(line, key, user);
    uint16_t code = 0;
    while (pop_sysop_key(code)) {
      if (code == KEY_ESCAPE) {
        chatting = false;
        break;
      }
      if (code == KEY_ENTER) code = '\r';
      if ((code & 0xFF) != 0) type(line, uint8_t(code & 0xFF), sysop);
    }
    // The console went away: nobody is left to end the chat.
    if (c.client < 0 && !console_is_local()) chatting = false;
  }
  scope.finish();
}
