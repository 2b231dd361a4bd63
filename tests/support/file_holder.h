#pragma once
// Another node: a separate process that holds a file in a DOS sharing mode
// until released, for tests of what this process may open meanwhile.
//
// Header-only, like child_process.h, so any test area can use it.
#include <unistd.h>

#include <string>

#include "shared/file_sharing.h"
#include "tests/support/child_process.h"

class FileHolder {
 public:
  FileHolder(const std::string& path, ShareAccess access)
      : child_([path, access](ChildLink& link) {
          const ShareOpenResult opened = share_open(path.c_str(), access);
          link.send(opened.status == ShareStatus::Opened ? 'H' : 'X');
          link.receive();
          if (opened.fd >= 0) ::close(opened.fd);
          return 0;
        }) {
    held_ = child_.receive() == 'H';
  }
  ~FileHolder() { release(); }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  // Whether the process got the file in that mode.
  bool held() const { return held_; }
  // Returns once the process has ended, so its hold is gone.
  void release() {
    if (released_) return;
    released_ = true;
    child_.send('R');
    child_.wait();
  }

 private:
  ChildProcess child_;
  bool held_ = false;
  bool released_ = false;
};
