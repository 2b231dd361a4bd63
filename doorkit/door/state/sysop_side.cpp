/*
 * Keeps one function table for the whole program; its starting entries do nothing, so calls work
 * before kit_set_sysop_side replaces it.
 */
#include "doorkit/door/state/sysop_side.h"

namespace {

SysopSide& side() {
  static SysopSide registered{
      [] {},
      [](bool) {},
      [] {},
      [] {},
      [](const std::string&) {},
      [] {},
      [](const uint8_t*, size_t) { return false; },
  };
  return registered;
}

}  // namespace

void kit_set_sysop_side(const SysopSide& s) { side() = s; }
const SysopSide& kit_sysop_side() { return side(); }
