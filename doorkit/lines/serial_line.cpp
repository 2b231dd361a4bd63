// A caller on a serial port: a modem on /dev/ttyS0, /dev/ttyUSB0 and the
// like. The port runs raw at the given rate; the carrier is the modem's DCD.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "doorkit/lines/fd_line.h"
#include "doorkit/lines/terminal_mode.h"

namespace {

constexpr int HANG_UP_DRAIN_MS = 10000;
constexpr int CARRIER_DROP_WAIT_MS = 5000;
constexpr int MODEM_POLL_MS = 50;
// Not every driver turns a lost carrier into a hang-up the poll sees, so a
// long wait looks at DCD this often.
constexpr int CARRIER_CHECK_MS = 500;

struct Speed {
  unsigned long bps;
  speed_t code;
};

const Speed kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// A rate half-way between two goes up: the port must keep up with the line.
speed_t nearest_speed(unsigned long bps) {
  const Speed* best = &kSpeeds[0];
  for (const Speed& s : kSpeeds) {
    const unsigned long gap = s.bps > bps ? s.bps - bps : bps - s.bps;
    const unsigned long best_gap = best->bps > bps ? best->bps - bps : bps - best->bps;
    if (gap <= best_gap) best = &s;
  }
  return best->code;
}

// Raw 8-bit, the receiver on, DCD not ignored (a lost carrier hangs the
// tty up), and DTR kept up when the port closes: the BBS keeps the call
// after the door ends. Flow control stays as the BBS set it.
bool configure_port(int fd, unsigned long bps, std::string& error) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    error = std::strerror(errno);
    return false;
  }
  cfmakeraw(&settings);
  settings.c_cflag |= CREAD;
  settings.c_cflag &= ~(CLOCAL | HUPCL);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (bps != 0) {
    cfsetispeed(&settings, nearest_speed(bps));
    cfsetospeed(&settings, nearest_speed(bps));
  }
  if (tcsetattr(fd, TCSANOW, &settings) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

class SerialLine final : public FdLine {
 public:
  explicit SerialLine(const FdLineOptions& options) : FdLine(options) { carrier_gone(); }

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    if (!closed() && carrier_gone()) mark_lost();
    return FdLine::read_some(buffer, capacity);
  }

  bool wait_readable(int timeout_ms) override {
    const int64_t until = timeout_ms < 0 ? -1 : line_clock_ms() + timeout_ms;
    for (;;) {
      int slice = CARRIER_CHECK_MS;
      if (until >= 0) {
        const int64_t left = until - line_clock_ms();
        if (left < slice) slice = left < 0 ? 0 : int(left);
      }
      if (FdLine::wait_readable(slice)) return true;
      if (!closed() && carrier_gone()) return true;
      if (pending_door_signal() != 0 || (until >= 0 && line_clock_ms() >= until)) return false;
    }
  }

  // Drain, drop DTR, give the modem time to let the carrier go, raise DTR
  // again so it can answer the next call.
  void hang_up() override {
    if (closed()) return;
    FdLine::drain(HANG_UP_DRAIN_MS);
    set_dtr(false);
    const int64_t until = line_clock_ms() + CARRIER_DROP_WAIT_MS;
    while (carrier_seen_ && !carrier_gone() && line_clock_ms() < until) {
      poll(nullptr, 0, MODEM_POLL_MS);
    }
    set_dtr(true);
    FdLine::hang_up();
  }

 private:
  // The carrier counts as lost only once it has been seen: a port whose
  // cable has no DCD, or a pty, which has no modem lines at all, never
  // loses it this way (end of input still ends the call).
  bool carrier_gone() {
    int lines = 0;
    if (ioctl(in_fd(), TIOCMGET, &lines) != 0) return false;
    if (lines & TIOCM_CAR) {
      carrier_seen_ = true;
      return false;
    }
    return carrier_seen_;
  }

  void set_dtr(bool on) {
    int bits = TIOCM_DTR;
    ioctl(in_fd(), on ? TIOCMBIS : TIOCMBIC, &bits);
  }

  bool carrier_seen_ = false;
};

}  // namespace

std::unique_ptr<Connection> open_serial_line(const std::string& device, unsigned long bps,
                                             std::string& error) {
  // O_NONBLOCK: the open must not wait for a carrier. The descriptor is the
  // door's own, so it stays non-blocking.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (!isatty(fd)) {
    error = "not a serial port";
    close(fd);
    return nullptr;
  }
  if (!terminal_save(fd) || !configure_port(fd, bps, error)) {
    if (error.empty()) error = std::strerror(errno);
    terminal_restore(fd);
    close(fd);
    return nullptr;
  }
  FdLineOptions options;
  options.in_fd = fd;
  options.out_fd = fd;
  options.inherited = false;
  options.make_raw = false;
  return std::make_unique<SerialLine>(options);
}
