// Key-to-echo latency through the kit, and the CPU the kit uses while it
// waits for a key. The caller's side is a thread on the far end of a socket
// pair that the door uses as its standard input/output line: it sends one
// key, waits for the echo, and sends the next. A bare poll/read/write echo
// over the same kind of pair gives the floor the kit's figure sits on. The
// kit is measured with the sysop console's node endpoint off and on (no
// console attached): the endpoint must cost nothing a caller could notice.
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/latency_figures.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/line_openers.h"

namespace {

constexpr int KEYS = 2000;
constexpr int IDLE_MS = 2000;
constexpr int LABEL_WIDTH = 44;

int64_t thread_cpu_ns() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000 +
         (int64_t(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

bool read_byte(int fd, uint8_t& byte) {
  for (;;) {
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) return true;
    if (n == 0 || (n < 0 && errno != EINTR)) return false;
  }
}

// Reads up to the echo of key; colour codes the kit sends first are skipped.
bool read_echo(int fd, uint8_t key) {
  uint8_t byte = 0;
  while (read_byte(fd, byte)) {
    if (byte == key) return true;
  }
  return false;
}

// The caller: KEYS keys, each sent when the previous one's echo came back.
std::vector<int64_t> type_keys(int fd) {
  std::vector<int64_t> latencies;
  latencies.reserve(KEYS);
  for (int i = 0; i < KEYS; ++i) {
    const uint8_t key = uint8_t('a' + i % 26);
    const int64_t start = now_ns();
    if (write(fd, &key, 1) != 1 || !read_echo(fd, key)) break;
    latencies.push_back(now_ns() - start);
  }
  return latencies;
}

void bare_echo(int fd) {
  uint8_t buffer[64];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, -1) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0 || write(fd, buffer, size_t(n)) != n) return;
  }
}

void measure_bare_echo() {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  std::thread echo(bare_echo, sv[0]);
  print_latencies("bare poll/read/write echo:", LABEL_WIDTH, type_keys(sv[1]));
  shutdown(sv[1], SHUT_RDWR);
  echo.join();
  close(sv[0]);
  close(sv[1]);
}

void start_door(Connection& line, SystemClock& clock, SessionInfo& session, bool endpoint,
                const std::string& dir) {
  door_kit_reset();
  std::snprintf(session.user_name, sizeof session.user_name, "Bench Caller");
  std::snprintf(session.system_name, sizeof session.system_name, "Bench BBS");
  session.node_number = 1;
  session.minutes_left = 60;
  session.ansi_enabled = 1;
  session.connection_speed = 38400;
  DoorPlatform platform;
  platform.clock = &clock;
  platform.connection = &line;
  platform.session = &session;
  platform.console_endpoint = endpoint;
  platform.start_dir = dir;
  door_set_platform(platform);
  door_settings().config_reader = false;
  door_init();
}

// The door's side: echo every key as a program would, with door_print.
void door_echo_keys(int count) {
  for (int i = 0; i < count; ++i) door_print("%c", door_get_key(true));
}

void measure_kit(bool endpoint) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  char dir[] = "/tmp/morvante-bench-XXXXXX";
  if (!mkdtemp(dir)) return;
  FdLineOptions options;
  options.in_fd = options.out_fd = sv[0];
  options.make_raw = false;
  auto line = make_fd_line(options);
  SystemClock clock;
  SessionInfo session{};
  std::vector<int64_t> latencies;
  std::thread caller([&] {
    latencies = type_keys(sv[1]);
    usleep(IDLE_MS * 1000);
    const uint8_t key = 'x';
    if (write(sv[1], &key, 1) == 1) read_echo(sv[1], key);
  });
  int64_t idle_wall = 0, idle_cpu = 0;
  try {
    start_door(*line, clock, session, endpoint, dir);
    door_echo_keys(KEYS);
    const int64_t wall_start = now_ns(), cpu_start = thread_cpu_ns();
    const uint8_t key = door_get_key(true);
    idle_cpu = thread_cpu_ns() - cpu_start;
    idle_wall = now_ns() - wall_start;
    door_print("%c", key);
    door_flush();
  } catch (const DoorExitRequest& exit) {
    std::printf("the door ended early with errorlevel %d\n", exit.errorlevel);
  }
  caller.join();
  std::printf("the sysop console's endpoint %s\n", endpoint ? "on, no console attached" : "off");
  print_latencies("through the kit (door_get_key, door_print):", LABEL_WIDTH, latencies);
  if (idle_wall > 0) {
    std::printf("CPU while waiting %.2f s for a key: %.3f ms, %.4f%% of one core\n",
                double(idle_wall) / 1e9, double(idle_cpu) / 1e6,
                100.0 * double(idle_cpu) / double(idle_wall));
  }
  door_kit_reset();
  close(sv[1]);
  rmdir(dir);
}

}  // namespace

// "off" or "on" measures the kit once with the endpoint so (for counting
// system calls under strace -f -c); no argument gives every figure.
int main(int argc, char** argv) {
  if (argc > 1) {
    measure_kit(std::string(argv[1]) == "on");
    return 0;
  }
  std::printf("key-to-echo over a socket pair used as the standard input/output line\n");
  measure_bare_echo();
  measure_kit(false);
  measure_kit(true);
  measure_kit(false);
  measure_kit(true);
  measure_bare_echo();
  return 0;
}
