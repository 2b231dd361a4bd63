// The built door for a caller on a real slow line: a relay takes the door's
// output at N bps (N / 10 bytes a second, never saving up while idle) from
// a TCP socket (a bridge's 16 KB receive buffer), a unix socket (4 KB), a pty on the door's
// standard input/output, or a pty the door opens as its serial port. The caller's screen is kept
// with the tests' terminal. Everything runs in real time; each run prints its figures.
//
//   bench_modem_relay SCENARIO KIND BPS [DROP_FILE_BPS]
//     KIND: tcp, unix, pty, serial
//     SCENARIO:
//       pause  the opening pause left to run out: how long after the
//              opening screen had arrived the menu came
//       play   InactivityTimeout 20: a game with R, C, D, P and V, each 3 s
//              after the play screen has arrived: the game timer before and
//              after each
//       redraw a game with R only (InactivityTimeout 20), for the slowest lines
//       warn   InactivityTimeout 60 and nothing typed after the play screen:
//              how long before the cut the warning reached the caller
//       warn20 the same with InactivityTimeout 20, shorter than the warning's lead
//       stop   StallTimeout 40: six R typed at once at the play screen, then
//              the caller reads nothing more: errorlevel and when
//     DROP_FILE_BPS: the speed the drop file gives (default BPS), for a host
//              that writes its DTE rate.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/bbs_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int BRIDGE_BUFFER = 4096;
// A TCP bridge's receive buffer. Linux charges loopback segments far more than
// their bytes: below this a slow reader's socket drops segments and the
// sender backs off its retransmissions for minutes, with nothing moving.
constexpr int TCP_BRIDGE_BUFFER = 16384;
constexpr int TICK_MS = 10;
constexpr int64_t LONG_WAIT_MS = 900000;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

double seconds(int64_t ms) { return double(ms) / 1000.0; }

enum class Kind { Tcp, Unix, Pty, Serial };

// The caller's end of the line, read no faster than the line's speed.
class Caller {
 public:
  Caller(int fd, int bytes_per_second) : fd_(fd), rate_(bytes_per_second) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    start_ = now_ms();
  }
  // Relays for ms; false when the door's side has closed.
  bool relay(int64_t ms) {
    const int64_t until = now_ms() + ms;
    while (now_ms() < until) {
      if (!step()) return false;
      poll(nullptr, 0, TICK_MS);
    }
    return true;
  }
  // Relays until text has arrived; false on timeout or a closed line.
  bool until_seen(const std::string& text, int64_t timeout_ms = LONG_WAIT_MS) {
    const int64_t until = now_ms() + timeout_ms;
    while (seen_.find(text, mark_) == std::string::npos) {
      if (now_ms() >= until || !relay(TICK_MS)) return false;
    }
    seen_at_ = arrival_of(seen_.find(text, mark_) + text.size() - 1);
    mark_ = seen_.find(text, mark_) + text.size();
    return true;
  }
  // Relays until nothing has come for quiet_ms.
  bool until_quiet(int64_t quiet_ms) {
    for (;;) {
      if (!relay(TICK_MS)) return false;
      if (now_ms() - last_byte_ms_ >= quiet_ms) return true;
    }
  }
  // Relays until the line closes; false on timeout.
  bool until_closed(int64_t timeout_ms) {
    const int64_t until = now_ms() + timeout_ms;
    while (now_ms() < until) {
      if (!relay(TICK_MS)) return true;
    }
    return false;
  }
  void stop_reading() { reading_ = false; }
  void send(const char* keys) { (void)!write(fd_, keys, std::strlen(keys)); }
  std::string timer() const { return terminal_.row_text(21).substr(22, 3); }
  // When the last text until_seen waited for had wholly arrived.
  int64_t seen_at() const { return seen_at_; }
  size_t received() const { return seen_.size(); }
  // Each value of the timer field and when it appeared.
  struct Value {
    int64_t at_ms;
    std::string text;
  };
  std::vector<Value> timer_values;  // the last one stands until now

 private:
  bool step() {
    if (!reading_) {
      // A caller who has stopped reading still sees a closed line.
      pollfd p{fd_, POLLRDHUP, 0};
      return !(poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }
    const int64_t allowed = (now_ms() - start_) * rate_ / 1000 - int64_t(taken_);
    if (allowed <= 0) return true;
    char buffer[512];
    const size_t want = size_t(allowed) < sizeof buffer ? size_t(allowed) : sizeof buffer;
    const ssize_t n = read(fd_, buffer, want);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n > 0) take(buffer, size_t(n));
    if (n <= 0)
      start_ = now_ms() - int64_t(taken_) * 1000 / rate_;  // an idle line saves nothing up
    return true;
  }
  int64_t arrival_of(size_t byte) const { return byte_ms_[byte]; }
  void take(const char* data, size_t n) {
    taken_ += n;
    last_byte_ms_ = now_ms();
    seen_.append(data, n);
    byte_ms_.insert(byte_ms_.end(), n, last_byte_ms_);
    terminal_.feed(std::string_view(data, n));
    const std::string t = timer();
    if (timer_values.empty() || timer_values.back().text != t)
      timer_values.push_back({now_ms(), t});
  }
  int fd_;
  int rate_;
  bool reading_ = true;
  int64_t start_ = 0;
  int64_t last_byte_ms_ = 0;
  int64_t seen_at_ = 0;
  size_t taken_ = 0;
  size_t mark_ = 0;
  std::string seen_;
  std::vector<int64_t> byte_ms_;
  BbsTerminal terminal_;
};

void write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A connected loopback TCP pair: the door's end and the caller's.
bool tcp_pair(int& door_end, int& caller_end) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return false;
  caller_end = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A modem bridge's buffer at the caller's end, set before the connection
  // settles its window.
  setsockopt(caller_end, SOL_SOCKET, SO_RCVBUF, &TCP_BRIDGE_BUFFER, sizeof TCP_BRIDGE_BUFFER);
  if (connect(caller_end, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  door_end = accept(listener, nullptr, nullptr);
  close(listener);
  return door_end >= 0;
}

struct Line {
  int caller_fd = -1;
  int stdio_fd = -1;
  int extra_fd = -1;
  int pty_slave = -1;
  std::string serial_device;
};

Line open_line(Kind kind) {
  Line line;
  if (kind == Kind::Tcp) {
    tcp_pair(line.extra_fd, line.caller_fd);
  } else if (kind == Kind::Unix) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &BRIDGE_BUFFER, sizeof BRIDGE_BUFFER);
    line.caller_fd = pair[0];
    line.extra_fd = pair[1];
  } else {
    int master = -1;
    char name[128] = {};
    winsize size{25, 80, 0, 0};
    openpty(&master, &line.pty_slave, name, nullptr, &size);
    line.caller_fd = master;
    if (kind == Kind::Pty) {
      line.stdio_fd = line.pty_slave;
    } else {
      line.serial_device = name;
    }
  }
  return line;
}

struct Run {
  std::string scenario;
  Kind kind;
  int bps;
  int drop_file_bps;
};

// Presses key at the play screen 3 s after it arrived and leaves the command's
// own screen with its keys; prints what the game timer lost.
bool command(Caller& caller, const char* key) {
  if (!caller.relay(3000)) return false;
  const std::string before = caller.timer();
  caller.send(key);
  const int64_t pressed = now_ms();
  const std::string k = key;
  if (k != "R") {
    // The command's screen, then its way out.
    if (!caller.until_quiet(1500)) return false;
    if (k == "C") caller.send("Q");
    if (k == "D") caller.send(" ");
    if (k == "P") caller.send("\r");
    if (k == "V") caller.send("S");
  }
  bool ok = caller.until_seen("Enter Card Number");
  if (!ok && k == "V") {  // a last list screen wants Enter
    caller.send("\r");
    ok = caller.until_seen("Enter Card Number");
  }
  if (!ok) return false;
  const int64_t arrived = caller.seen_at();
  ok = caller.relay(3500);
  // The first value that stood 300 ms once the redraw had arrived, and the
  // one 3 s after it arrived.
  std::string first = "none", later = "none";
  int changes = 0;
  const std::vector<Caller::Value>& values = caller.timer_values;
  for (size_t i = 0; i < values.size(); ++i) {
    const Caller::Value& v = values[i];
    const int64_t until = i + 1 < values.size() ? values[i + 1].at_ms : now_ms();
    if (until < arrived || v.text == "   ") continue;
    if (first == "none" && until - v.at_ms >= 300) first = v.text;
    if (v.at_ms <= arrived + 3000 && until > arrived + 3000) later = v.text;
    changes += v.at_ms >= arrived && v.at_ms <= arrived + 3000;
  }
  const int lost_first =
      first == "none" ? -999 : std::atoi(before.c_str()) - std::atoi(first.c_str());
  const int lost_later =
      later == "none" ? -999 : std::atoi(before.c_str()) - std::atoi(later.c_str()) - 3;
  std::printf(
      "  %s: timer %s before; the play screen back %.1f s later showing %s, %s 3 s after "
      "(%d changes): lost %d s (%d s by the later value)\n",
      key, before.c_str(), seconds(arrived - pressed), first.c_str(), later.c_str(), changes,
      lost_first, lost_later);
  return ok;
}

int run(const Run& r) {
  static const char* const NAMES[] = {"TCP socket", "unix socket", "pty", "serial port (a pty)"};
  ScratchDir dir("morvante-relay");
  const std::string screens = std::string(MORVANTE_SOURCE_DIR) + "/screens/";
  for (const char* name : {"OPENING.ANS", "MAIN.ANS", "HELP.ANS", "CALENDAR.ANS"}) {
    FILE* in = std::fopen((screens + name).c_str(), "rb");
    if (!in) continue;
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
    std::fclose(in);
    write_file(dir.path() + "/" + name, bytes);
  }
  const int inactivity = r.scenario == "warn"     ? 60
                         : r.scenario == "warn20" ? 20
                         : r.scenario == "stop"   ? 0
                         : r.scenario == "pause"  ? 200
                                                  : 20;
  std::string config =
      "SystemName Relay BBS\r\nInactivityTimeout " + std::to_string(inactivity) + "\r\n";
  if (r.scenario == "stop") config += "StallTimeout 40\r\n";
  for (const char* day :
       {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    config += std::string(day) + "PagingHours 00:00 00:01\r\n";  // P says the sysop is away
  Line line = open_line(r.kind);
  const bool socket_line = r.kind == Kind::Tcp || r.kind == Kind::Unix;
  if (!line.serial_device.empty()) config += "SerialDevice " + line.serial_device + "\r\n";
  write_file(dir.path() + "/MORVANTE.CFG", config);
  write_file(dir.path() + "/door32.sys",
             std::string(socket_line ? "2\r\n5\r\n" : "0\r\n-1\r\n") +
                 std::to_string(r.drop_file_bps) +
                 "\r\nRelay BBS\r\n7\r\nRelay Caller\r\nRelay\r\n50\r\n45\r\n1\r\n1\r\n");
  DoorProcess door;
  door.start_with(std::string(MORVANTE_BINARY_DIR) + "/bin/morvante",
                  {"-d", dir.path() + "/door32.sys"}, dir.path(), line.stdio_fd, line.extra_fd, 5);
  if (line.extra_fd >= 0) close(line.extra_fd);
  // The stdio door has its copy of the pty; the serial line opens its own.
  if (r.kind == Kind::Pty) close(line.pty_slave);
  Caller caller(line.caller_fd, r.bps / 10);
  std::printf("%s, %s at %d bps (drop file %d bps):\n", r.scenario.c_str(), NAMES[int(r.kind)],
              r.bps, r.drop_file_bps);
  const int64_t started = now_ms();
  bool ok = caller.until_seen("Press any key");
  const int64_t opening_at = caller.seen_at();
  if (r.kind == Kind::Serial) close(line.pty_slave);  // the door has its port open by now
  if (r.scenario == "pause") {
    // Nobody presses a key: the pause runs out on its own.
    ok = ok && caller.until_seen("\x1b[");
    const int64_t menu_starts = caller.seen_at();
    std::printf(
        "  opening screen arrived %.1f s after the start; the menu began to arrive %.1f s after "
        "it\n",
        seconds(opening_at - started), seconds(menu_starts - opening_at));
    std::fflush(stdout);
    close(line.caller_fd);
    door.wait_exit(10000);
    return ok ? 0 : 1;
  }
  if (ok) caller.send(" ");
  ok = ok && caller.until_seen("Main Menu") && caller.relay(500);
  if (ok) caller.send("A");
  const int64_t asked = now_ms();
  ok = ok && caller.until_seen("Enter Card Number");
  const int64_t screen_at = caller.seen_at();
  if (ok) std::printf("  play screen arrived %.1f s after A\n", seconds(screen_at - asked));
  int level = -1;
  if (r.scenario == "play" || r.scenario == "redraw") {
    const char* keys[] = {"R", "C", "D", "P", "V"};
    for (const char* key : keys) {
      ok = ok && command(caller, key);
      if (r.scenario == "redraw") break;
    }
    if (ok) caller.send("QN");
    if (ok && caller.until_seen("Main Menu")) caller.send("Q");
    caller.until_closed(LONG_WAIT_MS);
    level = door.wait_exit(5000);
    std::printf("  InactivityTimeout 20: %s; errorlevel %d (10 is Q from the menu)\n",
                ok ? "never cut" : "the caller lost the door", level);
  } else if (r.scenario == "warn" || r.scenario == "warn20") {
    ok = ok && caller.until_seen("WARNING: You have 30 seconds");
    const int64_t warned = caller.seen_at();
    ok = ok && caller.until_seen("Inactivity Timeout");
    const int64_t cut = caller.seen_at();
    caller.until_closed(LONG_WAIT_MS);
    level = door.wait_exit(5000);
    std::printf(
        "  warning arrived %.1f s after the play screen, %.1f s before the cut's text; "
        "errorlevel %d\n",
        seconds(warned - screen_at), seconds(cut - warned), level);
  } else if (r.scenario == "stop") {
    ok = ok && caller.relay(2000);
    caller.send("RRRRRR");
    caller.stop_reading();
    const int64_t stopped = now_ms();
    const size_t had = caller.received();
    // A TCP caller who reads nothing never sees the door's end either: its
    // FIN waits behind the unread bytes. The door's exit tells.
    bool closed = false;
    for (const int64_t until = now_ms() + LONG_WAIT_MS; now_ms() < until && level < 0;) {
      closed = !caller.relay(100);
      level = door.exit_code_if_ended();
      if (closed && level < 0) level = door.wait_exit(5000);
    }
    closed = level >= 0;
    std::printf(
        "  stopped reading after %zu bytes: the door %s %.1f s later with errorlevel %d "
        "(StallTimeout 40)\n",
        had, closed ? "ended" : "was still there", seconds(now_ms() - stopped), level);
  }
  std::fflush(stdout);
  close(line.caller_fd);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr, "usage: %s pause|play|redraw|warn|warn20|stop tcp|unix|pty|serial BPS [DROP_BPS]\n",
        argv[0]);
    return 2;
  }
  const std::string kind = argv[2];
  Run r;
  r.scenario = argv[1];
  r.kind = kind == "tcp"    ? Kind::Tcp
           : kind == "unix" ? Kind::Unix
           : kind == "pty"  ? Kind::Pty
                            : Kind::Serial;
  r.bps = std::atoi(argv[3]);
  r.drop_file_bps = argc > 4 ? std::atoi(argv[4]) : r.bps;
  if (r.bps < 10) return 2;
  return run(r);
}
