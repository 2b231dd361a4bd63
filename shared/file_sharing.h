#pragma once
// DOS sharing modes carried over to POSIX so that they hold between every
// process using the same directory, on other machines too where the network
// file system passes locks to its server (docs/shared-folder.md):
//  - deny read and write succeeds only when no other process has the file open;
//  - deny none succeeds unless another process holds it with deny read and write.
// Built on open-file-description (OFD) byte-range locks taken right after the
// open, on a lock byte far beyond any data: deny none holds a read lock on it,
// deny read and write a write lock. Every program that opens the game's files
// must take its locks on this byte. Data bytes are never locked, so byte-range
// locks that a network file system enforces never stand in the way of a read.
#include <cstdint>
#include <cstdio>

// Below 2 GiB so that file systems and lock protocols with 32-bit offsets
// carry it; no data file comes near it.
constexpr int64_t SHARE_LOCK_OFFSET = 0x7FFFFFF0;
constexpr int64_t SHARE_LOCK_LENGTH = 1;
// New files get these permissions, less the umask.
constexpr unsigned SHARE_CREATE_MODE = 0666;

enum class ShareAccess {
  SharedUpdate,     // read/write, created empty when missing, deny none
  ExclusiveUpdate,  // read/write, created empty when missing, deny read and write
  // Read only, never created, deny read and write. The write lock needs a
  // descriptor open for writing, so the file is opened read-write (nothing is
  // ever written through it). Where this process may not write the file (its
  // permissions, a read-only mount) it is opened read-only under a read lock:
  // it still waits for an update in progress and keeps updates out while held,
  // but no longer keeps other readers out, which a reader never needs.
  ExclusiveRead,
  SharedRead,  // read only, never created, deny none
};

enum class ShareStatus {
  Opened,
  Denied,  // another process holds the file in a conflicting mode: worth a retry
  Failed,  // anything else (missing, no permission, too many files): never retried
};

struct ShareOpenResult {
  ShareStatus status;
  int fd;     // valid when Opened
  int error;  // errno of the failure
};

// An error that means the file this process had open is no longer the one
// its name stands for: another machine deleted or replaced it (a month
// rollover), and a network file system says so only when the descriptor is
// used (ESTALE), or the file went while it was being opened (ENOENT). Such a
// file is opened again, never reported as a failure.
bool file_replaced(int error);

// The error of a path that names a directory, a FIFO or a device: every file
// the programs open must be a regular file, and finding out never waits (a
// FIFO would otherwise hold the open for ever). Outside errno's values.
constexpr int NOT_A_REGULAR_FILE = 0x10000;
// The text of an error of these opens: strerror's, or that of NOT_A_REGULAR_FILE.
const char* share_error_text(int error);

// open(2) with flags, but under O_CREAT a file is only ever made with
// O_EXCL: an existing file, or a link to one, is opened as it is, and a
// dangling link fails with ELOOP instead of creating the file it points to.
int open_never_creating_through_a_link(const char* path, int flags);
// Opens path without waiting (a FIFO with no writer, a device) and keeps the
// descriptor only for a regular file; -1 with errno otherwise, a directory,
// FIFO or device giving NOT_A_REGULAR_FILE. Created with SHARE_CREATE_MODE
// under O_CREAT, close-on-exec; the descriptor then blocks as usual.
int open_regular_file(const char* path, int flags);
// An OFD lock of type on the one byte at offset, without waiting: 0, or the
// errno of the refusal (EAGAIN or EACCES while another holds it).
int lock_file_byte(int fd, short type, int64_t offset);

// One try, no waiting. A file that is deleted or replaced under the open or
// the lock is opened again, so the lock is always on the file that the path
// names.
ShareOpenResult share_open(const char* path, ShareAccess access);

// A stdio stream opened as fopen would ("r", "w" or "a", each with or
// without "+"; "b" and "t" are ignored: there is no text translation). A stream
// that writes holds the file with deny read and write, one that only reads
// with deny none. "w" empties the file only once the lock is held.
struct ShareStreamResult {
  ShareStatus status;
  FILE* stream;  // valid when Opened; fclose releases the lock
  int error;
};
ShareStreamResult share_fopen(const char* path, const char* mode);

// A descriptor that closes itself (the lock goes with it).
class SharedFile {
 public:
  SharedFile() = default;
  explicit SharedFile(int fd) : fd_(fd) {}
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  SharedFile(SharedFile&& other) noexcept
      : fd_(other.fd_), replaced_(other.replaced_), error_(other.error_) {
    other.fd_ = -1;
  }
  SharedFile& operator=(SharedFile&& other) noexcept;
  ~SharedFile() { close(); }
  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();
  // Length of the file, 0 when it cannot be read (error() then says why).
  int64_t length() const;
  // Whole-record I/O at byte offset, each one positioned write or read
  // (continued only when the system moves fewer bytes). read_at returns the
  // bytes read (short at end of file, or at an error, which error() then
  // holds: only a short read without one is the end of the data); write_at true when all
  // bytes were written.
  long read_at(int64_t offset, uint8_t* buffer, long size) const;
  bool write_at(int64_t offset, const uint8_t* data, long size) const;
  // Cuts or extends the file to length bytes.
  bool truncate(int64_t length) const;
  // A length, read or write found the file replaced (file_replaced): what it
  // read or wrote is not the file's, and the operation must start again on
  // a fresh open.
  bool replaced() const { return replaced_; }
  // The errno of the first call that failed since the open (or of a
  // replaced file), 0 when none did. A read that came back short with an
  // error is this, never the end of the file: callers look here before
  // they take a short read for "no more data".
  int error() const { return error_; }

 private:
  // Notes a failed call's errno; the error itself goes on to the caller.
  void note_error(int error) const;

  int fd_ = -1;
  mutable bool replaced_ = false;
  mutable int error_ = 0;
};
