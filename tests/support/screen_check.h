#pragma once
// Comparing and printing screens in tests.
//
//   EXPECT_TRUE(screens_match(terminal, writer.screen()));  // cell by cell, cursor too
//   std::cout << screen_dump(writer.screen());              // 25 readable rows
#include <gtest/gtest.h>

#include <string>

#include "doorkit/shadow_screen.h"
#include "tests/support/bbs_terminal.h"

// 80 CP437 bytes of one row (1-based).
std::string shadow_row_text(const ShadowScreen& screen, int row);

// The 25 rows as UTF-8 lines (trailing blanks trimmed), for failure messages.
std::string screen_dump(const ShadowScreen& screen);
std::string screen_dump(const BbsTerminal& terminal);

// Every cell's character and attribute (foreground, background, intensity,
// blink) and the cursor equal; on a mismatch, the differing cells and both
// versions of the rows they are on. For a cell libvterm shows as erased, only
// the colours count (it does not keep bold or blink there).
::testing::AssertionResult screens_match(const BbsTerminal& terminal, const ShadowScreen& screen,
                                         bool compare_cursor = true);
// The same between two terminals (for example two encodings of one screen).
::testing::AssertionResult screens_match(const BbsTerminal& a, const BbsTerminal& b,
                                         bool compare_cursor = true);
