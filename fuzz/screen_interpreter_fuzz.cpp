// Arbitrary bytes through the screen interpreter, with and without AVATAR, fed
// whole and in pieces: nothing may crash, hang or leave the screen's bounds,
// and the split feed must give the same screen, for pieces of a fixed size
// and for pieces whose sizes come from a generator seeded by the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "doorkit/codecs/shadow_screen.h"

namespace {

bool in_bounds(const ShadowScreen& s) {
  return s.row >= 0 && s.row < SCREEN_ROWS && s.column >= 0 && s.column < SCREEN_COLUMNS &&
         s.saved_row >= 0 && s.saved_row < SCREEN_ROWS && s.saved_column >= 0 &&
         s.saved_column < SCREEN_COLUMNS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool avatar : {false, true}) {
    ShadowScreen whole;
    ScreenInterpreter one(whole);
    one.set_avatar(avatar);
    one.feed(data, size);

    ShadowScreen pieces;
    ScreenInterpreter many(pieces);
    many.set_avatar(avatar);
    size_t step = size ? 1 + data[0] % 7 : 1;
    for (size_t i = 0; i < size; i += step) many.feed(data + i, size - i < step ? size - i : step);

    ShadowScreen cuts;
    ScreenInterpreter cut(cuts);
    cut.set_avatar(avatar);
    uint32_t seed = uint32_t(size) * 2654435761u;
    for (size_t i = 0; i < size && i < 4; ++i) seed = seed << 8 | data[i];
    for (size_t done = 0; done < size;) {
      seed = seed * 1103515245u + 12345u;
      size_t piece = 1 + (seed >> 16) % 13;
      if (piece > size - done) piece = size - done;
      cut.feed(data + done, piece);
      done += piece;
    }

    if (!in_bounds(whole) || !(whole == pieces) || !(whole == cuts)) std::abort();
    if (one.in_sequence() != many.in_sequence() || one.in_sequence() != cut.in_sequence())
      std::abort();
  }
  return 0;
}
