/*
 * Steps a colour word to its successor by scanning a table of from/to pairs, one table for
 * backgrounds and one for cards. The results are string literals, so nobody frees them.
 */
#include "game/play/colour_cycle.h"

#include <cstddef>

namespace {

struct Step {
  const char* from;
  const char* to;
};

constexpr Step BACKGROUND_CYCLE[] = {{"black", "blue"},  {"blue", "green"},  {"green", "cyan"},
                                     {"cyan", "red"},    {"red", "magenta"}, {"magenta", "brown"},
                                     {"brown", "white"}, {"white", "black"}};

constexpr Step CARD_CYCLE[] = {{"black", "blue"},   {"blue", "green"},  {"green", "cyan"},
                               {"cyan", "magenta"}, {"red", "magenta"}, {"magenta", "brown"},
                               {"brown", "white"},  {"white", "blue"}};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Colour words come from the configuration file and the caller's record in
// any case; only ASCII letters fold.
bool same_word(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  }
  // At least one word has ended here; they match only if both have, so "blue" and "blues" differ.
  return *a == *b;
}

template <size_t N>
const char* successor(const Step (&cycle)[N], const char* current) {
  for (const Step& step : cycle) {
    if (same_word(current, step.from)) return step.to;
  }
  // White has its own entry in both tables, so after an unknown word the next step is back in the
  // cycle.
  return "white";
}

}  // namespace

const char* next_background_colour(const char* current) {
  return successor(BACKGROUND_CYCLE, current);
}

const char* next_card_colour(const char* current) { return successor(CARD_CYCLE, current); }
