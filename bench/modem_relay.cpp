// The built door for a caller on a real slow line: a relay passes the door's
// output on at 240 or 960 bytes a second (2400 and 9600 bps) from a unix
// socket with a bridge's 4 KB buffers, from a pty, and from a pty the door
// opens as its serial port. The caller reaches a game and, 5 s after the play
// screen has arrived, presses R. Prints, in real time: what the play screen
// and the redraw cost, the timer before and after R, and whether the door is
// still there. Takes about three minutes at 9600 bps and ten at 2400.
//
//   bench_modem_relay [9600|2400|all]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/bbs_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int BRIDGE_BUFFER = 4096;
constexpr int TICK_MS = 20;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

enum class Kind { Socket, Pty, Serial };

struct Setup {
  const char* name;
  Kind kind;
};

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
      const int64_t allowed = (now_ms() - start_) * rate_ / 1000 - int64_t(taken_);
      if (allowed > 0) {
        char buffer[512];
        const size_t want = size_t(allowed) < sizeof buffer ? size_t(allowed) : sizeof buffer;
        const ssize_t n = read(fd_, buffer, want);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
        if (n > 0) take(buffer, size_t(n));
        if (n <= 0)
          start_ = now_ms() - int64_t(taken_) * 1000 / rate_;  // an idle line saves nothing up
      }
      poll(nullptr, 0, TICK_MS);
    }
    return true;
  }
  // Relays until text has arrived; false on timeout or a closed line.
  bool until_seen(const std::string& text, int64_t timeout_ms) {
    const int64_t until = now_ms() + timeout_ms;
    while (seen_.find(text, mark_) == std::string::npos) {
      if (now_ms() >= until || !relay(TICK_MS)) return false;
    }
    mark_ = seen_.find(text, mark_) + text.size();
    return true;
  }
  void send(const char* keys) { (void)!write(fd_, keys, std::strlen(keys)); }
  std::string timer() const { return terminal_.row_text(21).substr(22, 3); }
  std::string row(int r) const { return terminal_.row_text(r); }
  // Each value of the timer field and when it appeared.
  struct Value {
    int64_t at_ms;
    std::string text;
  };
  std::vector<Value> timer_values;  // the last one stands until now

 private:
  void take(const char* data, size_t n) {
    taken_ += n;
    seen_.append(data, n);
    terminal_.feed(std::string_view(data, n));
    const std::string t = timer();
    if (timer_values.empty() || timer_values.back().text != t)
      timer_values.push_back({now_ms(), t});
  }
  int fd_;
  int rate_;
  int64_t start_ = 0;
  size_t taken_ = 0;
  size_t mark_ = 0;
  std::string seen_;
  BbsTerminal terminal_;
};

void write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void run(const Setup& setup, int bps) {
  const int rate = bps / 10;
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
  std::string config = "SystemName Relay BBS\r\nInactivityTimeout 20\r\n";
  const int handle = setup.kind == Kind::Socket ? 5 : -1;
  int caller_fd = -1, stdio_fd = -1, extra_fd = -1;
  int pty_slave = -1;
  if (setup.kind == Kind::Socket) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &BRIDGE_BUFFER, sizeof BRIDGE_BUFFER);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &BRIDGE_BUFFER, sizeof BRIDGE_BUFFER);
    caller_fd = pair[0];
    extra_fd = pair[1];
  } else {
    int master = -1;
    char name[128] = {};
    winsize size{25, 80, 0, 0};
    openpty(&master, &pty_slave, name, nullptr, &size);
    caller_fd = master;
    if (setup.kind == Kind::Pty) {
      stdio_fd = pty_slave;
    } else {
      config += std::string("SerialDevice ") + name + "\r\n";
    }
  }
  write_file(dir.path() + "/MORVANTE.CFG", config);
  write_file(dir.path() + "/door32.sys",
             std::to_string(setup.kind == Kind::Socket ? 2 : 0) + "\r\n" + std::to_string(handle) +
                 "\r\n" + std::to_string(bps) +
                 "\r\nRelay BBS\r\n7\r\nRelay Caller\r\nRelay\r\n50\r\n45\r\n1\r\n1\r\n");
  DoorProcess door;
  door.start_with(std::string(MORVANTE_BINARY_DIR) + "/bin/morvante",
                  {"-d", dir.path() + "/door32.sys"}, dir.path(), stdio_fd, extra_fd, 5);
  if (extra_fd >= 0) close(extra_fd);
  // The serial line keeps the pty's slave open itself; the stdio door has its copy.
  if (setup.kind == Kind::Pty) close(pty_slave);
  Caller caller(caller_fd, rate);
  std::printf("%s at %d bps:\n", setup.name, bps);
  const int64_t long_wait = 200000;
  bool ok = caller.until_seen("Press any key", long_wait);
  // The door has its serial port open by now: its end closes the line when it ends.
  if (setup.kind == Kind::Serial && pty_slave >= 0) {
    close(pty_slave);
    pty_slave = -1;
  }
  if (ok) caller.send(" ");
  ok = ok && caller.until_seen("Main Menu", long_wait);
  if (ok) caller.send("A");
  const int64_t asked = now_ms();
  // The prompt line comes once the timer runs, the timer right after it.
  ok = ok && caller.until_seen("Enter Card Number", long_wait) && caller.relay(500);
  const int64_t screen_at = now_ms();
  const std::string first = caller.timer();
  ok = ok && caller.relay(5000);
  const std::string before = caller.timer();
  if (ok) caller.send("R");
  const int64_t pressed = now_ms();
  ok = ok && caller.until_seen("Enter Card Number", long_wait);
  const int64_t redrawn = now_ms();
  ok = ok && caller.relay(6000);
  // Values that stood for 100 ms: on a slow line the field shows a mixture
  // of two values while the bytes of an update trickle in.
  int changes = 0;
  std::string after = "none";
  const std::vector<Caller::Value>& values = caller.timer_values;
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    const Caller::Value& v = values[i];
    if (v.at_ms < redrawn || v.text == "   " || values[i + 1].at_ms - v.at_ms < 100) continue;
    if (after == "none") after = v.text;
    changes += v.at_ms <= redrawn + 5000;
  }
  // The menu throws away keys typed ahead of it: Q once it is there.
  if (ok) caller.send("QN");
  if (ok && caller.until_seen("Main Menu", long_wait)) caller.send("Q");
  // The goodbye goes out at the line's speed; the line closes when the door has ended.
  for (const int64_t until = now_ms() + long_wait; now_ms() < until && caller.relay(200);) {
  }
  const int level = door.wait_exit(5000);
  std::printf("  play screen %.1f s after A, the timer then showing %s\n",
              double(screen_at - asked) / 1000.0, first.c_str());
  std::printf(
      "  R with the timer at %s: the redraw arrived %.1f s later showing %s; "
      "%d changes in the 5 s after\n",
      before.c_str(), double(redrawn - pressed) / 1000.0, after.c_str(), changes);
  std::printf(
      "  InactivityTimeout 20: %s; after Q, N and Q in the menu the door ended with errorlevel "
      "%d\n",
      ok ? "the caller played on" : "the caller lost the door", level);
  close(caller_fd);
  if (pty_slave >= 0 && setup.kind == Kind::Serial) close(pty_slave);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "9600";
  const Setup setups[] = {{"unix socket, 4 KB buffers", Kind::Socket},
                          {"pty", Kind::Pty},
                          {"serial port (a pty)", Kind::Serial}};
  for (int bps : {9600, 2400}) {
    if (which != "all" && which != std::to_string(bps)) continue;
    for (const Setup& s : setups) run(s, bps);
  }
  return 0;
}
