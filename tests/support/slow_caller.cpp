/*
 * Replays the bytes a slow line had delivered by a given time into a terminal and reads the
 * caller's screen from it.
 */
#include "tests/support/slow_caller.h"

#include "tests/support/bbs_terminal.h"

std::string caller_row_at(const MemoryConnection& line, int row, int64_t at_ms) {
  BbsTerminal terminal;
  terminal.feed(std::string_view(line.output()).substr(0, line.delivered_by(at_ms)));
  return terminal.row_text(row);
}

std::vector<SeenValue> values_seen(const MemoryConnection& line, int row, int column, size_t length,
                                   int64_t from_ms, int64_t until_ms, int64_t step_ms,
                                   int64_t settle_ms) {
  std::vector<SeenValue> seen;
  BbsTerminal terminal;
  size_t fed = 0;
  SeenValue showing{from_ms, ""};
  const auto settle = [&](int64_t now) {
    const bool lasted = now - showing.at_ms >= settle_ms;
    // A value that returns after an unsettled mixture is not listed twice.
    if (lasted && (seen.empty() || seen.back().text != showing.text)) seen.push_back(showing);
  };
  // step_ms must be above zero, or t never advances.
  for (int64_t t = from_ms; t <= until_ms; t += step_ms) {
    const size_t due = line.delivered_by(t);
    terminal.feed(std::string_view(line.output()).substr(fed, due - fed));
    fed = due;
    const std::string text = terminal.row_text(row).substr(size_t(column - 1), length);
    // The first look sets the starting value, so it is no change.
    if (t == from_ms) showing.text = text;
    if (text == showing.text) continue;
    settle(t);
    showing = {t, text};
  }
  // The added settle_ms lets the last value count however briefly it stood.
  settle(until_ms + settle_ms);
  return seen;
}
