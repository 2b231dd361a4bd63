#include "doorkit/codecs/console_utf8.h"

#include <cstdint>

#include "doorkit/codecs/cp437.h"

namespace {

constexpr uint8_t FORM_FEED = 12;

}  // namespace

void ConsoleUtf8::translate(const char* data, size_t size, std::string& out) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = uint8_t(data[i]);
    const bool inside = lexer_.in_sequence();
    const LexEvent event = lexer_.feed(byte);
    if (event == LexEvent::Print || (event == LexEvent::Control && !inside)) {
      // A UTF-8 terminal takes a form feed for a line feed: a BBS terminal clears and homes.
      if (byte == FORM_FEED) {
        out += "\x1b[2J\x1b[H";
      } else {
        out += cp437_to_utf8(byte);
      }
    } else {
      out += char(byte);
    }
  }
}
