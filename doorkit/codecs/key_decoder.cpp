#include "doorkit/codecs/key_decoder.h"

#include "doorkit/codecs/line_progress.h"

namespace {

enum DecoderState { GROUND, ESCAPE, LEXED, SINGLE_SHIFT };

constexpr uint8_t ESC = 27;

// Parameter and intermediate bytes: ESC [ 1 ; 5 C and ESC O 5 P carry them.
bool continues_sequence(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool ends_sequence(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
// What follows ESC to open a CSI sequence or a DCS, OSC, APC, PM or SOS string.
bool opens_lexed(uint8_t byte) {
  return byte == '[' || byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace

bool KeyQueue::push(uint8_t key) {
  if (count == KEY_QUEUE_SIZE) return false;
  keys[(head + count) % KEY_QUEUE_SIZE] = key;
  ++count;
  return true;
}

bool KeyQueue::pop(uint8_t& key) {
  if (count == 0) return false;
  key = keys[head];
  head = (head + 1) % KEY_QUEUE_SIZE;
  --count;
  return true;
}

// The door's line carries CP437 bytes, where 0x9C inside a string can only
// be its 8-bit ST.
KeyDecoder::KeyDecoder() { lexer_.set_eight_bit_terminator(true); }

void KeyDecoder::feed(const uint8_t* data, size_t size, int64_t now_ms, KeyQueue& out) {
  for (size_t i = 0; i < size; ++i) take(data[i], now_ms, out);
}

void KeyDecoder::poll(int64_t now_ms, KeyQueue& out) {
  int64_t deadline = deadline_ms();
  if (deadline < 0 || now_ms < deadline) return;
  if (state_ == ESCAPE && !escape_forgotten_ && !string_ended_) out.push(ESC);
  clear();
}

int64_t KeyDecoder::deadline_ms() const {
  if (state_ == GROUND) return -1;
  return escape_time_ + escape_wait_ms_;
}

void KeyDecoder::set_line_rate(uint32_t bps) {
  const int64_t three_bytes = transfer_ms(bps, 3);
  escape_wait_ms_ = three_bytes > LONE_ESCAPE_MS ? three_bytes : LONE_ESCAPE_MS;
}

void KeyDecoder::clear() {
  state_ = GROUND;
  escape_time_ = -1;
  length_ = 0;
  escape_forgotten_ = false;
  string_ended_ = false;
  lexer_.reset();
}

void KeyDecoder::forget_typed_ahead() {
  if (state_ != GROUND) escape_forgotten_ = true;
}

void KeyDecoder::start_escape(int64_t now_ms) {
  lexer_.reset();
  string_ended_ = false;
  state_ = ESCAPE;
  escape_time_ = now_ms;
  length_ = 1;
}

// A remote NUL is line noise: a local extended key starts with 0, and a
// caller must not be able to fake one.
void KeyDecoder::take(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  if (byte == 0) return;
  switch (state_) {
    case ESCAPE:
      after_escape(byte, now_ms, out);
      return;
    case LEXED:
      in_lexer(byte, now_ms, out);
      return;
    case SINGLE_SHIFT:
      single_shift(byte, now_ms, out);
      return;
    default:
      break;
  }
  if (byte == ESC) {
    start_escape(now_ms);
    return;
  }
  out.push(byte);
}

void KeyDecoder::after_escape(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  if (string_ended_ && byte == '\\') {
    clear();  // the ST after a string
    return;
  }
  if (opens_lexed(byte)) {
    lexer_.reset();
    lexer_.feed(ESC);
    lexer_.feed(byte);
    state_ = LEXED;
    escape_time_ = now_ms;
    length_ = 2;
    string_ended_ = false;
    return;
  }
  if (byte == 'O') {
    state_ = SINGLE_SHIFT;
    escape_time_ = now_ms;
    length_ = 2;
    string_ended_ = false;
    return;
  }
  // Nothing else starts a key sequence: the ESC was a key of its own.
  if (!escape_forgotten_ && !string_ended_) out.push(ESC);
  clear();
  take(byte, now_ms, out);
}

// Past MAX_ESCAPE_SEQUENCE bytes the sequence is no key any more; its
// remaining parameter bytes are swallowed up to the final byte without
// being counted, so no length of junk can overflow or leak out as keys.
void KeyDecoder::single_shift(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  if (continues_sequence(byte)) {
    escape_time_ = now_ms;
    if (length_ <= MAX_ESCAPE_SEQUENCE) ++length_;
    return;
  }
  clear();
  if (ends_sequence(byte)) return;
  // A control or 8-bit byte cannot be inside a sequence: the sequence was
  // cut off, and the byte is what the caller typed next.
  take(byte, now_ms, out);
}

// CSI sequences and strings, read as a terminal reads them. A control typed
// inside a CSI sequence is a key and the sequence goes on; inside a string
// every byte is the string's. An ESC that cuts a sequence may be a key or
// the start of another, so it goes back to the ESC wait.
void KeyDecoder::in_lexer(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  // The Linux console's F1-F5 are ESC [ [ A to ESC [ [ E: one more final byte.
  if (lexer_.state() == EscapeLexer::State::Csi && lexer_.length() == 2 && byte == '[') {
    lexer_.reset();
    state_ = SINGLE_SHIFT;
    escape_time_ = now_ms;
    length_ = 3;
    return;
  }
  escape_time_ = now_ms;
  if (length_ <= MAX_ESCAPE_SEQUENCE) ++length_;
  switch (lexer_.feed(byte)) {
    case LexEvent::None:
      if (lexer_.state() == EscapeLexer::State::Escape) start_escape(now_ms);
      return;
    case LexEvent::Control:
      out.push(byte);
      return;
    case LexEvent::Print:
      // An 8-bit byte cannot be inside a sequence: it was cut off, and the
      // byte is what the caller typed next.
      clear();
      out.push(byte);
      return;
    case LexEvent::String:
      if (lexer_.sequence().terminator == ESCAPE_BYTE) {
        start_escape(now_ms);
        string_ended_ = true;
      } else {
        clear();
      }
      return;
    default:
      clear();
      return;  // a whole sequence, or one CAN or SUB cancelled
  }
}
