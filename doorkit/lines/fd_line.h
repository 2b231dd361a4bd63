#pragma once
// A caller's line on file descriptors: standard input/output, a pty, pipes,
// an inherited or connected socket. The serial line builds on it.
#include "doorkit/lines/connection.h"
#include "doorkit/lines/line_openers.h"

class FdLine : public Connection {
 public:
  explicit FdLine(const FdLineOptions& options);
  ~FdLine() override;
  FdLine(const FdLine&) = delete;
  FdLine& operator=(const FdLine&) = delete;

  ReadResult read_some(uint8_t* buffer, size_t capacity) override;
  bool wait_readable(int timeout_ms) override;
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override;
  void drain(int timeout_ms) override;
  long unsent_bytes() override;
  long long bytes_out() const override { return bytes_out_; }
  uint32_t measured_bps() const override;
  void hang_up() override;
  void restore() override;
  bool is_local() const override { return options_.local; }

 protected:
  int in_fd() const { return options_.in_fd; }
  int out_fd() const { return options_.out_fd; }
  bool closed() const { return closed_; }
  void mark_lost() { lost_ = true; }
  bool lost() const { return lost_; }

 private:
  enum class Room { Ready, NotYet, Gone };
  ssize_t write_some(const uint8_t* data, size_t size);
  Room wait_writable(int timeout_ms);
  ReadResult result_of_read(ssize_t count);
  void close_descriptors();
  // The line was full at since_ms and is again now, having taken bytes meanwhile.
  void measured_full_stretch(int64_t since_ms, size_t bytes);
  void add_measure(int64_t bytes, int64_t ms);

  FdLineOptions options_;
  bool in_socket_ = false;
  bool out_socket_ = false;
  bool out_pty_ = false;        // a pty's queue lies on the other side: it cannot be asked
  bool out_unix_ = false;       // a unix socket counts its queue in whole buffers
  bool input_waiting_ = false;  // the last wait saw input: the next read need not ask again
  bool lost_ = false;           // the line reported a hang-up
  bool closed_ = false;         // hang_up() has run
  int nodelay_before_ = -1;     // a TCP socket's TCP_NODELAY as found; -1 not set by us
  long long bytes_out_ = 0;
  // Stretches between two moments the line was full: bytes it took, time.
  int64_t full_bytes_ = 0;
  int64_t full_ms_ = 0;
  // The last count of the queue, for the rate it falls at while it stays up.
  long last_count_ = 0;
  int64_t last_count_ms_ = 0;
  long long out_at_count_ = 0;
};

// Milliseconds of CLOCK_MONOTONIC, for the lines' own waits.
int64_t line_clock_ms();
