// The caller's own bytes through the key decoder, whole and cut into reads at
// arbitrary points: the keys must not depend on the cuts, must be bytes the
// caller sent in the order sent (never a NUL), and nothing may stay pending
// once the half-sequence wait is over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/codecs/key_decoder.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string drain(KeyQueue& queue) {
  std::string keys;
  uint8_t key = 0;
  while (queue.pop(key)) keys += char(key);
  return keys;
}

// The reads come at one moment, as bytes waiting in the kernel do, so the
// cuts alone differ (a pause would rightly end a half-received sequence).
std::string decode_in_pieces(const uint8_t* data, size_t size, uint32_t seed) {
  KeyDecoder decoder;
  KeyQueue queue;
  const int64_t now = 0;
  size_t done = 0;
  while (done < size) {
    seed = seed * 1103515245u + 12345u;
    size_t piece = 1 + (seed >> 16) % 9;
    if (piece > size - done) piece = size - done;
    decoder.feed(data + done, piece, now, queue);
    decoder.poll(now, queue);
    done += piece;
  }
  decoder.poll(now + 1000, queue);
  require(decoder.deadline_ms() == -1);
  return drain(queue);
}

bool is_subsequence(const std::string& keys, const uint8_t* data, size_t size) {
  size_t k = 0;
  for (size_t i = 0; i < size && k < keys.size(); ++i) {
    if (uint8_t(keys[k]) == data[i]) ++k;
  }
  return k == keys.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No more bytes than the key queue holds, so no key is dropped for room.
  if (size >= size_t(KEY_QUEUE_SIZE)) size = KEY_QUEUE_SIZE - 1;
  KeyDecoder decoder;
  KeyQueue queue;
  decoder.feed(data, size, 0, queue);
  decoder.poll(0, queue);
  decoder.poll(1000, queue);
  require(decoder.deadline_ms() == -1);
  const std::string whole = drain(queue);

  require(whole.find('\0') == std::string::npos);
  require(is_subsequence(whole, data, size));
  uint32_t seed = 0;
  for (size_t i = 0; i < size && i < 4; ++i) seed = seed << 8 | data[i];
  require(decode_in_pieces(data, size, seed) == whole);
  require(decode_in_pieces(data, size, seed ^ 0x9e3779b9u) == whole);
  return 0;
}
