#pragma once
// The three bulletin files. Each new bulletin is written to a temporary file
// in the folder of the one it replaces and renamed over it only when every
// byte is written and synced: a BBS shows either yesterday's bulletin or the
// whole new one, and a failed run (a full disk) leaves yesterday's as it was.
#include <climits>
#include <cstdio>

#include "bulletin/bulletin_config.h"

constexpr size_t OUTPUT_PATH_CAPACITY = PATH_MAX;

// A bulletin being written: its stream on the temporary file and the file it
// will replace. Dropped without commit(), it leaves nothing behind.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  OutputStream(OutputStream&& other) noexcept { take(other); }
  OutputStream& operator=(OutputStream&& other) noexcept;
  ~OutputStream() { discard(); }

  bool is_open() const { return stream_ != nullptr; }
  FILE* stream() const { return stream_; }
  // Flushes, syncs and closes the temporary file; false when some bytes
  // could not be written (the temporary file is then removed).
  bool finish();
  // Keeps a copy of the old bulletin beside it, so that an install can be
  // undone; true when there is none to keep. False when the copy cannot be
  // made (then nothing is kept).
  bool keep_old();
  // Renames the finished bulletin over the old one; false when it cannot be.
  bool install();
  // After install(): the kept copy renamed back over the new bulletin (or
  // the new one removed where there was no old one). False when it cannot be.
  bool undo_install();
  // Removes the kept copy, if any.
  void drop_kept();
  // finish() then install(): false leaves the old bulletin as it was.
  bool commit();
  // Removes the temporary file, open or finished; the old bulletin stays.
  void discard();

  // Starts a bulletin that will replace path; a closed stream when that
  // cannot be (see create_bulletin_output).
  static OutputStream create(const char* path);

 private:
  void take(OutputStream& other);

  FILE* stream_ = nullptr;
  bool finished_ = false;   // closed, complete, waiting for install()
  bool installed_ = false;  // renamed over the old one, kept copy still there
  bool kept_ = false;       // kept_path_ holds a copy of the old bulletin
  char temp_path_[OUTPUT_PATH_CAPACITY] = {};
  char kept_path_[OUTPUT_PATH_CAPACITY] = {};
  char final_path_[OUTPUT_PATH_CAPACITY] = {};
};

struct BulletinOutputs {
  OutputStream ansi;
  OutputStream plain;
  OutputStream rip;
};

// Starts the bulletin that will replace path, links followed, so a bulletin
// reached through a symbolic link is replaced where it lies. Closed when path
// is empty, its folder is missing or cannot be written, or an existing file
// there is not a regular file or may not be written.
OutputStream create_bulletin_output(const char* path);

// Starts every output whose name is not "NONE", in the order ANSI, plain,
// RIP, and stops at the first that fails: returns its name, or nullptr.
const char* open_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs);

// What a close left in the bulletins' places.
enum class BulletinsLeft {
  New,    // every open output replaced its old bulletin
  Old,    // none did: every old bulletin is as it was
  Mixed,  // an install failed and an old bulletin could not be put back
};

// Finishes every open output and, when all are complete, installs them, all
// or none: old bulletins are kept aside first, and when one install fails
// those already installed are put back. Returns the name of the first that
// could not be written or installed, or nullptr; left, when given, says what
// the places now hold.
const char* close_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs,
                                   BulletinsLeft* left = nullptr);

// Drops every open output: no bulletin is replaced.
void discard_bulletin_outputs(BulletinOutputs& outputs);
