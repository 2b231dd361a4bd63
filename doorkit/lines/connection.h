#pragma once
// The line to the caller. Every way a caller can be connected (the local
// terminal, standard input/output, a socket, a serial port, the in-memory
// line of the tests) is one of these; the kit only reads and writes bytes.
#include <cstddef>
#include <cstdint>

enum class ReadStatus {
  Data,     // bytes were read (count > 0)
  Nothing,  // no byte available now
  Hangup,   // carrier lost: end of input, EIO, reset socket, DCD dropped
};

struct ReadResult {
  ReadStatus status;
  size_t count;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Reads what is available without blocking.
  virtual ReadResult read_some(uint8_t* buffer, size_t capacity) = 0;
  // Sleeps in the kernel until input (or a hang-up) is there or timeout_ms
  // passes; returns true when read_some has something to report. A timeout
  // of 0 only checks.
  virtual bool wait_readable(int timeout_ms) = 0;
  // Writes every byte, waiting while the line is full. Gives up and returns
  // false on a hang-up, or when nothing could be written for stall_ms.
  virtual bool write_all(const uint8_t* data, size_t size, int stall_ms) = 0;
  // Waits up to timeout_ms for written bytes to leave (serial lines).
  virtual void drain(int /*timeout_ms*/) {}
  // What of the written bytes is still in the line's queue, not yet gone
  // towards the caller: a socket's unsent count, a tty's output queue (a
  // count that only falls as the caller takes bytes, 0 once all are gone);
  // -1 when the line cannot tell (pipes, ptys).
  virtual long unsent_bytes() { return -1; }
  // Bytes put on the line so far, as they went out (a UTF-8 or telnet line
  // sends more than the door wrote); -1 when the line does not count them.
  virtual long long bytes_out() const { return -1; }
  // The rate, in bits a second, at which the line was seen to take bytes
  // while it was full, that is as fast as the caller's end takes them; 0
  // before that was ever seen.
  virtual uint32_t measured_bps() const { return 0; }
  // Ends the call: closes what the door owns, drops DTR on a serial line.
  virtual void hang_up() {}
  // Puts terminals back the way they were found. Safe to call twice.
  virtual void restore() {}
  // True for the sysop's own terminal (local mode).
  virtual bool is_local() const { return false; }
};
