#pragma once
// What the kit knows of the bytes on their way to the caller: the queue the
// line itself counts (a socket's unsent bytes, a tty's output queue), and a
// model of the caller's end, where the bytes cross the line no faster than
// its rate. A screen has arrived once both are empty: a socket's count
// drains as soon as the far side's buffer has the bytes, long before a modem
// has passed them on, and a pty cannot be asked at all.
#include <cstdint>

struct LineProgress {
  long queued = 0;       // at the last look: the line's own count, or the model's
  bool counted = false;  // queued came from the line itself
  bool busy = false;     // the count or the model still held bytes at the last look
  bool written_since_look = false;
  int64_t look_ms = 0;   // the last look
  int64_t moved_ms = 0;  // the last write, or the last look that saw bytes leave
  long since_empty = 0;  // bytes written since everything was last seen arrived
  // When the last byte written will have crossed the line at its rate.
  int64_t model_clear_ms = 0;
  // The same at no more than a modem's rate: what idle time allows for on a
  // line that cannot show its queue, as a host may give its DTE rate for a
  // slower modem.
  int64_t modem_clear_ms = 0;
  uint32_t bps = 0;  // the rate the model ran at at the last write or look
};

// The rate a caller may really have behind a faster rate the line gives.
constexpr uint32_t MODEM_BPS = 2400;

// Milliseconds `bytes` take on the line at bps bits a second (ten bits a byte).
int64_t transfer_ms(uint32_t bps, long bytes);
// The rate the line is taken to run at: the drop file's, or the rate the line
// was seen to move while it was full when that is clearly slower (a host that
// gives its DTE rate for a slower modem).
uint32_t effective_bps(uint32_t claimed_bps, uint32_t measured_bps);
// The door has handed `bytes` to the line.
void progress_written(LineProgress& progress, long bytes, int64_t now_ms, uint32_t bps);
// Bytes the model still holds at now_ms.
long progress_in_flight(const LineProgress& progress, int64_t now_ms);
// One look: unsent as the line reports it (-1 when it cannot tell). True
// when bytes have left the line's own queue since the previous look.
bool progress_look(LineProgress& progress, long unsent, int64_t now_ms, uint32_t bps);
// Whether bytes the line itself counts have sat in its queue without one
// leaving for stall_ms beyond the time the model gives them to cross: nobody
// reads at the other end. A caller reading at the line's rate may leave a
// socket's count standing for minutes while the far side's buffer drains.
bool progress_stalled(const LineProgress& progress, int64_t now_ms, int64_t stall_ms);
