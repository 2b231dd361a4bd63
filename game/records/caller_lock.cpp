/*
 * Guards a caller by locking one byte of a shared file, at an offset hashed from the name.
 * admit_caller turns the result of take_caller_lock into a decision, and the lock lasts as long as
 * the open file kept in HeldCallerLock.
 */
#include "game/records/caller_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "doorkit/door/door.h"
#include "game/records/session_log.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr int REPLACED_FILE_TRIES = 4;
// Long enough to read the one line before the BBS takes the caller back.
constexpr uint32_t ALREADY_PLAYING_MS = 2000;

}  // namespace

int64_t caller_lock_offset(const char* user_name) {
  // The name as the record keeps it (35 characters at most), letters folded
  // as same_user_name compares them.
  char name[USER_NAME_CAPACITY];
  copy_text_field(name, sizeof name, user_name);
  uint64_t hash = FNV_OFFSET;
  for (const char* c = name; *c; ++c) {
    // Unsigned, so that a byte above 127 is not sign-extended into the upper bits of the hash.
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 32);
    hash = (hash ^ byte) * FNV_PRIME;
  }
  // The remainder is always less than SHARE_LOCK_OFFSET, so no caller's byte can fall on that
  // offset.
  return int64_t(hash % uint64_t(SHARE_LOCK_OFFSET));
}

CallerLock take_caller_lock(HeldCallerLock& held) {
  const int64_t offset = caller_lock_offset(door_info().user_name);
  if (held.file.is_open() && held.offset == offset) return CallerLock::Held;
  // The holder has room for one lock, so one for another name goes first; if the attempt then
  // fails, nothing is held.
  release_caller_lock(held);
  const std::string path = door_file_path(CALLER_LOCK_FILE);
  for (int attempt = 0; attempt < REPLACED_FILE_TRIES; ++attempt) {
    SharedFile file(open_regular_file(path.c_str(), O_RDWR | O_CREAT));
    if (!file.is_open()) {
      if (errno == ESTALE) continue;
      return CallerLock::Unusable;
    }
    const int refused = lock_file_byte(file.fd(), F_WRLCK, offset);
    // POSIX allows either code for a conflicting lock, so both mean another holder and not a
    // broken file.
    if (refused == EACCES || refused == EAGAIN) return CallerLock::Elsewhere;
    if (file_replaced(refused)) continue;
    if (refused != 0) return CallerLock::Unusable;
    // The open file has to move into held, as closing its descriptor would drop the lock.
    held.file = std::move(file);
    held.offset = offset;
    return CallerLock::Held;
  }
  return CallerLock::Unusable;
}

void release_caller_lock(HeldCallerLock& held) {
  held.file.close();
  // Real offsets are never negative, so -1 matches no caller.
  held.offset = -1;
}

bool admit_caller(HeldCallerLock& held) {
  switch (take_caller_lock(held)) {
    case CallerLock::Held:
      return true;
    case CallerLock::Unusable:
      log_line("Caller lock file MORVANTE.LCK unusable, caller not guarded");
      return true;
    case CallerLock::Elsewhere:
      break;
  }
  door_print("\r\nYou are already playing on another node: returning you to the BBS.\r\n");
  door_sleep(ALREADY_PLAYING_MS);
  log_line("User is already playing on another node");
  door_exit(10, false);
  return false;
}
