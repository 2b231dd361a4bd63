#pragma once
// Asking the caller's terminal whether it decodes UTF-8: where is the cursor,
// one character whose UTF-8 form is two bytes, where is it now. A terminal
// that decodes UTF-8 moves one column; one that shows a code page draws a
// glyph for each byte and moves two.
#include <string>

#include "doorkit/clock.h"
#include "doorkit/connection.h"
#include "doorkit/probe_reply.h"

// How long the start-up waits for the terminal's two answers.
constexpr int CHARSET_PROBE_MS = 300;

struct CharsetAnswer {
  ProbeVerdict verdict;
  std::string typed;  // the caller's own bytes that came during the wait, in order
};

// Sends the probe on line, waits at most bound_ms for the answers, then
// erases the probe. Reads the line directly: it runs before the kit reads keys.
CharsetAnswer ask_terminal_charset(Connection& line, Clock& clock, int bound_ms = CHARSET_PROBE_MS);
