#include "game/records/caller_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "doorkit/door.h"
#include "game/session/session_log.h"
#include "shared/file_sharing.h"
#include "shared/file_system_calls.h"
#include "shared/player_record.h"

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr int REPLACED_FILE_TRIES = 4;
// Long enough to read the one line before the BBS takes the caller back.
constexpr uint32_t ALREADY_PLAYING_MS = 2000;

struct HeldLock {
  SharedFile file;
  int64_t offset = -1;
};
HeldLock held;

// 0 when taken, else the errno of the refusal.
int lock_byte(int fd, int64_t offset) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  for (;;) {
    if (file_system_calls().lock(fd, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// The lock file, a regular file opened without waiting on a FIFO or device.
int open_lock_file(const std::string& path) {
  const int fd =
      file_system_calls().open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, SHARE_CREATE_MODE);
  if (fd < 0) return -1;
  struct stat info;
  if (file_system_calls().fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

int64_t caller_lock_offset(const char* user_name) {
  // The name as the record keeps it (35 characters at most), letters folded
  // as same_user_name compares them.
  char name[USER_NAME_CAPACITY];
  copy_text_field(name, sizeof name, user_name);
  uint64_t hash = FNV_OFFSET;
  for (const char* c = name; *c; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 32);
    hash = (hash ^ byte) * FNV_PRIME;
  }
  return int64_t(hash % uint64_t(SHARE_LOCK_OFFSET));
}

CallerLock take_caller_lock() {
  const int64_t offset = caller_lock_offset(door_info().user_name);
  if (held.file.is_open() && held.offset == offset) return CallerLock::Held;
  release_caller_lock();
  const std::string path = door_file_path(CALLER_LOCK_FILE);
  for (int attempt = 0; attempt < REPLACED_FILE_TRIES; ++attempt) {
    SharedFile file(open_lock_file(path));
    if (!file.is_open()) {
      if (errno == ESTALE) continue;
      return CallerLock::Unusable;
    }
    const int refused = lock_byte(file.fd(), offset);
    if (refused == EACCES || refused == EAGAIN) return CallerLock::Elsewhere;
    if (file_replaced(refused)) continue;
    if (refused != 0) return CallerLock::Unusable;
    held.file = std::move(file);
    held.offset = offset;
    return CallerLock::Held;
  }
  return CallerLock::Unusable;
}

void release_caller_lock() {
  held.file.close();
  held.offset = -1;
}

bool admit_caller() {
  switch (take_caller_lock()) {
    case CallerLock::Held: return true;
    case CallerLock::Unusable:
      log_line("Caller lock file MORVANTE.LCK unusable, caller not guarded");
      return true;
    case CallerLock::Elsewhere: break;
  }
  door_print("\r\nYou are already playing on another node: returning you to the BBS.\r\n");
  door_sleep(ALREADY_PLAYING_MS);
  log_line("User is already playing on another node");
  door_exit(10, false);
  return false;
}
