#include "bulletin/rip_colours.h"

namespace {

// RIP palette numbers of the ANSI colours 0-7 (black, red, green, yellow,
// blue, magenta, cyan, white), normal intensity; bright adds 8.
constexpr int RIP_OF_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool in_range(int value, int first) { return value >= first && value <= first + 7; }

// One step of the walk at position i; returns the next position.
int walk_step(const int16_t (&v)[COLOUR_VALUE_COUNT], int i, int (&rip)[COLOUR_VALUE_COUNT]) {
  if (v[i] == 0 || v[i] == 1) {
    if (i + 1 < COLOUR_VALUE_COUNT && in_range(v[i + 1], 30)) {
      rip[i + 1] = RIP_OF_ANSI[v[i + 1] - 30] + (v[i] == 1 ? 8 : 0);
    }
    return i + 2;
  }
  if (in_range(v[i], 40)) rip[i] = RIP_OF_ANSI[v[i] - 40];
  return i + 1;
}

}  // namespace

RipColours translate_rip_colours(const BulletinConfig& config) {
  int16_t values[COLOUR_VALUE_COUNT];
  colour_values(config, values);
  int rip[COLOUR_VALUE_COUNT] = {};
  for (int i = 0; i < COLOUR_VALUE_COUNT;) i = walk_step(values, i, rip);
  // The positions that a well-formed file gives each colour: the background
  // first, then the foreground of each attribute-foreground pair.
  return RipColours{rip[0], rip[2], rip[4], rip[6], rip[8], rip[10], rip[12], rip[14], rip[16]};
}
