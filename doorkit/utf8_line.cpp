// A line to a UTF-8 terminal (a Linux console, plain telnet in a modern
// terminal): the door's CP437 output made readable there. Escape sequences
// pass untouched; a form feed, which such a terminal takes for a line feed,
// becomes clear-and-home, and a clear always homes the cursor as it does on
// a BBS terminal. What the caller types passes as it is.
#include <memory>
#include <string_view>

#include "doorkit/connections.h"
#include "doorkit/cp437.h"
#include "doorkit/escape_lexer.h"
#include "doorkit/wrapping_line.h"

namespace {

constexpr size_t OUTPUT_CHUNK = 1024;
// Room for the longest expansion of one byte (the form feed's 7 bytes).
constexpr size_t CHUNK_MARGIN = 8;
constexpr std::string_view kClearAndHome = "\x1b[2J\x1b[H";
constexpr std::string_view kHome = "\x1b[H";

// Sequences pass as they are, read by the kit's escape lexer so that the
// translator always knows whether a byte is text or part of a sequence.
struct Translator {
  EscapeLexer lexer;

  // Appends the translation of byte at out[length], returns the new length.
  size_t put(uint8_t byte, uint8_t* out, size_t length) {
    const bool inside = lexer.in_sequence();
    switch (lexer.feed(byte)) {
      case LexEvent::Print: return append(cp437_to_utf8(byte), out, length);
      case LexEvent::Control:
        // The kit never sends a form feed inside a sequence; should one come,
        // it still clears (cutting the terminal's sequence short).
        if (byte == 12) return append(kClearAndHome, out, length);
        // Inside a sequence the terminal acts on the control itself.
        if (inside) break;
        return append(cp437_to_utf8(byte), out, length);
      case LexEvent::Csi:
        out[length++] = byte;
        if (is_clear(lexer.sequence())) return append(kHome, out, length);
        return length;
      default: break;
    }
    out[length++] = byte;
    return length;
  }

  static bool is_clear(const EscapeSequence& s) {
    return s.final_byte == 'J' && s.plain() && s.param_count == 1 && s.params[0] == 2;
  }

  static size_t append(std::string_view bytes, uint8_t* out, size_t length) {
    for (char c : bytes) out[length++] = uint8_t(c);
    return length;
  }
};

class Utf8Line final : public WrappingLine {
 public:
  explicit Utf8Line(std::unique_ptr<Connection> inner) : WrappingLine(std::move(inner)) {}

  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    uint8_t chunk[OUTPUT_CHUNK + CHUNK_MARGIN];
    size_t length = 0;
    for (size_t i = 0; i < size; ++i) {
      length = translator_.put(data[i], chunk, length);
      if (length >= OUTPUT_CHUNK) {
        if (!inner().write_all(chunk, length, stall_ms)) return false;
        length = 0;
      }
    }
    return length == 0 || inner().write_all(chunk, length, stall_ms);
  }

 private:
  Translator translator_;
};

}  // namespace

std::unique_ptr<Connection> make_utf8_line(std::unique_ptr<Connection> inner) {
  if (!inner) return nullptr;
  return std::make_unique<Utf8Line>(std::move(inner));
}
