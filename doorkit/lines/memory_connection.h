#pragma once
// The line of the tests: scripted keys in, bytes out, on a fake clock.
#include <cstdint>
#include <string>
#include <vector>

#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"

class MemoryConnection final : public Connection {
 public:
  explicit MemoryConnection(FakeClock& clock) : clock_(clock) {}
  // Bytes that arrive once the clock reaches at_ms (absolute).
  void arrive_at(int64_t at_ms, const std::string& bytes);
  // Bytes that arrive delay_ms after the previous scripted arrival (or now).
  void then(int64_t delay_ms, const std::string& bytes);
  // Carrier drops when the script is used up and the door waits again (default on).
  void set_hangup_when_done(bool on) { hangup_when_done_ = on; }
  void hang_up_now() { carrier_ = false; }
  // The carrier drops once the clock reaches at_ms, whatever the door is doing.
  void hang_up_at(int64_t at_ms) { hangup_at_ = at_ms; }

  // A slow line on the fake clock, as a modem caller has: the door's bytes
  // leave at bytes_per_second through a queue of at most capacity bytes (the
  // buffers of a modem bridge); write_all waits on the clock while it is full.
  // Without this the line takes everything at once.
  void set_slow_line(int bytes_per_second, size_t capacity);
  // Whether unsent_bytes tells the queue (a socket, a serial port) or
  // cannot (a pty); on by default.
  void set_queue_counted(bool on) { queue_counted_ = on; }
  // From at_ms on the caller reads nothing more: the queue stops draining.
  void stop_reading_at(int64_t at_ms) { stop_reading_at_ = at_ms; }
  // Bytes the caller had received by at_ms (a prefix of output()).
  size_t delivered_by(int64_t at_ms) const;
  // When the caller had received all of the first occurrence of text at or
  // after byte from of output(); -1 when it never arrives.
  int64_t arrival_ms(const std::string& text, size_t from = 0) const;

  ReadResult read_some(uint8_t* buffer, size_t capacity) override;
  bool wait_readable(int timeout_ms) override;
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override;
  long unsent_bytes() override;
  void hang_up() override {
    hung_up_ = true;
    carrier_ = false;
  }
  bool is_local() const override { return false; }

  const std::string& output() const { return output_; }
  void clear_output() {
    output_.clear();
    delivered_us_.clear();
  }
  bool was_hung_up() const { return hung_up_; }

 private:
  struct Arrival {
    int64_t at_ms;
    std::string bytes;
  };
  bool carrier_at_now();
  bool wait_for_room(int stall_ms);
  FakeClock& clock_;
  std::vector<Arrival> script_;
  size_t next_ = 0;
  size_t offset_ = 0;
  int64_t last_at_ = -1;
  std::string output_;
  bool carrier_ = true;
  bool hung_up_ = false;
  bool hangup_when_done_ = true;
  int64_t hangup_at_ = -1;
  int bytes_per_second_ = 0;  // 0: an instant line
  size_t capacity_ = 0;
  int64_t stop_reading_at_ = -1;
  bool queue_counted_ = true;
  // When each byte of output_ reaches the caller, in microseconds of the
  // clock; NEVER for bytes the caller will not read.
  std::vector<int64_t> delivered_us_;
  int64_t last_taken_us_ = 0;  // when the line last took a byte
};
