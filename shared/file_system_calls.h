#pragma once
// The file system calls under the game's data files, in one table, so that a
// test can make any one of them fail (a full disk, a file another machine
// replaced) or stop the process dead at it, as a crash would. The programs
// never change it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

struct FileSystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*lock)(int fd, struct flock* lock);  // fcntl(fd, F_OFD_SETLK, lock)
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  ssize_t (*pread)(int fd, void* buffer, size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};

// The table in force: the system's own calls unless a test replaced some.
FileSystemCalls& file_system_calls();
// The system's own calls.
FileSystemCalls system_file_calls();
