// A line to a UTF-8 terminal (a Linux console, plain telnet in a modern
// terminal): the door's CP437 output made readable there. Escape sequences
// pass untouched; a form feed, which such a terminal takes for a line feed,
// becomes clear-and-home, and a clear always homes the cursor as it does on
// a BBS terminal. What the caller types comes in as UTF-8 and reaches the
// door as CP437.
#include <memory>
#include <string_view>

#include "doorkit/codecs/cp437.h"
#include "doorkit/codecs/escape_lexer.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/wrapping_line.h"

namespace {

// One write for every picture the kit sends, even at three bytes a glyph:
// each write is a packet of its own on a TCP line.
constexpr size_t OUTPUT_CHUNK = 16384;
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
      case LexEvent::Print:
        return append(cp437_to_utf8(byte), out, length);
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
      default:
        break;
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

// The caller's UTF-8 keys as CP437 bytes. A character with no CP437 form is
// dropped, and so is one whose CP437 byte is a control (the arrow glyphs are
// Ctrl-X and Ctrl-Y there): typing a glyph must not act as a control key.
struct KeyFolder {
  uint32_t code = 0;
  int needed = 0;  // continuation bytes still to come

  // Folds count bytes in place; returns how many are left.
  size_t fold(uint8_t* bytes, size_t count) {
    size_t out = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t byte = bytes[i];
      if (needed > 0 && (byte & 0xC0) == 0x80) {
        code = code << 6 | (byte & 0x3F);
        if (--needed == 0) {
          const int cp437 = cp437_from_code_point(code);
          if (cp437 >= 0x80) bytes[out++] = uint8_t(cp437);
        }
        continue;
      }
      needed = 0;  // a cut-off character is dropped; this byte starts afresh
      if (byte < 0x80) {
        bytes[out++] = byte;
      } else if ((byte & 0xE0) == 0xC0) {
        start(byte & 0x1F, 1);
      } else if ((byte & 0xF0) == 0xE0) {
        start(byte & 0x0F, 2);
      } else if ((byte & 0xF8) == 0xF0) {
        start(byte & 0x07, 3);
      }
    }
    return out;
  }

  void start(uint32_t bits, int continuation) {
    code = bits;
    needed = continuation;
  }
};

class Utf8Line final : public WrappingLine {
 public:
  explicit Utf8Line(std::unique_ptr<Connection> inner) : WrappingLine(std::move(inner)) {}

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    ReadResult r = inner().read_some(buffer, capacity);
    if (r.status != ReadStatus::Data) return r;
    r.count = keys_.fold(buffer, r.count);
    if (r.count == 0) r.status = ReadStatus::Nothing;
    return r;
  }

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
  KeyFolder keys_;
};

}  // namespace

std::unique_ptr<Connection> make_utf8_line(std::unique_ptr<Connection> inner) {
  if (!inner) return nullptr;
  return std::make_unique<Utf8Line>(std::move(inner));
}
