// A line that first hands out bytes read from it ahead of the door (what the
// caller typed while the kit waited for the terminal's answers), then the rest.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/wrapping_line.h"

namespace {

class ReplayLine final : public WrappingLine {
 public:
  ReplayLine(std::unique_ptr<Connection> inner, std::string bytes)
      : WrappingLine(std::move(inner)), bytes_(std::move(bytes)) {}

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    if (offset_ == bytes_.size()) return inner().read_some(buffer, capacity);
    const size_t n = std::min(capacity, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return {ReadStatus::Data, n};
  }
  bool wait_readable(int timeout_ms) override {
    return offset_ < bytes_.size() || inner().wait_readable(timeout_ms);
  }

 private:
  std::string bytes_;
  size_t offset_ = 0;
};

}  // namespace

std::unique_ptr<Connection> make_replay_line(std::unique_ptr<Connection> inner, std::string bytes) {
  if (!inner) return nullptr;
  if (bytes.empty()) return inner;
  return std::make_unique<ReplayLine>(std::move(inner), std::move(bytes));
}
