#pragma once
// What the kit knows of the bytes on their way to the caller: whether the
// line's queue has drained, and when bytes last left it. A line that cannot
// tell (a pty, a pipe) is estimated as draining at the caller's speed.
#include <cstdint>

struct LineProgress {
  long queued = 0;       // at the last look: the line's count, or the estimate
  bool counted = false;  // queued came from the line itself, not the estimate
  bool busy = false;     // bytes were still queued at the last look
  bool written_since_look = false;
  int64_t look_ms = 0;   // the last look
  int64_t moved_ms = 0;  // the last write, or the last look that saw bytes leave
  long since_empty = 0;  // bytes written since the queue was last seen empty
  long estimate = 0;     // bytes the estimate holds at estimate_ms
  int64_t estimate_ms = 0;
};

// Milliseconds `bytes` take on the line at bps bits a second (ten bits a byte).
int64_t transfer_ms(uint32_t bps, long bytes);
// The door has handed `bytes` to the line.
void progress_written(LineProgress& progress, long bytes, int64_t now_ms, uint32_t bps);
// One look: unsent as the line reports it (-1 when it cannot tell). True
// when bytes have left the queue since the previous look.
bool progress_look(LineProgress& progress, long unsent, int64_t now_ms, uint32_t bps);
// Whether bytes the line itself counts have sat in its queue without one
// leaving for stall_ms: nobody reads at the other end.
bool progress_stalled(const LineProgress& progress, int64_t now_ms, int64_t stall_ms);
