#pragma once
// A forked child process for tests that need real separate processes (file
// locks, say), with a byte channel each way for handshakes:
//
//   ChildProcess holder([&](ChildLink& link) {
//     ... take the lock ...;
//     link.send('H');       // tell the parent
//     link.receive();       // wait until told to let go
//     return 0;             // the child's exit status
//   });
//   holder.receive();       // 'H'
//   holder.send('R');
//   EXPECT_EQ(holder.wait(), 0);
//
// Header-only, so any test area can use it whatever its libraries.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

class ChildLink {
 public:
  ChildLink(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  void send(char c) const {
    while (::write(write_fd_, &c, 1) < 0 && errno == EINTR) {
    }
  }
  // The next byte, or -1 when the other side has closed its end.
  int receive() const {
    char c = 0;
    for (;;) {
      const ssize_t n = ::read(read_fd_, &c, 1);
      if (n == 1) return static_cast<unsigned char>(c);
      if (n < 0 && errno == EINTR) continue;
      return -1;
    }
  }

 private:
  int read_fd_;
  int write_fd_;
};

class ChildProcess {
 public:
  // Runs fn(ChildLink&) in a child; its result is the child's exit status. The
  // child never returns into the test: it ends with _exit, so no test
  // framework state runs twice.
  template <class Fn>
  explicit ChildProcess(Fn fn) {
    int to_child[2], to_parent[2];
    if (pipe(to_child) != 0 || pipe(to_parent) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(to_parent[0]);
      ChildLink link(to_child[0], to_parent[1]);
      _exit(fn(link));
    }
    ::close(to_child[0]);
    ::close(to_parent[1]);
    link_ = ChildLink(to_parent[0], to_child[1]);
    read_fd_ = to_parent[0];
    write_fd_ = to_child[1];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0) {
      close_channel();
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void send(char c) const { link_.send(c); }
  int receive() const { return link_.receive(); }
  // Closes the parent's ends: a child waiting in receive() gets -1.
  void close_channel() {
    if (read_fd_ >= 0) ::close(std::exchange(read_fd_, -1));
    if (write_fd_ >= 0) ::close(std::exchange(write_fd_, -1));
  }
  // Waits for the child to end; its exit status, or 128 + signal.
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    close_channel();
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  ChildLink link_{-1, -1};
  int read_fd_ = -1;
  int write_fd_ = -1;
};
