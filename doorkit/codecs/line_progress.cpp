// The queue between the door and the caller, as the kit follows it.
#include "doorkit/codecs/line_progress.h"

namespace {

// A measured rate is believed only this far below the drop file's: a
// buffer's refills make the measure rough.
constexpr uint32_t MEASURED_SHARE_PERCENT = 80;
// Below this nothing real runs: a measure so low comes from a stopped reader.
constexpr uint32_t SLOWEST_BPS = 110;

}  // namespace

int64_t transfer_ms(uint32_t bps, long bytes) {
  if (bps == 0 || bytes <= 0) return 0;
  return (int64_t(bytes) * 10000 + bps - 1) / bps;
}

uint32_t effective_bps(uint32_t claimed_bps, uint32_t measured_bps) {
  if (measured_bps < SLOWEST_BPS) return claimed_bps;
  if (claimed_bps == 0) return measured_bps;
  if (uint64_t(measured_bps) * 100 < uint64_t(claimed_bps) * MEASURED_SHARE_PERCENT)
    return measured_bps;
  return claimed_bps;
}

void progress_written(LineProgress& progress, long bytes, int64_t now_ms, uint32_t bps) {
  const int64_t start = progress.model_clear_ms > now_ms ? progress.model_clear_ms : now_ms;
  progress.model_clear_ms = start + transfer_ms(bps, bytes);
  const uint32_t modem = bps > 0 && bps < MODEM_BPS ? bps : MODEM_BPS;
  const int64_t modem_start = progress.modem_clear_ms > now_ms ? progress.modem_clear_ms : now_ms;
  progress.modem_clear_ms = modem_start + transfer_ms(modem, bytes);
  if (progress.modem_clear_ms < progress.model_clear_ms)
    progress.modem_clear_ms = progress.model_clear_ms;
  progress.bps = bps;
  progress.since_empty += bytes;
  progress.written_since_look = true;
  progress.moved_ms = now_ms;
  if (progress.model_clear_ms > now_ms) progress.busy = true;
}

long progress_in_flight(const LineProgress& progress, int64_t now_ms) {
  if (progress.bps == 0 || progress.model_clear_ms <= now_ms) return 0;
  return long(((progress.model_clear_ms - now_ms) * int64_t(progress.bps) + 9999) / 10000);
}

bool progress_look(LineProgress& progress, long unsent, int64_t now_ms, uint32_t bps) {
  // A rate learnt since the last write reshapes what the model still holds.
  if (bps != progress.bps && progress.model_clear_ms > now_ms && bps > 0) {
    const long left = progress_in_flight(progress, now_ms);
    progress.model_clear_ms = now_ms + transfer_ms(bps, left);
  }
  progress.bps = bps;
  const bool counted = unsent >= 0;
  const long queued = counted ? unsent : progress_in_flight(progress, now_ms);
  // After a write the count has a new base (and a socket may count buffer
  // memory rather than bytes): only an empty queue then tells of progress.
  const bool comparable = !progress.written_since_look && counted == progress.counted;
  const bool moved =
      (comparable && queued < progress.queued) || (queued == 0 && progress.queued > 0);
  progress.queued = queued;
  progress.counted = counted;
  progress.busy = queued > 0 || progress.model_clear_ms > now_ms;
  progress.written_since_look = false;
  progress.look_ms = now_ms;
  if (moved) progress.moved_ms = now_ms;
  if (!progress.busy) progress.since_empty = 0;
  return moved;
}

bool progress_stalled(const LineProgress& progress, int64_t now_ms, int64_t stall_ms) {
  if (!progress.counted || progress.queued <= 0) return false;
  const int64_t from =
      progress.model_clear_ms > progress.moved_ms ? progress.model_clear_ms : progress.moved_ms;
  return now_ms - from >= stall_ms;
}
