/*
 * Opens first and checks afterwards: open_regular examines the descriptor it already holds, and
 * stream_of turns it into a stdio stream that then owns it.
 */
#include "doorkit/regular_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/file_sharing.h"

namespace {

// The descriptor of a regular file, -1 with errno for anything else.
int open_regular(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  // A FIFO without a reader, a directory opened for writing.
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) errno = NOT_A_REGULAR_FILE;
  if (fd < 0) return -1;
  struct stat info;
  // fstat asks about the opened file, not the path, so a rename in between cannot change what was
  // checked.
  const int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : NOT_A_REGULAR_FILE;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  // O_NONBLOCK was needed only for the open; the other status flags stay.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* stream_of(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::FILE* open_regular_for_reading(const char* path) {
  return stream_of(open_regular(path, O_RDONLY), "rb");
}

std::FILE* open_regular_for_update(const char* path) {
  // O_TRUNC is left out so that nothing is emptied before the check; ftruncate does it afterwards,
  // as fdopen with w+ does not truncate.
  const int fd = open_regular(path, O_RDWR | O_CREAT);
  if (fd >= 0 && ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  return stream_of(fd, "w+");
}
