/*
 * Gives each system call a plain function of the table's exact signature and collects them into
 * one table for the whole process. Because file_system_calls() returns a reference, an entry
 * replaced through it changes what later callers of the table reach.
 */
#include "shared/file_system_calls.h"

#include <stdio.h>
#include <unistd.h>

namespace {

int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// OFD locks need l_pid to be 0, or the kernel refuses them with EINVAL.
int lock_file(int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); }
int stat_fd(int fd, struct stat* info) { return ::fstat(fd, info); }
int stat_path(const char* path, struct stat* info) { return ::stat(path, info); }
ssize_t read_at(int fd, void* buffer, size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
ssize_t write_at(int fd, const void* data, size_t size, off_t offset) {
  return ::pwrite(fd, data, size, offset);
}
int link_file(const char* from, const char* to) { return ::link(from, to); }
int rename_file(const char* from, const char* to) { return ::rename(from, to); }
int unlink_file(const char* path) { return ::unlink(path); }

}  // namespace

FileSystemCalls system_file_calls() {
  // Filled by position, so the order must follow the struct. Swapping link_file and rename_file
  // would still compile, since their signatures are the same.
  return {open_file, lock_file, stat_fd,     stat_path,  read_at,
          write_at,  link_file, rename_file, unlink_file};
}

FileSystemCalls& file_system_calls() {
  static FileSystemCalls calls = system_file_calls();
  return calls;
}
