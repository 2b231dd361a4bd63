#include "bulletin/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool names_regular_file(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

FILE* open_regular_input(const char* path) {
  if (!names_regular_file(path)) return nullptr;
  // Non-blocking and checked again on the descriptor: a FIFO put in the
  // file's place after the look-up is still not waited on.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) ::close(fd);
  return stream;
}
