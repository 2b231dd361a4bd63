// The probe's report scanner on arbitrary bytes, cut into reads at arbitrary
// points: the cuts change nothing, kept bytes keep the input's order and
// with the reports' bytes never add up to more than came in, and the verdict
// and the clean-up follow from the reports alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/lines/charset_probe.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Scan {
  ProbeReplyScanner scanner;
  std::string kept;
};

void scan_whole(const uint8_t* data, size_t size, Scan& out) {
  out.scanner.feed(data, size, out.kept);
  out.scanner.finish(out.kept);
}

void scan_in_pieces(const uint8_t* data, size_t size, uint32_t seed, Scan& out) {
  size_t done = 0;
  while (done < size) {
    seed = seed * 1103515245u + 12345u;
    size_t piece = 1 + (seed >> 16) % 9;
    if (piece > size - done) piece = size - done;
    out.scanner.feed(data + done, piece, out.kept);
    done += piece;
  }
  out.scanner.finish(out.kept);
}

// Every kept byte came from the input, in the input's order.
bool is_subsequence(const std::string& kept, const uint8_t* data, size_t size) {
  size_t at = 0;
  for (size_t i = 0; i < size && at < kept.size(); ++i)
    if (uint8_t(kept[at]) == data[i]) ++at;
  return at == kept.size();
}

size_t report_length(const CursorReport& r) {
  return 4 + std::to_string(r.row).size() + std::to_string(r.column).size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scan whole, pieces;
  scan_whole(data, size, whole);
  uint32_t seed = size > 0 ? data[0] : 0;
  scan_in_pieces(data, size, seed, pieces);
  require(whole.kept == pieces.kept);
  require(whole.scanner.count() == pieces.scanner.count());
  require(whole.scanner.count() <= PROBE_REPORTS);
  size_t reported = 0;
  for (int i = 0; i < whole.scanner.count(); ++i) {
    const CursorReport& a = whole.scanner.report(i);
    const CursorReport& b = pieces.scanner.report(i);
    require(a.row == b.row && a.column == b.column);
    // A leading zero is read as a number, so a report is at most as long as its bytes.
    reported += report_length(a);
  }
  require(whole.kept.size() + reported <= size);
  require(is_subsequence(whole.kept, data, size));
  const ProbeVerdict verdict = judge_probe(whole.scanner);
  require(verdict == judge_probe(pieces.scanner));
  require(judge_suits(whole.scanner) == judge_suits(pieces.scanner));
  const std::string cleanup = probe_cleanup_bytes(whole.scanner, verdict);
  require(!cleanup.empty() && cleanup.size() < 64);
  return 0;
}
