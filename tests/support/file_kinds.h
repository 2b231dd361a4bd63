#pragma once
// Files that are not regular files, put where a program expects one: a FIFO
// nobody writes to (an open or read of it would wait for ever), a directory,
// a character device (through a symbolic link to /dev/null), and a symbolic
// link to a FIFO.
//
// Header-only, so the door's, the kit's and the shared code's tests use it.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

enum class FileKind { Fifo, Directory, Device, LinkToFifo };

inline const char* name_of(FileKind kind) {
  switch (kind) {
    case FileKind::Fifo:
      return "a FIFO";
    case FileKind::Directory:
      return "a directory";
    case FileKind::Device:
      return "a device";
    case FileKind::LinkToFifo:
      return "a link to a FIFO";
  }
  return "?";
}

constexpr FileKind EVERY_FILE_KIND[] = {FileKind::Fifo, FileKind::Directory, FileKind::Device,
                                        FileKind::LinkToFifo};

// Replaces whatever path names with a file of that kind; false when it
// could not be made.
inline bool make_file_of_kind(const std::string& path, FileKind kind) {
  ::unlink(path.c_str());
  ::rmdir(path.c_str());
  switch (kind) {
    case FileKind::Fifo:
      return mkfifo(path.c_str(), 0666) == 0;
    case FileKind::Directory:
      return mkdir(path.c_str(), 0755) == 0;
    case FileKind::Device:
      return symlink("/dev/null", path.c_str()) == 0;
    case FileKind::LinkToFifo: {
      const std::string fifo = path + ".fifo";
      ::unlink(fifo.c_str());
      return mkfifo(fifo.c_str(), 0666) == 0 && symlink(fifo.c_str(), path.c_str()) == 0;
    }
  }
  return false;
}

inline void remove_file_of_kind(const std::string& path) {
  ::unlink(path.c_str());
  ::rmdir(path.c_str());
  ::unlink((path + ".fifo").c_str());
}

// A child that would hang on such a file dies of SIGALRM instead, so a test
// fails rather than waits for ever.
inline void fail_instead_of_hanging(unsigned seconds) {
  signal(SIGALRM, SIG_DFL);
  alarm(seconds);
}
