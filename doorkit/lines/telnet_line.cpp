// A line that carries raw telnet (WWIV in binary mode, a socket the door
// owns): the filter between the caller's bytes and the door.
#include <memory>
#include <string>

#include "doorkit/codecs/line_progress.h"
#include "doorkit/codecs/telnet_filter.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/wrapping_line.h"

namespace {

constexpr size_t ESCAPE_CHUNK = 512;
// The client's four answers are twelve bytes, as are the door's asks.
constexpr long NEGOTIATION_BYTES = 24;
// What the answers may take beyond their bytes: a modem's round trip, a
// client that answers late. A client that never answers costs no more.
constexpr int NEGOTIATION_ROUND_TRIP_MS = 500;
constexpr int NEGOTIATION_MAX_MS = 2000;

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

  bool answered() const { return telnet_negotiation_answered(state_); }
  // Telnet commands of the door's own: below the filter, their IACs not doubled.
  bool write_commands(const uint8_t* data, size_t size, int stall_ms) {
    return inner().write_all(data, size, stall_ms);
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

int telnet_negotiation_bound_ms(uint32_t bps) {
  const int64_t ms = NEGOTIATION_ROUND_TRIP_MS + transfer_ms(bps, NEGOTIATION_BYTES);
  return ms > NEGOTIATION_MAX_MS ? NEGOTIATION_MAX_MS : int(ms);
}

std::unique_ptr<Connection> open_telnet_session(std::unique_ptr<Connection> inner, Clock& clock,
                                                uint32_t bps) {
  if (!inner) return nullptr;
  auto telnet = std::make_unique<TelnetLine>(std::move(inner));
  const int bound_ms = telnet_negotiation_bound_ms(bps);
  size_t size = 0;
  const uint8_t* asks = telnet_door_negotiation(size);
  std::string typed;
  if (telnet->write_commands(asks, size, bound_ms)) {
    const int64_t deadline = clock.now_ms() + bound_ms;
    uint8_t buffer[256];
    while (!telnet->answered()) {
      const int64_t left = deadline - clock.now_ms();
      if (left <= 0) break;
      if (!telnet->wait_readable(int(left))) continue;
      const ReadResult r = telnet->read_some(buffer, sizeof buffer);
      // A hang-up is left for the kit's first look at the line to find.
      if (r.status == ReadStatus::Hangup) break;
      if (r.status == ReadStatus::Data) typed.append(reinterpret_cast<char*>(buffer), r.count);
    }
  }
  return make_replay_line(std::move(telnet), std::move(typed));
}
