#pragma once
// Comparing and printing screens in tests.
//
//   EXPECT_TRUE(screens_match(terminal, writer.screen()));  // cell by cell, cursor too
//   std::cout << screen_dump(writer.screen());              // 25 readable rows
#include <gtest/gtest.h>

#include <string>

#include "doorkit/codecs/shadow_screen.h"
#include "tests/support/bbs_terminal.h"

// 80 CP437 bytes of one row (1-based).
std::string shadow_row_text(const ShadowScreen& screen, int row);

// The 25 rows as UTF-8 lines (trailing blanks trimmed), for failure messages.
std::string screen_dump(const ShadowScreen& screen);
std::string screen_dump(const BbsTerminal& terminal);

// Every cell as a caller sees it and the cursor equal: character and
// attribute (foreground, background, intensity, blink), or for a blank its
// background and blink only; on a mismatch, the differing cells and both
// versions of the rows they are on. For a cell libvterm shows as erased, only
// the colours count (it does not keep bold or blink there).
::testing::AssertionResult screens_match(const BbsTerminal& terminal, const ShadowScreen& screen,
                                         bool compare_cursor = true);
// The same with a blank's foreground and intensity counted too: for checking
// a record of what a terminal holds, not what a caller sees.
::testing::AssertionResult screens_match_exactly(const BbsTerminal& terminal,
                                                 const ShadowScreen& screen);
// The same between two terminals (for example two encodings of one screen).
::testing::AssertionResult screens_match(const BbsTerminal& a, const BbsTerminal& b,
                                         bool compare_cursor = true);

// A cell shows the colour: the attribute, or for a blank its background and
// blink (a caller sees no foreground there).
::testing::AssertionResult shows_colour(const TerminalCell& cell, uint8_t attribute);
