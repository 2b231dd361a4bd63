#include "doorkit/lines/fd_line.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "doorkit/lines/line_wait.h"
#include "doorkit/lines/terminal_mode.h"

namespace {

constexpr int DRAIN_POLL_MS = 10;
constexpr int PTY_READ_GRACE_MS = 300;
// Device majors of the follower side of Unix 98 ptys (/dev/pts/N).
constexpr unsigned PTY_FOLLOWER_FIRST_MAJOR = 136;
constexpr unsigned PTY_FOLLOWER_LAST_MAJOR = 143;

bool is_pty_follower(const struct stat& info) {
  const unsigned major_number = major(info.st_rdev);
  return major_number >= PTY_FOLLOWER_FIRST_MAJOR && major_number <= PTY_FOLLOWER_LAST_MAJOR;
}
// How often a write that waits for room looks whether bytes still leave.
constexpr int PROGRESS_LOOK_MS = 250;
// A unix socket's queue falls only as the reader finishes each buffer the
// writes made; writes of at most this much let it show a slow reader's
// progress every few seconds even at 300 bps.
constexpr size_t UNIX_WRITE_CHUNK = 1024;

// A rate is told once the line has been seen full for this long in all...
constexpr int64_t MEASURE_MIN_MS = 2000;
constexpr int64_t MEASURE_MIN_BYTES = 64;
// ... and the older stretches weigh less once this much has been seen, so
// the measure follows a line whose rate changes.
constexpr int64_t MEASURE_SPAN_MS = 30000;

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// A door must never die of SIGPIPE when the caller's pipe closes; a
// disposition the program chose itself is left alone.
void ignore_sigpipe_by_default() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

// One write that never blocks. The descriptor's file description may be
// shared with the BBS, so O_NONBLOCK is only set for the write itself.
ssize_t write_without_blocking(int fd, const uint8_t* data, size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK)) return write(fd, data, size);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = write(fd, data, size);
  const int saved_errno = errno;
  fcntl(fd, F_SETFL, flags);
  errno = saved_errno;
  return written;
}

// Standard input/output stay open as /dev/null, so no file opened later
// takes their numbers and receives output meant for the caller.
void close_our_copy(int fd) {
  if (fd > STDERR_FILENO) {
    close(fd);
    return;
  }
  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    close(fd);
    return;
  }
  dup2(null_fd, fd);
  close(null_fd);
}

bool fd_is_pty_slave(int fd) {
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  return is_pty_follower(info);
}

bool fd_is_unix_socket(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.ss_family == AF_UNIX;
}

bool fd_is_tcp_socket(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  int type = 0;
  socklen_t type_size = sizeof type;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         (address.ss_family == AF_INET || address.ss_family == AF_INET6) &&
         getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_size) == 0 && type == SOCK_STREAM;
}

}  // namespace

int64_t line_clock_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool fd_is_socket(int fd) {
  struct stat info {};
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

FdLine::FdLine(const FdLineOptions& options) : options_(options) {
  in_socket_ = fd_is_socket(options_.in_fd);
  out_socket_ = fd_is_socket(options_.out_fd);
  out_pty_ = fd_is_pty_slave(options_.out_fd);
  out_unix_ = out_socket_ && fd_is_unix_socket(options_.out_fd);
  // The kit sends each picture in one write, so Nagle has nothing to gather
  // and would only hold a small write back for the caller's delayed ACK.
  if (out_socket_ && fd_is_tcp_socket(options_.out_fd)) {
    int found = 0;
    socklen_t found_size = sizeof found;
    const int on = 1;
    if (getsockopt(options_.out_fd, IPPROTO_TCP, TCP_NODELAY, &found, &found_size) == 0 &&
        setsockopt(options_.out_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0)
      nodelay_before_ = found;
  }
  if (options_.make_raw) {
    terminal_make_raw(options_.in_fd);
    if (options_.out_fd != options_.in_fd) terminal_make_raw(options_.out_fd);
  }
  if (!out_socket_) ignore_sigpipe_by_default();
}

FdLine::~FdLine() {
  restore();
  if (!options_.inherited && !closed_) close_descriptors();
}

ReadResult FdLine::result_of_read(ssize_t count) {
  if (count > 0) return {ReadStatus::Data, size_t(count)};
  if (count < 0 && (would_block(errno) || errno == EINTR)) return {ReadStatus::Nothing, 0};
  // End of input, EIO from a pty whose other side closed, a reset socket.
  lost_ = true;
  return {ReadStatus::Hangup, 0};
}

ReadResult FdLine::read_some(uint8_t* buffer, size_t capacity) {
  if (closed_ || lost_) return {ReadStatus::Hangup, 0};
  if (capacity == 0) return {ReadStatus::Nothing, 0};
  if (in_socket_) return result_of_read(recv(options_.in_fd, buffer, capacity, MSG_DONTWAIT));
  // poll first, then read: the read cannot block and no flag of the
  // BBS's file description has to change. A wait that has just seen input
  // has already asked.
  if (input_waiting_) {
    input_waiting_ = false;
    return result_of_read(read(options_.in_fd, buffer, capacity));
  }
  pollfd p{options_.in_fd, POLLIN, 0};
  const int ready = poll(&p, 1, 0);
  if (ready <= 0) return {ReadStatus::Nothing, 0};
  if (p.revents & POLLNVAL) {
    lost_ = true;
    return {ReadStatus::Hangup, 0};
  }
  return result_of_read(read(options_.in_fd, buffer, capacity));
}

bool FdLine::wait_readable(int timeout_ms) {
  if (closed_ || lost_) return true;
  if (pending_door_signal() != 0) return false;
  pollfd fds[3] = {{options_.in_fd, POLLIN, 0},
                   {door_signal_wake_fd(), POLLIN, 0},
                   {kit_console_wait_fd(), POLLIN, 0}};
  const int ready = poll(fds, 3, timeout_ms < 0 ? -1 : timeout_ms);
  if (ready > 0 && fds[2].revents != 0) kit_console_woke();
  input_waiting_ = ready > 0 && fds[0].revents == POLLIN;
  return ready > 0 && fds[0].revents != 0;
}

ssize_t FdLine::write_some(const uint8_t* data, size_t size) {
  if (out_unix_ && size > UNIX_WRITE_CHUNK) size = UNIX_WRITE_CHUNK;
  if (out_socket_) return send(options_.out_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  return write_without_blocking(options_.out_fd, data, size);
}

// Waits up to timeout_ms for room on the line.
FdLine::Room FdLine::wait_writable(int timeout_ms) {
  pollfd fds[2] = {{options_.out_fd, POLLOUT, 0}, {door_signal_wake_fd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) return errno == EINTR && pending_door_signal() == 0 ? Room::NotYet : Room::Gone;
  if (ready == 0) return Room::NotYet;
  if (fds[1].revents) return Room::Gone;
  const short revents = fds[0].revents;
  if ((revents & (POLLERR | POLLHUP | POLLNVAL)) && !(revents & POLLOUT)) {
    lost_ = true;
    return Room::Gone;
  }
  return Room::Ready;
}

// A live line is judged by progress: stall_ms counts from the last moment
// a byte was taken by the line or left its queue towards the caller, so a
// slow caller is served as long as they read, even while a socket holds
// POLLOUT back until a good part of its buffer has drained. A negative
// stall_ms waits without a limit; a pending door signal ends the wait: the
// door is on its way out. Between two moments the line is full (a write
// would block, or took only part), what it took is what the caller's end
// drained: the line's real rate.
bool FdLine::write_all(const uint8_t* data, size_t size, int stall_ms) {
  if (closed_ || lost_) return false;
  size_t done = 0;
  int64_t last_progress = line_clock_ms();
  long queued = -1;         // the queue at the last look since the last write; -1 none
  int64_t full_since = -1;  // when the line was last seen full in this write
  size_t taken_since_full = 0;
  while (done < size) {
    const size_t asked =
        out_unix_ && size - done > UNIX_WRITE_CHUNK ? UNIX_WRITE_CHUNK : size - done;
    const ssize_t written = write_some(data + done, size - done);
    if (written > 0) {
      done += size_t(written);
      bytes_out_ += written;
      last_progress = line_clock_ms();
      queued = -1;
      if (full_since >= 0) {
        taken_since_full += size_t(written);
        if (size_t(written) < asked) {
          measured_full_stretch(full_since, taken_since_full);
          full_since = last_progress;
          taken_since_full = 0;
        }
      }
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && !would_block(errno)) {
      lost_ = true;
      return false;
    }
    if (full_since >= 0 && taken_since_full > 0)
      measured_full_stretch(full_since, taken_since_full);
    if (full_since < 0 || taken_since_full > 0) {
      full_since = line_clock_ms();
      taken_since_full = 0;
    }
    if (pending_door_signal() != 0) return false;
    const long now_queued = unsent_bytes();
    if (queued >= 0 && now_queued >= 0 && now_queued < queued) last_progress = line_clock_ms();
    queued = now_queued;
    int slice = PROGRESS_LOOK_MS;
    if (stall_ms >= 0) {
      const int64_t remaining = stall_ms - (line_clock_ms() - last_progress);
      if (remaining <= 0) return false;
      if (remaining < slice) slice = int(remaining);
    }
    if (wait_writable(slice) == Room::Gone) return false;
  }
  return true;
}

void FdLine::measured_full_stretch(int64_t since_ms, size_t bytes) {
  add_measure(int64_t(bytes), line_clock_ms() - since_ms);
}

void FdLine::add_measure(int64_t bytes, int64_t ms) {
  if (ms <= 0 || bytes < 0) return;
  full_bytes_ += bytes;
  full_ms_ += ms;
  if (full_ms_ > MEASURE_SPAN_MS) {
    full_bytes_ /= 2;
    full_ms_ /= 2;
  }
}

uint32_t FdLine::measured_bps() const {
  if (full_ms_ < MEASURE_MIN_MS || full_bytes_ < MEASURE_MIN_BYTES) return 0;
  return uint32_t(full_bytes_ * 10000 / full_ms_);
}

long FdLine::unsent_bytes() {
  if (closed_ || lost_ || out_pty_) return -1;
  int queued = 0;
  // SIOCOUTQ and TIOCOUTQ are one request on Linux; named apart for the reader.
  if (ioctl(options_.out_fd, out_socket_ ? SIOCOUTQ : TIOCOUTQ, &queued) != 0) return -1;
  if (queued < 0) queued = 0;
  // While the queue stays up between two counts, what left it is what the
  // far end took meanwhile: the line's real rate. A unix socket counts
  // buffer memory, not bytes, and tells nothing here.
  const int64_t now = line_clock_ms();
  if (!out_unix_ && last_count_ > 0 && queued > 0)
    add_measure(last_count_ + (bytes_out_ - out_at_count_) - queued, now - last_count_ms_);
  last_count_ = queued;
  last_count_ms_ = now;
  out_at_count_ = bytes_out_;
  return queued;
}

// Waits until the kernel has sent what was written (a terminal's or a
// socket's output queue) or the host has read it (the bytes still in a
// pipe). The host's side of a pty cannot be asked from ours, so there the
// host is given a moment to read before the door goes on (and ends: hosts
// stop reading a door's line once it has exited).
void FdLine::drain(int timeout_ms) {
  if (closed_ || lost_) return;
  const int64_t until = line_clock_ms() + timeout_ms;
  struct stat info {};
  if (fstat(options_.out_fd, &info) != 0) return;
  if (S_ISCHR(info.st_mode) && is_pty_follower(info)) {
    poll(nullptr, 0, timeout_ms < PTY_READ_GRACE_MS ? timeout_ms : PTY_READ_GRACE_MS);
    return;
  }
  const unsigned long queue_request = S_ISFIFO(info.st_mode) ? FIONREAD : TIOCOUTQ;
  for (;;) {
    int queued = 0;
    if (ioctl(options_.out_fd, queue_request, &queued) != 0 || queued <= 0) return;
    if (pending_door_signal() != 0 || line_clock_ms() >= until) return;
    poll(nullptr, 0, DRAIN_POLL_MS);
  }
}

void FdLine::close_descriptors() {
  const int fds[2] = {options_.in_fd, options_.out_fd};
  for (int i = 0; i < 2; ++i) {
    const int fd = fds[i];
    if (fd < 0 || (i == 1 && fd == fds[0])) continue;
    // Hanging up ends the call, as a dropped DTR did: shutdown() reaches the
    // caller even while the BBS still holds its copy of a socket it handed
    // over (closing our copy alone would leave the caller connected). The
    // destructor comes here only for a line the door opened itself.
    if (fd_is_socket(fd)) shutdown(fd, SHUT_RDWR);
    if (options_.inherited) {
      close_our_copy(fd);
    } else {
      close(fd);
    }
  }
}

void FdLine::hang_up() {
  if (closed_) return;
  restore();
  close_descriptors();
  closed_ = true;
}

void FdLine::restore() {
  if (closed_) return;
  // A socket the BBS handed over goes back with its own setting.
  if (nodelay_before_ >= 0 && options_.inherited) {
    setsockopt(options_.out_fd, IPPROTO_TCP, TCP_NODELAY, &nodelay_before_, sizeof nodelay_before_);
    nodelay_before_ = -1;
  }
  terminal_restore(options_.in_fd);
  if (options_.out_fd != options_.in_fd) terminal_restore(options_.out_fd);
}

std::unique_ptr<Connection> make_fd_line(const FdLineOptions& options) {
  return std::make_unique<FdLine>(options);
}
