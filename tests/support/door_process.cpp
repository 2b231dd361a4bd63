/*
 * Forks and executes a program, then keeps its process id and the caller's end of its line. The
 * start functions prepare descriptors and hand them to spawn, which wires them up in the child.
 * The waiting functions share one buffer, seen_, so text drained by one wait can still be found by
 * a later wait_for. Collecting the exit status sets pid_ to -1, so an exit code is reported once.
 */
#include "tests/support/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DoorProcess::~DoorProcess() {
  // The test for a positive pid_ matters: kill with -1 would signal every process this user may
  // reach. The waitpid reaps the child so no zombie stays behind.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
  if (host_copy_ >= 0) close(host_copy_);
}

// True means only that the fork worked. Failures in the child show up later as its exit code: 125
// when dir cannot be entered, 127 when the program cannot be executed.
bool DoorProcess::spawn(const std::string& program, const std::vector<std::string>& args,
                        const std::string& dir, int stdio_fd, int extra_fd, int extra_target) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(125);
    // Only a session leader without a terminal can take one, so this comes before TIOCSCTTY.
    setsid();
    int in = stdio_fd;
    if (in < 0) in = open("/dev/null", O_RDWR);
    dup2(in, 0);
    dup2(in, 1);
    dup2(in, 2);
    if (stdio_fd >= 0) ioctl(0, TIOCSCTTY, 0);
    if (extra_fd >= 0) {
      dup2(extra_fd, extra_target);
      // When extra_fd already equals extra_target, dup2 changes nothing, so a close-on-exec flag
      // has to be cleared here for the descriptor to survive execv.
      fcntl(extra_target, F_SETFD, 0);
    }
    // Drops inherited copies, among them the caller's own end of the line; holding that open, the
    // program would not see a hang-up.
    for (int fd = 3; fd < 256; ++fd)
      if (fd != extra_target) close(fd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return true;
}

bool DoorProcess::start_on_pty(const std::string& program, const std::vector<std::string>& args,
                               const std::string& dir, int rows) {
  int master = -1, slave = -1;
  winsize size{uint16_t(rows), 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  const bool ok = spawn(program, args, dir, slave, -1, -1);
  // With the slave still open here, the master would not report the end of the line when the
  // program exits.
  close(slave);
  fd_ = master;
  return ok;
}

bool DoorProcess::start_with_socket(const std::string& program,
                                    const std::vector<std::string>& args, const std::string& dir,
                                    int child_fd, bool host_keeps_copy) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
  const bool ok = spawn(program, args, dir, -1, pair[1], child_fd);
  // A kept copy holds the connection open after the program closes its own end, until the
  // destructor closes it.
  if (host_keeps_copy) {
    host_copy_ = pair[1];
  } else {
    close(pair[1]);
  }
  fd_ = pair[0];
  return ok;
}

bool DoorProcess::start_detached(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& dir) {
  return spawn(program, args, dir, -1, -1, -1);
}

bool DoorProcess::wait_for(const std::string& text, int timeout_ms) {
  const int64_t until = now_ms() + timeout_ms;
  for (;;) {
    // Searches the whole buffer, so text split between two reads is found, and text already read
    // succeeds even with a timeout of 0.
    if (seen_.find(text) != std::string::npos) return true;
    const int64_t left = until - now_ms();
    if (left <= 0 || fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return seen_.find(text) != std::string::npos;
    seen_.append(buffer, size_t(n));
  }
}

bool DoorProcess::wait_end_of_line(int timeout_ms) {
  const int64_t until = now_ms() + timeout_ms;
  while (fd_ >= 0) {
    const int64_t left = until - now_ms();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return true;
    seen_.append(buffer, size_t(n));
  }
  return false;
}

void DoorProcess::send(const std::string& bytes) {
  if (fd_ < 0) return;
  const ssize_t ignored = write(fd_, bytes.data(), bytes.size());
  (void)ignored;
}

void DoorProcess::close_line() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void DoorProcess::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

int DoorProcess::exit_code_if_ended() {
  if (pid_ <= 0) return -1;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return -1;
  pid_ = -1;
  // A death by signal is reported as 128 plus its number: SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int DoorProcess::wait_exit(int timeout_ms) {
  const int64_t until = now_ms() + timeout_ms;
  while (pid_ > 0) {
    int status = 0;
    // Checked before the deadline, so a program that has already ended yields its code even with a
    // timeout of 0.
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (now_ms() >= until) break;
    // Keep the pty drained so the program never blocks on a full line.
    if (fd_ >= 0) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) seen_.append(buffer, size_t(n));
      }
    } else {
      usleep(20000);
    }
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return -1;
}
