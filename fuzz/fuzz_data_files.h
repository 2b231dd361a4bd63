#pragma once
// Arbitrary bytes laid out as the five data files of a door folder: the
// first five bytes give each file's share of the rest (a zero share and an
// odd last byte leave the file missing), so lengths that are no multiple of
// a record, empty files and missing files all come up.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shared/data_file_names.h"

inline constexpr const char* FUZZ_DATA_FILES[] = {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE,
                                                  LAST_MONTH_FILE, SINGLE_GAME_FILE};

inline void lay_out_data_files(const std::string& dir, const uint8_t* data, size_t size) {
  constexpr size_t FILES = 5;
  uint8_t share[FILES] = {};
  for (size_t i = 0; i < FILES && i < size; ++i) share[i] = data[i];
  const size_t head = size < FILES ? size : FILES;
  const uint8_t* rest = data + head;
  const size_t rest_size = size - head;
  unsigned total = 0;
  for (uint8_t s : share) total += s;
  size_t at = 0;
  for (size_t i = 0; i < FILES; ++i) {
    const std::string path = dir + "/" + FUZZ_DATA_FILES[i];
    std::remove(path.c_str());
    size_t length = total == 0 ? 0 : size_t(uint64_t(rest_size) * share[i] / total);
    if (i == FILES - 1) length = rest_size - at;
    if (length == 0 && (share[i] & 1)) continue;  // missing
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      if (length > 0) std::fwrite(rest + at, 1, length, f);
      std::fclose(f);
    }
    at += length;
  }
}

// A fresh folder under /tmp for the run, removed with everything in it when
// the fuzzer exits.
inline const std::string& fuzz_folder(const char* prefix) {
  static const std::string dir = [prefix] {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  static const bool cleanup_registered = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return true;
  }();
  (void)cleanup_registered;
  return dir;
}
