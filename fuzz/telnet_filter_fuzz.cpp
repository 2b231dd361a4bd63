// The telnet filter on arbitrary bytes, cut into reads at arbitrary points:
// the result must not depend on the cuts, never grow, and escaped output
// must filter back to what was escaped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "doorkit/codecs/telnet_filter.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<uint8_t> filter_whole(const uint8_t* data, size_t size) {
  TelnetFilterState state;
  std::vector<uint8_t> out(size);
  out.resize(telnet_filter_input(state, data, size, out.data()));
  return out;
}

// Cuts come from a small generator seeded by the input itself, so every
// input also tries its own set of split points.
std::vector<uint8_t> filter_in_pieces(const uint8_t* data, size_t size, uint32_t seed) {
  TelnetFilterState state;
  std::vector<uint8_t> out;
  size_t done = 0;
  while (done < size) {
    seed = seed * 1103515245u + 12345u;
    size_t piece = 1 + (seed >> 16) % 7;
    if (piece > size - done) piece = size - done;
    std::vector<uint8_t> chunk(data + done, data + done + piece);
    const size_t n = telnet_filter_input(state, chunk.data(), piece, chunk.data());
    require(n <= piece);
    out.insert(out.end(), chunk.begin(), chunk.begin() + long(n));
    done += piece;
  }
  return out;
}

// What the filter leaves of plain data: CR LF and CR NUL become CR.
std::vector<uint8_t> fold_carriage_returns(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  bool after_cr = false;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (!(after_cr && (b == '\n' || b == 0))) out.push_back(b);
    after_cr = b == '\r';
  }
  return out;
}

void check_escape_round_trip(const uint8_t* data, size_t size) {
  std::vector<uint8_t> escaped(2 * size);
  escaped.resize(telnet_escape_output(data, size, escaped.data()));
  require(escaped.size() >= size && escaped.size() <= 2 * size);
  require(filter_whole(escaped.data(), escaped.size()) == fold_carriage_returns(data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t seed = 0;
  std::memcpy(&seed, data, size < sizeof seed ? size : sizeof seed);
  const std::vector<uint8_t> whole = filter_whole(data, size);
  require(whole.size() <= size);
  require(filter_in_pieces(data, size, seed) == whole);
  check_escape_round_trip(data, size);
  return 0;
}
