// How fast the records go to disk, alone and with 16 nodes at once, what
// a node waiting for a held file costs in processor time, and how long the
// built door takes to open for a caller with 10, 10,000 and 100,000 callers
// in MORVANTE.DAT. Prints figures.
//
//   bench_records [DOOR]   DOOR: the morvante to launch (default: this build's)
#include "game/records/records.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "doorkit/door/door.h"
#include "game/records/caller_lock.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "shared/data_file_names.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"
#include "shared/text_field.h"
#include "tests/support/door_process.h"
#include "tests/support/node_door.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int CONTENDING_NODES = 16;
constexpr double MEASURE_SECONDS = 2.0;
constexpr int BLOCKED_PATIENCE_SECONDS = 3;
constexpr int RELEASE_TRIALS = 20;

double now_seconds() {
  // The monotonic clock isn't moved when the system time is set, so the difference of two readings
  // is a real interval.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// User and system time of this process together. RUSAGE_SELF leaves out child processes, so what a
// forked file holder uses isn't charged to the node that waits.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One node's door on dir, with the parts of its visit the records work on:
// the game's settings at their defaults and the caller's state.
struct Node : NodeDoor {
  Node(const std::string& dir, int node)
      : NodeDoor(dir, "Bench Caller " + std::to_string(node), node, 600) {}
  GameConfig settings;
  CallerState caller;
  // Declared last, so it is destroyed first, while the caller state and the NodeDoor base still
  // exist.
  HeldCallerLock lock;
};

// Saves as fast as it can for the given time; returns the count.
long save_for(CallerState& caller, double seconds) {
  long saves = 0;
  const double until = now_seconds() + seconds;
  // The clock is read before each save, so a save begun just inside the limit is finished and
  // counted.
  while (now_seconds() < until) {
    // Changes the record each round, so no save writes the same contents as the one before it.
    caller.playerRecord.totalPoints += 7;
    save_player_record(caller);
    ++saves;
  }
  return saves;
}

long one_node(const std::string& dir, int node, double seconds) {
  Node door(dir, node);
  // Loading comes before save_for starts its clock, so it takes nothing from the measured time.
  load_player_record(door.caller, door.settings, door.lock);
  return save_for(door.caller, seconds);
}

void bench_one_process() {
  const ScratchDir scratch("morvante-bench");
  const std::string& dir = scratch.path();
  const long saves = one_node(dir, 1, MEASURE_SECONDS);
  // Divides by the nominal time, not the time taken: 5000 saves in the 2 s window print as 2500
  // saves/s.
  std::printf("save_player_record, 1 process:    %8.0f saves/s\n", double(saves) / MEASURE_SECONDS);
}

// Forks 16 nodes that save in one shared directory. Each child sends its count as one long through
// the common pipe, and the parent adds them up in whatever order they arrive.
void bench_contending_processes() {
  const ScratchDir scratch("morvante-bench");
  const std::string& dir = scratch.path();
  int results[2];
  if (pipe(results) != 0) return;
  pid_t pids[CONTENDING_NODES];
  for (int i = 0; i < CONTENDING_NODES; ++i) {
    pids[i] = fork();
    if (pids[i] == 0) {
      const long saves = one_node(dir, i + 1, MEASURE_SECONDS);
      // A long is far below the size up to which pipe writes are atomic, so counts from several
      // children can't mix and each read gets one whole count.
      if (write(results[1], &saves, sizeof saves) != sizeof saves) _exit(1);
      // _exit runs no destructor for the child's copy of scratch and doesn't flush its copy of the
      // parent's stdio buffer, which would print earlier figures again.
      _exit(0);
    }
  }
  // A fewest of -1 means no count yet, so the first one replaces it whatever its size. Counts of
  // 40, 25 and 60 give total 125, fewest 25 and most 60.
  long total = 0, fewest = -1, most = 0;
  for (int i = 0; i < CONTENDING_NODES; ++i) {
    long saves = 0;
    if (read(results[0], &saves, sizeof saves) != sizeof saves) break;
    total += saves;
    fewest = fewest < 0 || saves < fewest ? saves : fewest;
    most = saves > most ? saves : most;
  }
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  std::printf(
      "save_player_record, %d processes: %8.0f saves/s together (%ld to %ld saves per process in "
      "%.0f s)\n",
      CONTENDING_NODES, double(total) / MEASURE_SECONDS, fewest, most, MEASURE_SECONDS);
}

// A process holding path exclusively until its pipe closes, or for hold_ms.
pid_t hold_file(const std::string& path, int ready_fd, int hold_ms) {
  // The parent returns at once with the child's pid. The child opens the file after the fork, so
  // the parent has no descriptor of its own on it, and reports H or X before it sleeps: a caller
  // that has read H knows the file is already held.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const ShareOpenResult held = share_open(path.c_str(), ShareAccess::ExclusiveUpdate);
  const char ok = held.status == ShareStatus::Opened ? 'H' : 'X';
  if (write(ready_fd, &ok, 1) != 1) _exit(1);
  // The hold ends with the process: _exit skips the destructor of held, and the kernel closes the
  // file as the child goes.
  usleep(useconds_t(hold_ms) * 1000);
  _exit(0);
}

void bench_blocked_open() {
  const ScratchDir scratch("morvante-bench");
  const std::string& dir = scratch.path();
  Node door(dir, 1);
  const std::string path = door_file_path(MONTHLY_TOP_FILE);
  int ready[2];
  if (pipe(ready) != 0) return;
  // Held for 5 s against a patience of 3 s, so the open below gives up well before the file comes
  // free.
  const pid_t holder = hold_file(path, ready[1], (BLOCKED_PATIENCE_SECONDS + 2) * 1000);
  char ok = 0;
  if (read(ready[0], &ok, 1) != 1 || ok != 'H') return;
  // Both clocks start after the H has been read, which keeps the fork and the holder's own open
  // out of the figures.
  const double wall_start = now_seconds(), cpu_start = cpu_seconds();
  DataFileFailure failure;
  const SharedFile file = open_data_file(MONTHLY_TOP_FILE, ShareAccess::ExclusiveUpdate,
                                         BLOCKED_PATIENCE_SECONDS, failure);
  const double wall = now_seconds() - wall_start, cpu = cpu_seconds() - cpu_start;
  // 0.03 s of processor time over a wait of 3.00 s prints as 1.00% of a core. The "(opened?)" mark
  // shows that the open succeeded after all, so the line doesn't describe a wait that ran out.
  std::printf(
      "blocked open, patience %d s: gave up after %.2f s, %.3f s of CPU = %.2f%% of a core%s\n",
      BLOCKED_PATIENCE_SECONDS, wall, cpu, 100.0 * cpu / wall, file.is_open() ? " (opened?)" : "");
  // The holder still has about 2 s to go; the trials need the file free before they start their
  // own holders.
  waitpid(holder, nullptr, 0);

  double worst = 0, sum = 0;
  for (int trial = 0; trial < RELEASE_TRIALS; ++trial) {
    // Holds run from 50 ms in trial 0 to 183 ms in trial 19, so the releases fall at different
    // moments of the wait, all far inside the patience.
    const int hold_ms = 50 + 7 * trial;
    const pid_t pid = hold_file(path, ready[1], hold_ms);
    if (read(ready[0], &ok, 1) != 1 || ok != 'H') return;
    const double start = now_seconds();
    const SharedFile opened = open_data_file(MONTHLY_TOP_FILE, ShareAccess::ExclusiveUpdate,
                                             BLOCKED_PATIENCE_SECONDS, failure);
    // The time beyond the hold itself: an open that returns 61.5 ms after the start, against a
    // hold of 57 ms, is 4.5 ms late.
    const double late = (now_seconds() - start) * 1000.0 - hold_ms;
    sum += late;
    worst = late > worst ? late : worst;
    waitpid(pid, nullptr, 0);
  }
  std::printf(
      "open after a release: %.1f ms late on average, %.1f ms at worst (%d trials; includes "
      "process exit)\n",
      sum / RELEASE_TRIALS, worst, RELEASE_TRIALS);
}

// MORVANTE.DAT with count callers, none of them the one who calls.
std::string user_data(int count) {
  std::string bytes;
  bytes.reserve(size_t(count) * PLAYER_RECORD_SIZE);
  for (int i = 0; i < count; ++i) {
    PlayerRecord record = default_score_record();
    const std::string name = "Caller Number " + std::to_string(i);
    copy_text_field(record.userName, sizeof record.userName, name.c_str());
    RecordBytes encoded;
    encode_player_record(record, encoded);
    bytes.append(reinterpret_cast<const char*>(encoded), PLAYER_RECORD_SIZE);
  }
  return bytes;
}

// Both times count from just before the process is started, so opening_ms includes first_byte_ms.
struct Launch {
  double first_byte_ms;
  double opening_ms;  // the opening screen's prompt has arrived
};

// The built door on an inherited socket, as a DOOR32 host starts it; the
// character set is given, so no probe waits for an answer.
bool launch_once(const std::string& door, const ScratchDir& dir, Launch& out) {
  DoorProcess process;
  const double start = now_seconds();
  if (!process.start_with_socket(door, {"-d", dir.file("door32.sys"), "--cp437"}, dir.path(), 5))
    return false;
  pollfd line{process.line_fd(), POLLIN, 0};
  // A result of 0 is a timeout and -1 an error; both give up. poll leaves the bytes unread, so
  // wait_for below still gets the output from its first byte.
  if (poll(&line, 1, 10000) != 1) return false;
  out.first_byte_ms = (now_seconds() - start) * 1000.0;
  const bool opened = process.wait_for("Press any key", 10000);
  // Set even when the prompt never came; the figure counts only if the function returns true.
  out.opening_ms = (now_seconds() - start) * 1000.0;
  process.close_line();
  process.wait_exit(5000);
  return opened;
}

void bench_launch(const std::string& door) {
  // Found from the path this source was compiled under: /src/bench/records.cpp leads to
  // /src/screens.
  const std::filesystem::path shipped =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "screens";
  constexpr int RUNS = 7;
  double base_opening = 0;
  // The 10 must stay first, since its median becomes the base that the later rounds are compared
  // with.
  for (int callers : {10, 10000, 100000}) {
    const ScratchDir dir("morvante-bench");
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
    }
    dir.write("MORVANTE.CFG", "SystemName Bench BBS\r\n");
    dir.write(
        "door32.sys",
        "2\r\n5\r\n38400\r\nBench BBS\r\n7\r\nBench Caller\r\nBench\r\n50\r\n45\r\n1\r\n2\r\n");
    dir.write("MORVANTE.DAT", user_data(callers));
    std::vector<double> first, opening;
    for (int run = 0; run < RUNS; ++run) {
      Launch launch{};
      if (!launch_once(door, dir, launch)) {
        std::printf("launch with %d callers: no opening screen\n", callers);
        // One failed launch ends the whole launch benchmark, larger counts included; main goes on
        // with the next one.
        return;
      }
      first.push_back(launch.first_byte_ms);
      opening.push_back(launch.opening_ms);
    }
    // With 7 sorted runs, index 3 has three on either side, so one slow start doesn't shift the
    // result: 12, 9, 40, 10, 11, 9, 13 gives 11. The two lists are sorted apart, so their medians
    // may come from different runs.
    std::sort(first.begin(), first.end());
    std::sort(opening.begin(), opening.end());
    const double median_opening = opening[RUNS / 2];
    if (callers == 10) base_opening = median_opening;
    std::printf(
        "launch with %6d callers: first byte %6.1f ms, opening screen %6.1f ms (median of %d; "
        "%+.1f ms against 10 callers)\n",
        callers, first[RUNS / 2], median_opening, RUNS, median_opening - base_opening);
  }
}

std::string this_builds_door() {
  std::error_code error;
  // From /build/bench/bench_records this gives /build/bin/morvante. If the link can't be read,
  // self is empty and the result is the relative bin/morvante.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "bin" / "morvante").string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string door = argc > 1 ? argv[1] : this_builds_door();
  bench_launch(door);
  bench_one_process();
  bench_contending_processes();
  bench_blocked_open();
  return 0;
}
