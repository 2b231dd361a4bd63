// The queue between the door and the caller, as the kit follows it.
#include "doorkit/line_progress.h"

namespace {

long estimate_at(const LineProgress& progress, int64_t now_ms, uint32_t bps) {
  if (bps == 0) return 0;
  const int64_t gone = (now_ms - progress.estimate_ms) * int64_t(bps) / 10000;
  const int64_t left = int64_t(progress.estimate) - gone;
  return left > 0 ? long(left) : 0;
}

}  // namespace

int64_t transfer_ms(uint32_t bps, long bytes) {
  if (bps == 0 || bytes <= 0) return 0;
  return (int64_t(bytes) * 10000 + bps - 1) / bps;
}

void progress_written(LineProgress& progress, long bytes, int64_t now_ms, uint32_t bps) {
  progress.estimate = estimate_at(progress, now_ms, bps) + bytes;
  progress.estimate_ms = now_ms;
  progress.since_empty += bytes;
  progress.written_since_look = true;
  progress.moved_ms = now_ms;
}

bool progress_look(LineProgress& progress, long unsent, int64_t now_ms, uint32_t bps) {
  const bool counted = unsent >= 0;
  const long queued = counted ? unsent : estimate_at(progress, now_ms, bps);
  // After a write the count has a new base (and a socket may count buffer
  // memory rather than bytes): only an empty queue then tells of progress.
  const bool comparable = !progress.written_since_look && counted == progress.counted;
  const bool moved = (comparable && queued < progress.queued) || (queued == 0 && progress.busy);
  progress.queued = queued;
  progress.counted = counted;
  progress.busy = queued > 0;
  progress.written_since_look = false;
  progress.look_ms = now_ms;
  if (moved) progress.moved_ms = now_ms;
  if (queued == 0) progress.since_empty = 0;
  return moved;
}

bool progress_stalled(const LineProgress& progress, int64_t now_ms, int64_t stall_ms) {
  return progress.busy && progress.counted && now_ms - progress.moved_ms >= stall_ms;
}
