#pragma once
// What a caller on a slow in-memory line had on screen at a given moment:
// the bytes that had reached them by then, applied to a BBS terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "doorkit/lines/memory_connection.h"

// Row `row` (80 CP437 bytes) of the caller's screen at at_ms.
std::string caller_row_at(const MemoryConnection& line, int row, int64_t at_ms);

// One value of a screen field and the moment the caller first saw it.
struct SeenValue {
  int64_t at_ms;
  std::string text;
};
// The values a field of the caller's screen showed from from_ms to until_ms,
// looked at every step_ms, each listed when it first appeared. A value that
// lasted less than settle_ms is left out: on a slow line the field shows a
// mixture of two values while the bytes of an update trickle in.
std::vector<SeenValue> values_seen(const MemoryConnection& line, int row, int column, size_t length,
                                   int64_t from_ms, int64_t until_ms, int64_t step_ms,
                                   int64_t settle_ms);
