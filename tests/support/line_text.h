#pragma once
// Text through a caller's line in tests of the real lines (descriptors,
// sockets, serial ports).
#include <string>

#include "doorkit/lines/connection.h"

// What one read brings once the line turns readable within 2 s; empty when
// nothing came or the line reports no data (a hang-up).
std::string read_line_text(Connection& line);

// Writes all of text; false as write_all reports it.
bool write_line_text(Connection& line, const std::string& text, int stall_ms = 1000);
