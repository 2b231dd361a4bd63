// A sysop console that floods the node endpoint: the built door runs for a
// caller on a socket, a console attaches and sends a million empty frames of
// a type the door ignores: first as many as the socket holds while the door
// stands still, then the rest as fast as the door takes them. Meanwhile the
// caller presses D and waits for the rules screen. Prints how long the flood
// took to go in and how long the caller waited for the screen, against the
// same key without a flood.
//
//   bench_console_flood [FRAMES]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/unix_socket.h"

namespace {

namespace fs = std::filesystem;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct Door {
  ScratchDir dir{"morvante-flood"};
  DoorProcess process;

  bool start() {
    for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens"))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
    dir.write("MORVANTE.CFG", "InactivityTimeout 300\r\n");
    dir.write("door32.sys",
              "2\r\n5\r\n38400\r\nFlood BBS\r\n7\r\nFlooded Caller\r\nFlooded\r\n"
              "50\r\n45\r\n1\r\n2\r\n");
    const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
    if (!process.start_with_socket(program, {"-d", dir.file("door32.sys")}, dir.path(), 5))
      return false;
    if (!process.wait_for("Press any key", 10000)) return false;
    process.send(" ");
    return process.wait_for("Main Menu", 5000);
  }

  // Milliseconds from D to the whole rules screen; then back to the menu.
  int64_t rules_screen_ms() {
    const size_t from = process.seen().size();
    const int64_t start = now_ms();
    process.send("D");
    int64_t took = -1;
    while (now_ms() - start < 120000) {
      if (process.seen().find("Press any key to return", from) != std::string::npos) {
        took = now_ms() - start;
        break;
      }
      process.wait_for("\x01never\x01", 5);
    }
    const size_t shown = process.seen().size();
    process.send(" ");
    while (now_ms() - start < 120000 &&
           process.seen().find("Enter your choice", shown) == std::string::npos)
      process.wait_for("\x01never\x01", 5);
    return took;
  }
};

// Sends frames empty frames of a type the door ignores; the milliseconds it
// took, -1 when the door stopped taking them.
int64_t flood(int fd, long frames) {
  std::string chunk;
  for (int i = 0; i < 4096; ++i) chunk.append("Z\0\0", 3);
  const int64_t start = now_ms();
  long sent = 0;
  while (sent < frames) {
    const long batch = std::min<long>(frames - sent, 4096);
    const char* data = chunk.data();
    size_t left = size_t(batch) * 3;
    while (left > 0) {
      const ssize_t n = write(fd, data, left);
      if (n <= 0) return -1;
      data += n;
      left -= size_t(n);
    }
    sent += batch;
  }
  return now_ms() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
  Door door;
  if (!door.start()) {
    std::fprintf(stderr, "the door did not start\n");
    return 1;
  }
  const int64_t quiet = door.rules_screen_ms();

  const int console = connected_unix_socket(door.dir.file("MORVANTE.2.SOCK"));
  if (console < 0) {
    std::fprintf(stderr, "no endpoint\n");
    return 1;
  }
  const std::string hello = std::string("I\x08\x00", 3) + "cp437 26";
  if (write(console, hello.data(), hello.size()) != ssize_t(hello.size())) return 1;
  // The console's screen frames are read and thrown away, as a terminal would take them.
  std::thread reader([console] {
    char buffer[65536];
    while (read(console, buffer, sizeof buffer) > 0) {
    }
  });
  // The door is held still while the socket fills, as a door busy drawing
  // or sleeping would leave it; then it goes on, the caller presses D, and
  // the rest of the flood follows.
  door.process.signal(SIGSTOP);
  fcntl(console, F_SETFL, fcntl(console, F_GETFL) | O_NONBLOCK);
  long queued = 0;
  while (queued < frames && write(console, "Z\0\0", 3) == 3) ++queued;
  fcntl(console, F_SETFL, fcntl(console, F_GETFL) & ~O_NONBLOCK);
  door.process.signal(SIGCONT);
  int64_t flood_ms = -1;
  std::thread flooder([&] { flood_ms = flood(console, frames - queued); });
  const int64_t flooded = door.rules_screen_ms();
  flooder.join();
  shutdown(console, SHUT_RDWR);
  reader.join();
  close(console);
  std::printf("frames %ld (%ld bytes), %ld of them queued while the door stood still\n", frames,
              frames * 3, queued);
  std::printf("flood taken by the door in %lld ms\n", static_cast<long long>(flood_ms));
  std::printf("rules screen after D: %lld ms without a console, %lld ms during the flood\n",
              static_cast<long long>(quiet), static_cast<long long>(flooded));
  return 0;
}
