#pragma once
// A fresh directory under /tmp, removed with everything in it, and whole-file
// reads and writes for laying out and checking what a test puts there.
//
// Header-only and free of the test framework, so the benchmarks use it too.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// The bytes of a file; empty when it cannot be read.
// Read with stdio: g++ 12 warns of a null dereference inside istreambuf_iterator.
inline std::string read_whole_file(const std::string& path) {
  std::string bytes;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

// Replaces the file with bytes.
inline void write_whole_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

class ScratchDir {
 public:
  // /tmp/PREFIX-XXXXXX; path() is empty when it could not be made.
  explicit ScratchDir(const std::string& prefix = "morvante-test") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes name (a relative path, its directories made as needed); returns its full path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
    write_whole_file(full, bytes);
    return full;
  }
  std::string read(const std::string& name) const { return read_whole_file(file(name)); }

 private:
  std::string path_;
};
