#pragma once
// The node lock: one door at a time on a node. Each node is one byte of the
// lock file in the door directory (PREFIX.NOD), held under an
// open-file-description write lock for the whole visit, so a second door on
// the node (a local test beside a BBS caller) never shares its session log,
// its drop files or its endpoint. The lock dies with the process that held
// it: a killed door leaves nothing to clean up.
#include <string>

// "PREFIX.NOD", e.g. MORVANTE.NOD.
std::string node_lock_name(const char* prefix);

enum class NodeLock {
  Held,      // this process has the node until release or exit
  Taken,     // another running door has it
  Unusable,  // the lock file cannot be opened or locked; reason says why
};

class NodeLockFile {
 public:
  NodeLockFile() = default;
  ~NodeLockFile() { release(); }
  NodeLockFile(const NodeLockFile&) = delete;
  NodeLockFile& operator=(const NodeLockFile&) = delete;

  // Takes node's byte of the lock file at path, without waiting; a node held
  // before is let go first.
  NodeLock take(const std::string& path, int node, std::string& reason);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
