// The connect-out line: some BBSes listen on a loopback port for their door
// and pass the caller's bytes through it.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "doorkit/codecs/host_lookup.h"
#include "doorkit/lines/line_openers.h"

namespace {

constexpr int CONNECT_TIMEOUT_MS = 10000;

bool valid_port(const std::string& digits) {
  unsigned long number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + unsigned(c - '0');
    if (number > 65535) return false;
  }
  return number > 0;
}

// "HOST:PORT", "[V6-ADDRESS]:PORT"; false with the reason in error.
bool split_host_port(const std::string& text, std::string& host, std::string& port,
                     std::string& error) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "expected HOST:PORT";
    return false;
  }
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host.empty() || !valid_port(port)) {
    error = "expected HOST:PORT with a port number from 1 to 65535";
    return false;
  }
  return true;
}

// The error of a connect in progress once it has finished, 0 on success.
int finish_connect(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&p, 1, CONNECT_TIMEOUT_MS);
  } while (ready < 0 && errno == EINTR && pending_door_signal() == 0);
  if (ready < 0) return errno;
  if (ready == 0) return ETIMEDOUT;
  int result = 0;
  socklen_t size = sizeof result;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0) return errno;
  return result;
}

// A connected socket to one address, or -1 with errno's reason in error_code.
int connect_to(const addrinfo& address, int& error_code) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        address.ai_protocol);
  if (fd < 0) {
    error_code = errno;
    return -1;
  }
  error_code = 0;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    error_code = errno == EINPROGRESS ? finish_connect(fd) : errno;
  }
  if (error_code != 0) {
    close(fd);
    return -1;
  }
  // TCP_NODELAY is set by the line itself, as on a socket handed over.
  return fd;
}

}  // namespace

std::unique_ptr<Connection> connect_tcp_line(const std::string& host_port, std::string& error) {
  std::string host, port;
  if (!split_host_port(host_port, host, port, error)) return nullptr;
  const std::vector<HostAddress> found = look_up_host(host, port, error);
  if (found.empty()) return nullptr;
  int fd = -1;
  int error_code = 0;
  for (size_t i = 0; i < found.size() && fd < 0; ++i) fd = connect_to(found[i].info(), error_code);
  if (fd < 0) {
    error = std::strerror(error_code);
    return nullptr;
  }
  // The door opened this socket: it closes it at the end.
  return make_fd_line({.in_fd = fd, .out_fd = fd, .inherited = false, .make_raw = false});
}
