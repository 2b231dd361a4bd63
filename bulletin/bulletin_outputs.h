#pragma once
// The three bulletin files. Each is created, or emptied when it exists, and
// held denying other programs read and write access for as long as it is
// written, so a BBS never shows half a bulletin.
#include <cstdio>

#include "bulletin/bulletin_config.h"

// A bulletin file's stream; closed with the object.
class OutputStream {
 public:
  OutputStream() = default;
  explicit OutputStream(FILE* stream) : stream_(stream) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  OutputStream(OutputStream&& other) noexcept : stream_(other.stream_) { other.stream_ = nullptr; }
  OutputStream& operator=(OutputStream&& other) noexcept;
  ~OutputStream() { close(); }

  bool is_open() const { return stream_ != nullptr; }
  FILE* stream() const { return stream_; }
  // Flushes and closes; false when some bytes could not be written.
  bool close();

 private:
  FILE* stream_ = nullptr;
};

struct BulletinOutputs {
  OutputStream ansi;
  OutputStream plain;
  OutputStream rip;
};

// Creates or empties path for writing under the exclusive lock; a closed
// stream when that fails (missing directory, no permission, not a file that
// can be written, or held by another process).
OutputStream create_exclusive_output(const char* path);

// Opens every output whose name is not "NONE", in the order ANSI, plain,
// RIP, and stops at the first that fails: returns its name, or nullptr.
const char* open_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs);

// Closes every open output; returns the name of the first whose bytes could
// not all be written, or nullptr.
const char* close_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs);
