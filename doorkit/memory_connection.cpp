/*
 * Plays scripted arrivals against a fake clock and collects what is written. wait_readable moves
 * the clock forward instead of sleeping, and read_some then hands out whatever is due, keeping its
 * place in next_ and offset_.
 */
#include "doorkit/memory_connection.h"

#include <algorithm>
#include <cstring>

void MemoryConnection::arrive_at(int64_t at_ms, const std::string& bytes) {
  script_.push_back({at_ms, bytes});
  // Stable, so arrivals with equal times keep the order they were scripted in.
  std::stable_sort(script_.begin() + static_cast<long>(next_), script_.end(),
                   [](const Arrival& a, const Arrival& b) { return a.at_ms < b.at_ms; });
  last_at_ = std::max(last_at_, at_ms);
}

void MemoryConnection::then(int64_t delay_ms, const std::string& bytes) {
  // From clock 0, then(100) and then(50) arrive at 100 and 150.
  const int64_t base = std::max(last_at_, clock_.now_ms());
  arrive_at(base + delay_ms, bytes);
}

ReadResult MemoryConnection::read_some(uint8_t* buffer, size_t capacity) {
  size_t count = 0;
  while (count < capacity && next_ < script_.size() && script_[next_].at_ms <= clock_.now_ms()) {
    const std::string& bytes = script_[next_].bytes;
    const size_t n = std::min(capacity - count, bytes.size() - offset_);
    std::memcpy(buffer + count, bytes.data() + offset_, n);
    count += n;
    offset_ += n;
    if (offset_ == bytes.size()) {
      ++next_;
      offset_ = 0;
    }
  }
  // Bytes already due go out before a hang-up is reported.
  if (count > 0) return {ReadStatus::Data, count};
  if (!carrier_) return {ReadStatus::Hangup, 0};
  return {ReadStatus::Nothing, 0};
}

bool MemoryConnection::wait_readable(int timeout_ms) {
  // True without a carrier, so that the caller goes on to read and finds the hang-up there.
  if (!carrier_) return true;
  const int64_t now = clock_.now_ms();
  if (next_ < script_.size()) {
    const int64_t at = script_[next_].at_ms;
    if (at <= now) return true;
    if (at <= now + timeout_ms) {
      clock_.advance_ms(at - now);
      return true;
    }
    clock_.advance_ms(timeout_ms);
    return false;
  }
  // The script has run out: the drop counts as something to read.
  if (hangup_when_done_) {
    carrier_ = false;
    return true;
  }
  clock_.advance_ms(timeout_ms);
  return false;
}

bool MemoryConnection::write_all(const uint8_t* data, size_t size, int /*stall_ms*/) {
  if (!carrier_) return false;
  output_.append(reinterpret_cast<const char*>(data), size);
  return true;
}
