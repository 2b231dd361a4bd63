#pragma once
// One caller on one node: a visit holds a lock for its caller from the load
// of the record to the end of the door, so the same caller entering on a
// second node is turned back before anything is read or written. The lock is
// a byte of MORVANTE.LCK chosen by the caller's name (case of ASCII letters
// ignored, as records are matched); the file holds no data and the name never
// becomes a path. The kernel lets go of it when the process ends, however it
// ends.
#include <cstdint>

#include "shared/data_file_names.h"
#include "shared/file_sharing.h"

enum class CallerLock {
  Held,       // this process holds the caller's lock
  Elsewhere,  // another process holds it: the caller is playing on another node
  Unusable,   // the lock file cannot be used (the visit goes on unguarded)
};

// The lock a visit holds for its caller, from the load to the exit.
struct HeldCallerLock {
  SharedFile file;
  int64_t offset = -1;
};

// Takes the lock of this caller (door_info().user_name) into held, one try.
// A lock held already for the same caller is kept.
CallerLock take_caller_lock(HeldCallerLock& held);
// The caller's lock taken, or the caller turned back: told in one line,
// logged, errorlevel 10, nothing read or written. False only when an exit
// is already running. A lock file that cannot be used is logged and the
// visit goes on, as it would without the guard.
bool admit_caller(HeldCallerLock& held);
// Lets go of the lock, if held.
void release_caller_lock(HeldCallerLock& held);

// The byte of the lock file that stands for a caller's name: below 2 GiB,
// like the sharing byte, for lock protocols with 32-bit offsets.
int64_t caller_lock_offset(const char* user_name);
