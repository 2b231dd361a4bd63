/*
 * Sends the charset probe and gathers input under one deadline until the scanner has counted two
 * answers, time runs out or the line hangs up. The verdict is then judged from the scanner, and
 * the cleanup bytes are written whichever way the wait ended.
 */
#include "doorkit/charset_probe.h"

CharsetAnswer ask_terminal_charset(Connection& line, Clock& clock, int bound_ms) {
  CharsetAnswer answer{ProbeVerdict::NoAnswer, {}};
  const std::string_view probe = charset_probe_bytes();
  if (!line.write_all(reinterpret_cast<const uint8_t*>(probe.data()), probe.size(), bound_ms))
    return answer;
  const int64_t deadline = clock.now_ms() + bound_ms;
  ProbeReplyScanner scanner;
  uint8_t buffer[256];
  while (scanner.count() < 2) {
    // Worked out again on each pass, so keys typed meanwhile cannot stretch the wait.
    const int64_t left = deadline - clock.now_ms();
    if (left <= 0) break;
    if (!line.wait_readable(int(left))) continue;
    const ReadResult r = line.read_some(buffer, sizeof buffer);
    // A hang-up is left for the kit's first look at the line to find.
    if (r.status == ReadStatus::Hangup) break;
    if (r.status == ReadStatus::Data) scanner.feed(buffer, r.count, answer.typed);
  }
  scanner.finish(answer.typed);
  answer.verdict = judge_probe(scanner);
  const std::string cleanup = probe_cleanup_bytes(scanner, answer.verdict);
  line.write_all(reinterpret_cast<const uint8_t*>(cleanup.data()), cleanup.size(), bound_ms);
  return answer;
}
