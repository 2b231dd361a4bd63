#pragma once
// Whether what the door sent shows a text on the caller's screen: the bytes
// applied to a BBS terminal, the text looked for on each of its rows.
#include <string>

#include "tests/support/bbs_terminal.h"

inline bool terminal_shows(const std::string& bytes, const std::string& text) {
  BbsTerminal term;
  term.feed(bytes);
  for (int row = 1; row <= 25; ++row) {
    if (term.row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}
