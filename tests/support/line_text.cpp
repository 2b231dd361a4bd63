/*
 * Moves text through a Connection as raw bytes. One read brings at most 256 bytes, so longer text
 * can take several calls to read_line_text().
 */
#include "tests/support/line_text.h"

#include <cstdint>

std::string read_line_text(Connection& line) {
  uint8_t buffer[256];
  if (!line.wait_readable(2000)) return "";
  const ReadResult r = line.read_some(buffer, sizeof buffer);
  if (r.status != ReadStatus::Data) return "";
  return std::string(reinterpret_cast<const char*>(buffer), r.count);
}

bool write_line_text(Connection& line, const std::string& text, int stall_ms) {
  return line.write_all(reinterpret_cast<const uint8_t*>(text.data()), text.size(), stall_ms);
}
