#include "shared/file_sharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/file_system_calls.h"

namespace {

// A path whose file keeps being replaced under the open is left to the
// caller's retry rather than chased here for ever.
constexpr int REPLACED_FILE_TRIES = 8;

struct OpenPlan {
  int flags;
  short lock_type;
};

OpenPlan plan_for(ShareAccess access) {
  switch (access) {
    case ShareAccess::SharedUpdate:
      return {O_RDWR | O_CREAT, F_RDLCK};
    case ShareAccess::ExclusiveUpdate:
      return {O_RDWR | O_CREAT, F_WRLCK};
    case ShareAccess::ExclusiveRead:
      return {O_RDWR, F_WRLCK};
    case ShareAccess::SharedRead:
      return {O_RDONLY, F_RDLCK};
  }
  return {O_RDONLY, F_RDLCK};
}

// Write permission refused, as opposed to the file being missing.
bool may_not_write(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens without waiting on whatever the path names (a FIFO with no writer, a
// device); whether it is a regular file is seen once the lock is held.
int open_without_waiting(const char* path, int flags) {
  const int fd = open_never_creating_through_a_link(path, flags | O_CLOEXEC | O_NONBLOCK);
  // A FIFO without a reader, a device without its hardware, a directory
  // opened for writing.
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) errno = NOT_A_REGULAR_FILE;
  return fd;
}

// Opens with the plan, or read-only under a read lock where an exclusive read
// may not open the file for writing.
int open_for_plan(const char* path, OpenPlan& plan, ShareAccess access) {
  const int fd = open_without_waiting(path, plan.flags);
  if (fd >= 0 || access != ShareAccess::ExclusiveRead || !may_not_write(errno)) return fd;
  plan = {O_RDONLY, F_RDLCK};
  return open_without_waiting(path, O_RDONLY);
}

// 0 for a regular file, NOT_A_REGULAR_FILE for anything else, or the errno
// of an fstat that failed: only a file seen is called not a regular one.
int regular_file_error(int fd) {
  struct stat info;
  if (file_system_calls().fstat(fd, &info) != 0) return errno;
  return S_ISREG(info.st_mode) ? 0 : NOT_A_REGULAR_FILE;
}

enum class HeldFile { Named, Replaced, NotRegular, Failed };

// The locked descriptor is a regular file and still the one that the path
// names: not deleted or renamed away (the month rollover) between the open
// and the lock. Its device, for the cache check, when it is.
// A call that fails for another reason than a replaced file (an I/O error,
// a server gone) leaves its errno in error.
HeldFile check_held(int fd, const char* path, dev_t& device, int& error) {
  struct stat held, named;
  if (file_system_calls().fstat(fd, &held) != 0) {
    error = errno;
    return file_replaced(error) ? HeldFile::Replaced : HeldFile::Failed;
  }
  if (!S_ISREG(held.st_mode)) return HeldFile::NotRegular;
  if (held.st_nlink == 0) return HeldFile::Replaced;
  if (file_system_calls().stat(path, &named) != 0) {
    error = errno;
    return file_replaced(error) ? HeldFile::Replaced : HeldFile::Failed;
  }
  device = held.st_dev;
  const bool same = held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  return same ? HeldFile::Named : HeldFile::Replaced;
}

// ESTALE from the open; or ENOENT from it while the path names a file again
// (deleted and made anew by another node meanwhile).
bool file_replaced_at_open(int error, const char* path) {
  if (error == ESTALE) return true;
  struct stat info;
  return error == ENOENT && file_system_calls().stat(path, &info) == 0;
}

ShareOpenResult failed(ShareStatus status, int error) { return {status, -1, error}; }

// File systems whose clients keep a copy of the data that another machine's
// writes do not reach: NFS, SMB/CIFS, FUSE (GlusterFS and the like), Ceph,
// AFS. Asked once per device: the answer never changes while mounted.
bool may_cache_other_machines_data(int fd, dev_t device) {
  constexpr unsigned long NFS = 0x6969, SMB = 0x517B, CIFS = 0xFF534D42, SMB2 = 0xFE534D42,
                          FUSE = 0x65735546, CEPH = 0x00C36400, AFS = 0x5346414F;
  struct KnownDevice {
    dev_t device;
    bool caches;
  };
  static KnownDevice known[8];
  static int known_count = 0;
  for (int i = 0; i < known_count; ++i) {
    if (known[i].device == device) return known[i].caches;
  }
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  const unsigned long type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  const bool caches = type == NFS || type == SMB || type == CIFS || type == SMB2 || type == FUSE ||
                      type == CEPH || type == AFS;
  if (known_count < 8) known[known_count++] = {device, caches};
  return caches;
}

// Now that the lock is held, what this process reads must be what the file
// holds, not the client's cached pages from before another machine's last
// update: they are dropped, so reads go to the server. A local disk has one
// page cache for every process, so nothing is dropped there.
void read_afresh_after_lock(int fd, dev_t device) {
  if (may_cache_other_machines_data(fd, device)) posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

ShareOpenResult open_with_plan(const char* path, ShareAccess access, OpenPlan plan) {
  for (int attempt = 0; attempt < REPLACED_FILE_TRIES; ++attempt) {
    OpenPlan used = plan;
    const int fd = open_for_plan(path, used, access);
    if (fd < 0 && file_replaced_at_open(errno, path)) continue;
    if (fd < 0) return failed(ShareStatus::Failed, errno);
    const int refused = lock_file_byte(fd, used.lock_type, SHARE_LOCK_OFFSET);
    if (refused != 0) {
      // A FIFO or device refuses the lock; a file server that is gone
      // refuses it and the fstat too, and then its own reason is told.
      const int kind = regular_file_error(fd);
      ::close(fd);
      if (file_replaced(refused)) continue;
      if (kind == NOT_A_REGULAR_FILE) return failed(ShareStatus::Failed, NOT_A_REGULAR_FILE);
      const bool held = refused == EACCES || refused == EAGAIN;
      return failed(held ? ShareStatus::Denied : ShareStatus::Failed, refused);
    }
    dev_t device = 0;
    int error = 0;
    const HeldFile checked = check_held(fd, path, device, error);
    if (checked == HeldFile::Named) {
      // O_NONBLOCK stays: on a regular file Linux ignores it, and clearing it
      // would cost every update a system call.
      read_afresh_after_lock(fd, device);
      return {ShareStatus::Opened, fd, 0};
    }
    ::close(fd);
    if (checked == HeldFile::NotRegular) return failed(ShareStatus::Failed, NOT_A_REGULAR_FILE);
    if (checked == HeldFile::Failed) return failed(ShareStatus::Failed, error);
  }
  return failed(ShareStatus::Denied, EAGAIN);
}

struct StreamMode {
  OpenPlan plan;
  bool truncate;
  char fdopen_mode[3];
};

bool parse_stream_mode(const char* mode, StreamMode& out) {
  const bool update = std::strchr(mode, '+') != nullptr;
  out.truncate = false;
  switch (mode[0]) {
    case 'r':
      out.plan = {update ? O_RDWR : O_RDONLY, short(update ? F_WRLCK : F_RDLCK)};
      break;
    case 'w':
      out.plan = {(update ? O_RDWR : O_WRONLY) | O_CREAT, F_WRLCK};
      out.truncate = true;
      break;
    case 'a':
      out.plan = {(update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND, F_WRLCK};
      break;
    default:
      return false;
  }
  out.fdopen_mode[0] = mode[0];
  out.fdopen_mode[1] = update ? '+' : '\0';
  out.fdopen_mode[2] = '\0';
  return true;
}

}  // namespace

bool file_replaced(int error) { return error == ESTALE || error == ENOENT; }

const char* share_error_text(int error) {
  if (error == NOT_A_REGULAR_FILE) return "not a regular file (a directory, FIFO or device)";
  return error != 0 ? std::strerror(error) : "unknown error";
}

int open_never_creating_through_a_link(const char* path, int flags) {
  FileSystemCalls& fs = file_system_calls();
  const auto open_retrying = [&](int with) {
    for (;;) {
      const int fd = fs.open(path, with, SHARE_CREATE_MODE);
      if (fd >= 0 || errno != EINTR) return fd;
    }
  };
  if ((flags & O_CREAT) == 0) return open_retrying(flags);
  // An existing file (a link to one too) is opened as it is; a new one only
  // with O_EXCL, which never goes through a link, so a dangling link
  // planted in the folder cannot make the program write where it points.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open_retrying(flags & ~O_CREAT);
    if (fd >= 0 || errno != ENOENT) return fd;
    const int made = open_retrying(flags | O_EXCL);
    if (made >= 0 || errno != EEXIST) return made;
    // Made by another process meanwhile, or a link whose target is missing.
  }
  struct stat info;
  errno = lstat(path, &info) == 0 && S_ISLNK(info.st_mode) ? ELOOP : EEXIST;
  return -1;
}

int open_regular_file(const char* path, int flags) {
  const int fd = open_never_creating_through_a_link(path, flags | O_CLOEXEC | O_NONBLOCK);
  // A FIFO without a reader, a device without its hardware, a directory
  // opened for writing.
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) errno = NOT_A_REGULAR_FILE;
  if (fd < 0) return fd;
  struct stat info;
  if (file_system_calls().fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = NOT_A_REGULAR_FILE;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int lock_file_byte(int fd, short type, int64_t offset) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  lock.l_pid = 0;
  for (;;) {
    if (file_system_calls().lock(fd, &lock) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

ShareOpenResult share_open(const char* path, ShareAccess access) {
  return open_with_plan(path, access, plan_for(access));
}

ShareStreamResult share_fopen(const char* path, const char* mode) {
  StreamMode parsed;
  if (!parse_stream_mode(mode, parsed)) return {ShareStatus::Failed, nullptr, EINVAL};
  // The plan is never ExclusiveRead's, so no read-only fallback applies.
  const ShareOpenResult opened = open_with_plan(path, ShareAccess::SharedRead, parsed.plan);
  if (opened.status != ShareStatus::Opened) return {opened.status, nullptr, opened.error};
  if (parsed.truncate && ftruncate(opened.fd, 0) != 0) {
    const int error = errno;
    ::close(opened.fd);
    return {ShareStatus::Failed, nullptr, error};
  }
  FILE* stream = fdopen(opened.fd, parsed.fdopen_mode);
  if (!stream) {
    const int error = errno;
    ::close(opened.fd);
    return {ShareStatus::Failed, nullptr, error};
  }
  return {ShareStatus::Opened, stream, 0};
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    replaced_ = other.replaced_;
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

void SharedFile::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

void SharedFile::note_error(int error) const {
  // The first failure is the one that counts: what came after it may
  // only be its consequence.
  if (error_ == 0 || file_replaced(error)) error_ = error;
  if (file_replaced(error)) replaced_ = true;
}

int64_t SharedFile::length() const {
  struct stat info;
  if (fd_ < 0) return 0;
  if (file_system_calls().fstat(fd_, &info) != 0) {
    note_error(errno);
    return 0;
  }
  return int64_t(info.st_size);
}

long SharedFile::read_at(int64_t offset, uint8_t* buffer, long size) const {
  long done = 0;
  while (done < size) {
    const ssize_t n =
        file_system_calls().pread(fd_, buffer + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) note_error(errno);
    if (n <= 0) break;
    done += long(n);
  }
  return done;
}

bool SharedFile::write_at(int64_t offset, const uint8_t* data, long size) const {
  long done = 0;
  while (done < size) {
    const ssize_t n =
        file_system_calls().pwrite(fd_, data + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) note_error(errno);
    if (n == 0) note_error(ENOSPC);  // nothing taken and no reason given: a full disk
    if (n <= 0) return false;
    done += long(n);
  }
  return true;
}

bool SharedFile::truncate(int64_t length) const {
  for (;;) {
    if (ftruncate(fd_, off_t(length)) == 0) return true;
    if (errno != EINTR) {
      note_error(errno);
      return false;
    }
  }
}
