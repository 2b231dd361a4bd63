#include "doorkit/lines/node_endpoint.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// The listener's path, kept in a plain array so a signal handler can unlink it.
char listening_path[sizeof(sockaddr_un::sun_path)] = {};

bool make_address(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() > node_endpoint_path_limit()) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A connect waits no longer than this: a listener that is there but takes
// no one (a frozen door) must not hold up a door starting or a console.
constexpr int CONNECT_BOUND_MS = 500;

// Connects without blocking; the connected descriptor (blocking again), or
// -1 with errno. EAGAIN: the listener's queue is full, so a program listens
// there that does not accept.
int connect_bounded(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int error = 0;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      socklen_t size = sizeof error;
      if (poll(&p, 1, CONNECT_BOUND_MS) <= 0) {
        error = EAGAIN;
      } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        error = errno;
      }
    }
  }
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Whether a program answers on the socket file at path; one whose queue is
// full is running too.
bool someone_answers(const sockaddr_un& address) {
  const int probe = connect_bounded(address);
  if (probe < 0) return errno == EAGAIN;
  close(probe);
  return true;
}

}  // namespace

std::string node_endpoint_name(const char* prefix, int node) {
  return std::string(prefix && *prefix ? prefix : "DOOR") + "." + std::to_string(node) + ".SOCK";
}

size_t node_endpoint_path_limit() { return sizeof(sockaddr_un::sun_path) - 1; }

EndpointOpen open_node_endpoint(const std::string& path, int& fd, std::string& reason) {
  fd = -1;
  sockaddr_un address;
  if (!make_address(path, address)) {
    reason = "the path " + path + " is " + std::to_string(path.size()) +
             " bytes long; a socket path holds at most " +
             std::to_string(node_endpoint_path_limit());
    return EndpointOpen::TooLong;
  }
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISSOCK(existing.st_mode)) {
      reason = path + " exists and is not a socket";
      return EndpointOpen::Failed;
    }
    if (someone_answers(address)) {
      reason = path + " belongs to another running door of this node";
      return EndpointOpen::InUse;
    }
    unlink(path.c_str());
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    reason = errno_text("socket");
    return EndpointOpen::Failed;
  }
  // The file is created by bind: under this umask it never exists with more than 0600.
  const mode_t old_mask = umask(0177);
  const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int bind_errno = errno;
  umask(old_mask);
  if (bound != 0) {
    errno = bind_errno;
    reason = errno_text(("bind " + path).c_str());
    close(listener);
    return EndpointOpen::Failed;
  }
  if (listen(listener, 4) != 0) {
    reason = errno_text("listen");
    close(listener);
    unlink(path.c_str());
    return EndpointOpen::Failed;
  }
  std::memcpy(listening_path, address.sun_path, sizeof listening_path);
  fd = listener;
  return EndpointOpen::Opened;
}

long endpoint_peer_uid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return long(credentials.uid);
}

bool endpoint_peer_allowed(long uid) { return uid == 0 || uid == long(geteuid()); }

int connect_node_endpoint(const std::string& path, std::string& reason) {
  sockaddr_un address;
  if (!make_address(path, address)) {
    reason = "the path " + path + " is too long for a socket";
    return -1;
  }
  const int fd = connect_bounded(address);
  if (fd < 0) {
    reason = errno == ENOENT         ? "no door is running with " + path
             : errno == ECONNREFUSED ? path + " is left over from a door that has ended"
             : errno == EAGAIN       ? "the door on " + path + " does not answer (is it frozen?)"
                                     : errno_text(("connect " + path).c_str());
    return -1;
  }
  return fd;
}

void close_node_endpoint(int& fd) {
  if (fd < 0) return;
  close(fd);
  fd = -1;
  remove_node_endpoint_now();
}

void remove_node_endpoint_now() {
  if (listening_path[0] == '\0') return;
  unlink(listening_path);
  listening_path[0] = '\0';
}
