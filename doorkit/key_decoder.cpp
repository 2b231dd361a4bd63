#include "doorkit/key_decoder.h"

namespace {

enum DecoderState { GROUND, ESCAPE, CONTROL_SEQUENCE, SINGLE_SHIFT };

constexpr uint8_t ESC = 27;

// Parameter and intermediate bytes: ESC [ 1 ; 5 C and ESC O 5 P carry them.
bool continues_sequence(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool ends_sequence(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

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

void KeyDecoder::feed(const uint8_t* data, size_t size, int64_t now_ms, KeyQueue& out) {
  for (size_t i = 0; i < size; ++i) take(data[i], now_ms, out);
}

void KeyDecoder::poll(int64_t now_ms, KeyQueue& out) {
  int64_t deadline = deadline_ms();
  if (deadline < 0 || now_ms < deadline) return;
  if (state_ == ESCAPE && !escape_forgotten_) out.push(ESC);
  clear();
}

int64_t KeyDecoder::deadline_ms() const {
  if (state_ == GROUND) return -1;
  return escape_time_ + LONE_ESCAPE_MS;
}

void KeyDecoder::clear() {
  state_ = GROUND;
  escape_time_ = -1;
  length_ = 0;
  escape_forgotten_ = false;
}

void KeyDecoder::forget_typed_ahead() {
  if (state_ != GROUND) escape_forgotten_ = true;
}

void KeyDecoder::start_escape(int64_t now_ms) {
  state_ = ESCAPE;
  escape_time_ = now_ms;
  length_ = 1;
}

// A remote NUL is line noise: a local extended key starts with 0, and a
// caller must not be able to fake one.
void KeyDecoder::take(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  if (byte == 0) return;
  switch (state_) {
    case ESCAPE: after_escape(byte, now_ms, out); return;
    case CONTROL_SEQUENCE:
    case SINGLE_SHIFT: in_sequence(byte, now_ms, out); return;
    default: break;
  }
  if (byte == ESC) {
    start_escape(now_ms);
    return;
  }
  out.push(byte);
}

void KeyDecoder::after_escape(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? CONTROL_SEQUENCE : SINGLE_SHIFT;
    escape_time_ = now_ms;
    length_ = 2;
    return;
  }
  // Nothing else starts a key sequence: the ESC was a key of its own.
  if (!escape_forgotten_) out.push(ESC);
  clear();
  take(byte, now_ms, out);
}

// Past MAX_ESCAPE_SEQUENCE bytes the sequence is no key any more; its
// remaining parameter bytes are swallowed up to the final byte without
// being counted, so no length of junk can overflow or leak out as keys.
void KeyDecoder::in_sequence(uint8_t byte, int64_t now_ms, KeyQueue& out) {
  // The Linux console's F1-F5 are ESC [ [ A to ESC [ [ E: one more final byte.
  if (state_ == CONTROL_SEQUENCE && length_ == 2 && byte == '[') {
    state_ = SINGLE_SHIFT;
    escape_time_ = now_ms;
    length_ = 3;
    return;
  }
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
