// What asking the caller's terminal its character set adds before the first
// screen: door_init over a socket pair, on the real clock, with a libvterm
// terminal answering on the far end, beside door_init with --cp437 (no
// question) and a bare one-write, one-answer round trip over the same kind of
// pair; then door_init with a terminal that never answers, which the bound
// must stop.
#include "doorkit/lines/charset_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/latency_figures.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/line_openers.h"
#include "tests/support/answering_terminal.h"

namespace {

constexpr int RUNS = 300;
constexpr int SILENT_RUNS = 5;
constexpr int LABEL_WIDTH = 46;

// The caller's terminal: answers whatever the door asks until the pair closes.
void answer_questions(int fd, AnsweringTerminal::Charset charset) {
  AnsweringTerminal terminal(charset);
  char buffer[512];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    const std::string answer = terminal.feed(std::string_view(buffer, size_t(n)));
    if (!answer.empty() && write(fd, answer.data(), answer.size()) != ssize_t(answer.size()))
      return;
  }
}

// door_init on one end of the pair; its wall time in nanoseconds.
int64_t time_door_init(int fd, Charset option, SessionInfo& session, uint8_t& utf8) {
  FdLineOptions options;
  options.in_fd = options.out_fd = fd;
  options.make_raw = false;
  auto line = make_fd_line(options);
  SystemClock clock;
  door_kit_reset();
  DoorPlatform platform;
  platform.clock = &clock;
  platform.connection = line.get();
  platform.connection_is_direct = true;
  platform.session = &session;
  platform.command_line.charset = option;
  door_set_platform(platform);
  door_settings().config_reader = false;
  const int64_t start = now_ns();
  door_init();
  const int64_t took = now_ns() - start;
  utf8 = door_info().utf8_enabled;
  door_kit_reset();
  return took;
}

void measure_door_init(const char* what, AnsweringTerminal::Charset charset, Charset option,
                       int runs) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  std::thread terminal(answer_questions, sv[1], charset);
  SessionInfo session{};
  session.node_number = 1;
  session.minutes_left = 60;
  session.ansi_enabled = 1;
  std::vector<int64_t> times;
  int utf8_runs = 0;
  for (int i = 0; i < runs; ++i) {
    uint8_t utf8 = 0;
    times.push_back(time_door_init(sv[0], option, session, utf8));
    utf8_runs += utf8;
  }
  shutdown(sv[0], SHUT_RDWR);
  terminal.join();
  close(sv[0]);
  close(sv[1]);
  print_latencies(what, LABEL_WIDTH, times, "runs");
  std::printf("%-*s %d of %d runs settled on UTF-8\n", LABEL_WIDTH, "", utf8_runs, runs);
}

// The floor: the probe written and both answers read back, nothing else.
void measure_bare_round_trip() {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  std::thread terminal(answer_questions, sv[1], AnsweringTerminal::Charset::Utf8);
  const std::string_view probe = charset_probe_bytes();
  std::vector<int64_t> times;
  for (int i = 0; i < RUNS; ++i) {
    const int64_t start = now_ns();
    if (write(sv[0], probe.data(), probe.size()) != ssize_t(probe.size())) break;
    int reports = 0;
    char buffer[64];
    while (reports < 2) {
      const ssize_t n = read(sv[0], buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t k = 0; k < n; ++k) reports += buffer[k] == 'R';
    }
    times.push_back(now_ns() - start);
    // Put the terminal's cursor back so that it never reaches the margin.
    const char home[] = "\x1b[H";
    if (write(sv[0], home, sizeof home - 1) < 0) break;
  }
  shutdown(sv[0], SHUT_RDWR);
  terminal.join();
  close(sv[0]);
  close(sv[1]);
  print_latencies("bare probe round trip (write, two answers):", LABEL_WIDTH, times, "runs");
}

// A peer that takes the bytes and never answers.
void measure_silent() {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  SessionInfo session{};
  session.node_number = 1;
  session.ansi_enabled = 1;
  std::vector<int64_t> times;
  for (int i = 0; i < SILENT_RUNS; ++i) {
    uint8_t utf8 = 0;
    times.push_back(time_door_init(sv[0], Charset::Auto, session, utf8));
  }
  close(sv[0]);
  close(sv[1]);
  print_latencies("door_init, terminal silent (bound 300 ms):", LABEL_WIDTH, times, "runs");
}

}  // namespace

int main() {
  measure_bare_round_trip();
  measure_door_init("door_init, --cp437 (not asked):", AnsweringTerminal::Charset::Utf8,
                    Charset::Cp437, RUNS);
  measure_door_init("door_init, UTF-8 terminal asked:", AnsweringTerminal::Charset::Utf8,
                    Charset::Auto, RUNS);
  measure_door_init("door_init, code-page terminal asked:", AnsweringTerminal::Charset::CodePage,
                    Charset::Auto, RUNS);
  measure_silent();
  return 0;
}
