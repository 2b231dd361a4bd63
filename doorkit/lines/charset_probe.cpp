#include "doorkit/lines/charset_probe.h"

#include "doorkit/codecs/line_progress.h"

namespace {

// A report cut off by the bound gets the time its longest rest takes to
// cross the line: were it handed on half-way, its digits could be read as keys.
int report_rest_ms(uint32_t bps) { return 20 + int(transfer_ms(bps, PROBE_ANSWER_BYTES)); }

}  // namespace

int charset_probe_bound_ms(uint32_t bps) {
  const int64_t bytes = int64_t(charset_probe_bytes().size()) + PROBE_ANSWER_BYTES;
  const int64_t ms = CHARSET_ROUND_TRIP_MS + transfer_ms(bps, long(bytes));
  return ms > CHARSET_PROBE_MAX_MS ? CHARSET_PROBE_MAX_MS : int(ms);
}

CharsetAnswer ask_terminal_charset(Connection& line, Clock& clock, uint32_t bps) {
  const int bound_ms = charset_probe_bound_ms(bps);
  CharsetAnswer answer{ProbeVerdict::NoAnswer, SuitVerdict::Unknown, {}};
  const std::string_view probe = charset_probe_bytes();
  if (!line.write_all(reinterpret_cast<const uint8_t*>(probe.data()), probe.size(), bound_ms))
    return answer;
  const int64_t deadline = clock.now_ms() + bound_ms;
  const int64_t last = deadline + report_rest_ms(bps);
  ProbeReplyScanner scanner;
  uint8_t buffer[256];
  while (scanner.count() < PROBE_REPORTS) {
    const int64_t now = clock.now_ms();
    const int64_t left = (scanner.in_report() ? last : deadline) - now;
    if (left <= 0) break;
    if (!line.wait_readable(int(left))) continue;
    const ReadResult r = line.read_some(buffer, sizeof buffer);
    // A hang-up is left for the kit's first look at the line to find.
    if (r.status == ReadStatus::Hangup) break;
    if (r.status == ReadStatus::Data) scanner.feed(buffer, r.count, answer.typed);
  }
  scanner.finish(answer.typed);
  answer.verdict = judge_probe(scanner);
  answer.suits = judge_suits(scanner);
  const std::string cleanup = probe_cleanup_bytes(scanner, answer.verdict);
  line.write_all(reinterpret_cast<const uint8_t*>(cleanup.data()), cleanup.size(), bound_ms);
  return answer;
}
