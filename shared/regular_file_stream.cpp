/*
 * Opens a checked descriptor first and then wraps it in a stdio stream, which owns it from then
 * on.
 */
#include "shared/regular_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "shared/file_sharing.h"

namespace {

std::FILE* stream_of(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  // A failed fdopen leaves the descriptor open, and nobody else would close it.
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::FILE* open_regular_for_reading(const char* path) {
  return stream_of(open_regular_file(path, O_RDONLY), "rb");
}

std::FILE* open_regular_for_update(const char* path) {
  const int fd = open_regular_file(path, O_RDWR | O_CREAT);
  if (fd >= 0 && ftruncate(fd, 0) != 0) {
    // Saved because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  // Unlike fopen, fdopen does not truncate for "w+", hence the ftruncate above.
  return stream_of(fd, "w+");
}
