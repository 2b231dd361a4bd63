#pragma once
// Unix stream sockets at a path for tests of the node endpoint: one left
// behind by a program that was killed (the file stays, nobody listens), one
// another program still listens on, and connecting as a console would.
//
// Header-only, so any test area can use it whatever its libraries.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

inline sockaddr_un unix_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  return address;
}

// Binds a socket at path. Listening: returns its descriptor (the caller
// closes it). Not listening: closes it at once, leaving the file, and
// returns 0. -1 when the bind failed.
inline int bound_unix_socket(const std::string& path, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = unix_address(path);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  if (listening) {
    listen(fd, 4);
    return fd;
  }
  close(fd);
  return 0;
}

// A connected socket, or -1.
inline int connected_unix_socket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = unix_address(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}
