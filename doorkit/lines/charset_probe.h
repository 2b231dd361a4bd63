#pragma once
// Asking the caller's terminal whether it decodes UTF-8: where is the cursor,
// one character whose UTF-8 form is two bytes, where is it now. A terminal
// that decodes UTF-8 moves one column; one that shows a code page draws a
// glyph for each byte and moves two. A suit and a third report then tell
// whether the line draws C0 bytes as glyphs.
#include <cstdint>
#include <string>

#include "doorkit/codecs/probe_reply.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"

// What the answers may take beyond their bytes on the line: a modem adds
// 100-250 ms each way, a terminal and the hosts in between some more.
constexpr int CHARSET_ROUND_TRIP_MS = 500;
// However slow the line says it is, a silent terminal costs no more.
constexpr int CHARSET_PROBE_MAX_MS = 5000;

// How long the start-up waits for the terminal's answers on a line of bps
// (0 when the line's speed is unknown): the question's and the answers'
// bytes at that rate, and the round trip.
int charset_probe_bound_ms(uint32_t bps);

struct CharsetAnswer {
  ProbeVerdict verdict;
  SuitVerdict suits;
  std::string typed;  // the caller's own bytes that came during the wait, in order
};

// Sends the probe on a line of bps, waits at most charset_probe_bound_ms for
// the answers (and for the rest of a report under way when it ends), then
// erases the probe. Reads the line directly: it runs before the kit reads keys.
CharsetAnswer ask_terminal_charset(Connection& line, Clock& clock, uint32_t bps);
