#pragma once
// The line of the tests: scripted keys in, bytes out, on a fake clock.
#include <cstdint>
#include <string>
#include <vector>

#include "doorkit/clock.h"
#include "doorkit/connection.h"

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

  ReadResult read_some(uint8_t* buffer, size_t capacity) override;
  bool wait_readable(int timeout_ms) override;
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override;
  void hang_up() override { hung_up_ = true; carrier_ = false; }
  bool is_local() const override { return false; }

  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  bool was_hung_up() const { return hung_up_; }

 private:
  struct Arrival { int64_t at_ms; std::string bytes; };
  FakeClock& clock_;
  std::vector<Arrival> script_;
  size_t next_ = 0;
  size_t offset_ = 0;
  int64_t last_at_ = -1;
  std::string output_;
  bool carrier_ = true;
  bool hung_up_ = false;
  bool hangup_when_done_ = true;
};
