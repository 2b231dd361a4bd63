// A line that carries raw telnet (WWIV in binary mode, a socket the door
// owns): the filter between the caller's bytes and the door.
#include <memory>

#include "doorkit/connections.h"
#include "doorkit/telnet_filter.h"
#include "doorkit/wrapping_line.h"

namespace {

constexpr size_t ESCAPE_CHUNK = 512;

class TelnetLine final : public WrappingLine {
 public:
  explicit TelnetLine(std::unique_ptr<Connection> inner) : WrappingLine(std::move(inner)) {}

  // A read that brought only telnet commands has nothing for the door.
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    ReadResult r = inner().read_some(buffer, capacity);
    if (r.status != ReadStatus::Data) return r;
    r.count = telnet_filter_input(state_, buffer, r.count, buffer);
    if (r.count == 0) r.status = ReadStatus::Nothing;
    return r;
  }

  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    uint8_t escaped[2 * ESCAPE_CHUNK];
    for (size_t done = 0; done < size;) {
      const size_t part = size - done < ESCAPE_CHUNK ? size - done : ESCAPE_CHUNK;
      const size_t length = telnet_escape_output(data + done, part, escaped);
      if (!inner().write_all(escaped, length, stall_ms)) return false;
      done += part;
    }
    return true;
  }

 private:
  TelnetFilterState state_;
};

}  // namespace

std::unique_ptr<Connection> make_telnet_line(std::unique_ptr<Connection> inner) {
  if (!inner) return nullptr;
  return std::make_unique<TelnetLine>(std::move(inner));
}
