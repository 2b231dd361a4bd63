#pragma once
// The data files' system calls (shared/file_system_calls.h) counted, and one
// of them made to fail with an errno or to stop the process dead with SIGKILL,
// as a crash at that call would. Only the kinds of call chosen are counted.
//
//   InjectedFileCalls inject(FILE_CALL_LOCK, 2, Injection::fail(ESTALE));
//   ...                      // the second lock fails with ESTALE, once
//   inject.calls_seen();     // how many chosen calls were made
//
// Or the process stopped before a call until told to go on (Injection::
// stop_before), to interleave two processes at a chosen step.
//
// Restores the system's calls when it goes. Header-only.
#include <signal.h>

#include <cerrno>

#include "shared/file_system_calls.h"
#include "tests/support/child_process.h"

enum FileCallKind : unsigned {
  FILE_CALL_OPEN = 1u << 0,
  FILE_CALL_LOCK = 1u << 1,
  FILE_CALL_FSTAT = 1u << 2,
  FILE_CALL_STAT = 1u << 3,
  FILE_CALL_READ = 1u << 4,
  FILE_CALL_WRITE = 1u << 5,
  FILE_CALL_LINK = 1u << 6,
  FILE_CALL_RENAME = 1u << 7,
  FILE_CALL_UNLINK = 1u << 8,
  FILE_CALL_ANY = (1u << 9) - 1,
};

struct Injection {
  bool kill;  // SIGKILL at the call, which is then never made
  int error;  // else the call fails with this errno, the once
  // Else, when set, the process stops before the call: it sends 'P' on the
  // link and waits for any byte before it makes the call.
  const ChildLink* stop;
  static Injection crash() { return {true, 0, nullptr}; }
  static Injection fail(int error) { return {false, error, nullptr}; }
  static Injection stop_before(const ChildLink& link) { return {false, 0, &link}; }
};

class InjectedFileCalls {
 public:
  // at_call counts from 1 among the calls of the kinds chosen; 0 injects
  // nothing and only counts.
  InjectedFileCalls(unsigned kinds, int at_call, Injection what) {
    state() = {kinds, at_call, what, 0};
    FileSystemCalls& calls = file_system_calls();
    calls.open = [](const char* p, int f, mode_t m) {
      return due(FILE_CALL_OPEN) ? -1 : real().open(p, f, m);
    };
    calls.lock = [](int fd, struct flock* l) {
      return due(FILE_CALL_LOCK) ? -1 : real().lock(fd, l);
    };
    calls.fstat = [](int fd, struct stat* s) {
      return due(FILE_CALL_FSTAT) ? -1 : real().fstat(fd, s);
    };
    calls.stat = [](const char* p, struct stat* s) {
      return due(FILE_CALL_STAT) ? -1 : real().stat(p, s);
    };
    calls.pread = [](int fd, void* b, size_t n, off_t o) {
      return due(FILE_CALL_READ) ? ssize_t(-1) : real().pread(fd, b, n, o);
    };
    calls.pwrite = [](int fd, const void* b, size_t n, off_t o) {
      return due(FILE_CALL_WRITE) ? ssize_t(-1) : real().pwrite(fd, b, n, o);
    };
    calls.link = [](const char* a, const char* b) {
      return due(FILE_CALL_LINK) ? -1 : real().link(a, b);
    };
    calls.rename = [](const char* a, const char* b) {
      return due(FILE_CALL_RENAME) ? -1 : real().rename(a, b);
    };
    calls.unlink = [](const char* p) { return due(FILE_CALL_UNLINK) ? -1 : real().unlink(p); };
  }
  ~InjectedFileCalls() { file_system_calls() = system_file_calls(); }
  InjectedFileCalls(const InjectedFileCalls&) = delete;
  InjectedFileCalls& operator=(const InjectedFileCalls&) = delete;

  int calls_seen() const { return state().seen; }

 private:
  struct State {
    unsigned kinds;
    int at_call;
    Injection what;
    int seen;
  };
  static State& state() {
    static State s{};
    return s;
  }
  static const FileSystemCalls& real() {
    static const FileSystemCalls calls = system_file_calls();
    return calls;
  }
  // Counts a chosen call; true when it is to fail (errno set). A crash
  // never returns.
  static bool due(unsigned kind) {
    State& s = state();
    if ((s.kinds & kind) == 0) return false;
    if (++s.seen != s.at_call) return false;
    if (s.what.kill) raise(SIGKILL);
    if (s.what.stop) {
      s.what.stop->send('P');
      s.what.stop->receive();
      return false;
    }
    errno = s.what.error;
    return true;
  }
};
