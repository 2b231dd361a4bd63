/*
 * Plays a caller's line on a fake clock: its waits move the clock forward instead of sleeping.
 * Scripted arrivals feed the reads, while each byte written gets a computed delivery time, from
 * which the queue length, the waits for room and the arrival queries follow. output_ and
 * delivered_us_ run in step, one entry per byte, so they must grow and be cleared together.
 */
#include "doorkit/lines/memory_connection.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t NEVER = std::numeric_limits<int64_t>::max();

// Rounds up, so the byte is there by the millisecond given: 1001 us gives 2 ms.
int64_t ms_of_us(int64_t us) { return us == NEVER ? -1 : (us + 999) / 1000; }

}  // namespace

void MemoryConnection::set_slow_line(int bytes_per_second, size_t capacity) {
  bytes_per_second_ = bytes_per_second;
  capacity_ = capacity;
}

bool MemoryConnection::carrier_at_now() {
  if (hangup_at_ >= 0 && clock_.now_ms() >= hangup_at_) carrier_ = false;
  return carrier_;
}

size_t MemoryConnection::delivered_by(int64_t at_ms) const {
  // Delivery times never decrease and NEVER sorts last, which this search relies on. A byte due
  // exactly at at_ms counts as delivered.
  const auto end = std::upper_bound(delivered_us_.begin(), delivered_us_.end(), at_ms * 1000);
  return size_t(end - delivered_us_.begin());
}

int64_t MemoryConnection::arrival_ms(const std::string& text, size_t from) const {
  const size_t at = output_.find(text, from);
  if (at == std::string::npos || text.empty()) return -1;
  return ms_of_us(delivered_us_[at + text.size() - 1]);
}

long MemoryConnection::unsent_bytes() {
  if (!carrier_at_now() || !queue_counted_) return -1;
  return long(delivered_us_.size() - delivered_by(clock_.now_ms()));
}

// Waits on the clock until the queue has room for one more byte. False when
// the carrier drops meanwhile, or when no byte leaves for stall_ms.
bool MemoryConnection::wait_for_room(int stall_ms) {
  if (capacity_ == 0 || output_.size() < capacity_) return true;
  // Room comes when this byte leaves: with 10 bytes written and a capacity of 4 it is byte 6,
  // after which only 7, 8 and 9 are queued.
  const int64_t room_us = delivered_us_[output_.size() - capacity_];
  const int64_t now_us = clock_.now_ms() * 1000;
  if (room_us <= now_us) return true;
  // The line's last progress: a byte it took, or the last one that left.
  const size_t gone = delivered_by(clock_.now_ms());
  const int64_t left_us = gone > 0 ? delivered_us_[gone - 1] : 0;
  const int64_t stall_us =
      stall_ms < 0 ? NEVER : std::max(last_taken_us_, left_us) + int64_t(stall_ms) * 1000;
  const int64_t hangup_us = hangup_at_ >= 0 ? hangup_at_ * 1000 : NEVER;
  const int64_t until_us = std::min({room_us, stall_us, hangup_us});
  // Nothing would ever end this wait, so it fails at once and leaves the clock alone.
  if (until_us == NEVER) return false;
  clock_.advance_ms(ms_of_us(until_us) - clock_.now_ms());
  if (!carrier_at_now()) return false;
  return until_us == room_us;
}

void MemoryConnection::arrive_at(int64_t at_ms, const std::string& bytes) {
  script_.push_back({at_ms, bytes});
  // Entries before next_ are already read and stay put. The stable sort keeps bytes due at the
  // same moment in the order they were added.
  std::stable_sort(script_.begin() + static_cast<long>(next_), script_.end(),
                   [](const Arrival& a, const Arrival& b) { return a.at_ms < b.at_ms; });
  last_at_ = std::max(last_at_, at_ms);
}

void MemoryConnection::then(int64_t delay_ms, const std::string& bytes) {
  const int64_t base = std::max(last_at_, clock_.now_ms());
  arrive_at(base + delay_ms, bytes);
}

ReadResult MemoryConnection::read_some(uint8_t* buffer, size_t capacity) {
  carrier_at_now();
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
  // Bytes already due are handed over even after the carrier has dropped; the hang-up shows once
  // none are left.
  if (count > 0) return {ReadStatus::Data, count};
  if (!carrier_) return {ReadStatus::Hangup, 0};
  return {ReadStatus::Nothing, 0};
}

bool MemoryConnection::wait_readable(int timeout_ms) {
  if (!carrier_at_now()) return true;
  const int64_t now = clock_.now_ms();
  // The hang-up comes first only if it is earlier than the next arrival; on a tie the bytes win.
  // True is returned so that the next read reports the hang-up.
  if (hangup_at_ >= 0 && hangup_at_ <= now + timeout_ms &&
      (next_ >= script_.size() || script_[next_].at_ms > hangup_at_)) {
    clock_.advance_ms(hangup_at_ - now);
    carrier_ = false;
    return true;
  }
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
  if (hangup_when_done_) {
    carrier_ = false;
    return true;
  }
  clock_.advance_ms(timeout_ms);
  return false;
}

bool MemoryConnection::write_all(const uint8_t* data, size_t size, int stall_ms) {
  if (!carrier_at_now()) return false;
  const int64_t per_byte_us = bytes_per_second_ > 0 ? 1000000 / bytes_per_second_ : 0;
  const int64_t stop_us = stop_reading_at_ >= 0 ? stop_reading_at_ * 1000 : NEVER;
  for (size_t i = 0; i < size; ++i) {
    if (!wait_for_room(stall_ms)) return false;
    const int64_t now_us = clock_.now_ms() * 1000;
    const int64_t previous_us = delivered_us_.empty() ? now_us : delivered_us_.back();
    // A byte starts when the one before it has left, or now on an idle line: at 100 bytes a
    // second, two bytes written at 0 arrive at 10 and 20 ms.
    int64_t at_us = previous_us == NEVER ? NEVER : std::max(now_us, previous_us) + per_byte_us;
    // Once one byte is NEVER, every later one is too, which keeps the list sorted.
    if (at_us != NEVER && at_us > stop_us) at_us = NEVER;
    output_.push_back(char(data[i]));
    delivered_us_.push_back(at_us);
    last_taken_us_ = now_us;
  }
  return true;
}
