/*
 * Holds a node by keeping a descriptor open on the lock file with the node's byte write-locked;
 * closing that descriptor gives the node up.
 */
#include "doorkit/lines/node_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/file_sharing.h"

namespace {

// A lock file that another machine replaced under the open is opened again.
constexpr int REPLACED_FILE_TRIES = 4;

}  // namespace

std::string node_lock_name(const char* prefix) { return std::string(prefix) + ".NOD"; }

NodeLock NodeLockFile::take(const std::string& path, int node, std::string& reason) {
  release();
  for (int attempt = 0; attempt < REPLACED_FILE_TRIES; ++attempt) {
    const int fd = open_regular_file(path.c_str(), O_RDWR | O_CREAT);
    if (fd < 0) {
      // A replaced file uses up one of the four tries; any other open error ends the call.
      if (file_replaced(errno)) continue;
      reason = path + ": " + share_error_text(errno);
      return NodeLock::Unusable;
    }
    const int refused = lock_file_byte(fd, F_WRLCK, node);
    if (refused == 0) {
      fd_ = fd;
      return NodeLock::Held;
    }
    close(fd);
    // These two errors mean another holder has the byte, so the result is Taken and reason stays
    // untouched.
    if (refused == EACCES || refused == EAGAIN) return NodeLock::Taken;
    if (file_replaced(refused)) continue;
    reason = path + ": " + std::strerror(refused);
    return NodeLock::Unusable;
  }
  reason = path + ": replaced while it was being opened";
  return NodeLock::Unusable;
}

void NodeLockFile::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
