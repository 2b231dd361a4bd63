#pragma once
// Starts a built program the way a BBS does (on a pty in cooked mode, or with
// a socket as an inherited descriptor) and talks to it as the caller.
#include <sys/types.h>

#include <string>
#include <vector>

class DoorProcess {
 public:
  DoorProcess() = default;
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;
  ~DoorProcess();

  // stdin, stdout and stderr on a new pty (cooked, echo on, as hosts leave it).
  bool start_on_pty(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dir, int rows = 25);
  // One end of a socketpair becomes descriptor child_fd in the program; stdio is /dev/null.
  // With host_keeps_copy this process holds a copy of the program's end as
  // well, as a BBS that hands its socket to a door still does.
  bool start_with_socket(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, int child_fd, bool host_keeps_copy = false);
  // Started with nothing of the caller's; the program connects out itself.
  bool start_detached(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir);
  // Started on descriptors the caller made: stdio_fd as standard input, output
  // and error (/dev/null when -1, the controlling terminal otherwise) and
  // extra_fd as descriptor extra_target (none when -1).
  bool start_with(const std::string& program, const std::vector<std::string>& args,
                  const std::string& dir, int stdio_fd, int extra_fd, int extra_target) {
    return spawn(program, args, dir, stdio_fd, extra_fd, extra_target);
  }
  // Takes over a line the test made (e.g. an accepted socket).
  void adopt_line(int fd) { fd_ = fd; }

  // Reads until text has been seen (in everything read so far) or timeout_ms passes.
  bool wait_for(const std::string& text, int timeout_ms);
  void send(const std::string& bytes);
  // Closes the caller's side: a hang-up.
  void close_line();
  void signal(int sig);
  // Waits for the program to end; its exit code, or -1 on timeout (then killed).
  int wait_exit(int timeout_ms);
  // The exit code once the program has ended, -1 while it runs; never kills it.
  int exit_code_if_ended();
  // Reads until the caller's side sees the end of the connection; false when
  // it is still open after timeout_ms.
  bool wait_end_of_line(int timeout_ms);
  const std::string& seen() const { return seen_; }
  // The test's end of the line (a pty's master side, say).
  int line_fd() const { return fd_; }
  pid_t pid() const { return pid_; }

 private:
  bool spawn(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, int stdio_fd, int extra_fd, int extra_target);
  pid_t pid_ = -1;
  int fd_ = -1;
  int host_copy_ = -1;
  std::string seen_;
};
