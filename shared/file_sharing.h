#pragma once
// DOS sharing modes carried over to POSIX so that they hold between every
// process using the same directory, network file systems included:
//  - deny read and write succeeds only when no other process has the file open;
//  - deny none succeeds unless another process holds it with deny read and write.
// Built on open-file-description (OFD) byte-range locks taken right after the
// open, on a lock byte far beyond any data.
#include <cstdint>

enum class ShareAccess {
  SharedUpdate,     // read/write, created empty when missing, deny none
  ExclusiveUpdate,  // read/write, created empty when missing, deny read and write
  ExclusiveRead,    // read only, never created, deny read and write
  SharedRead,       // read only, never created, deny none
};

enum class ShareStatus {
  Opened,
  Denied,  // another process holds the file in a conflicting mode: worth a retry
  Failed,  // anything else (missing, no permission, too many files): never retried
};

struct ShareOpenResult {
  ShareStatus status;
  int fd;          // valid when Opened
  int error;       // errno of the failure
};

// One try, no waiting.
ShareOpenResult share_open(const char* path, ShareAccess access);

// A descriptor that closes itself (the lock goes with it).
class SharedFile {
 public:
  SharedFile() = default;
  explicit SharedFile(int fd) : fd_(fd) {}
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  SharedFile(SharedFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  SharedFile& operator=(SharedFile&& other) noexcept;
  ~SharedFile() { close(); }
  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close();
  // Length of the file, 0 when it cannot be read.
  int64_t length() const;
  // Whole-record I/O at byte offset; return the bytes moved (short at end of file).
  long read_at(int64_t offset, uint8_t* buffer, long size) const;
  bool write_at(int64_t offset, const uint8_t* data, long size) const;

 private:
  int fd_ = -1;
};
