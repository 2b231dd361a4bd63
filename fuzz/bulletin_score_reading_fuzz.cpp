// Arbitrary bytes as the door folder's score files, read as morboard reads
// them for its bulletins: no crash, no undefined behaviour, at most ten
// entries a list, and every name printable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bulletin/score_reading.h"
#include "fuzz/fuzz_data_files.h"

namespace {

// morboard reads the files by their bare names, in the folder it runs in.
const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& made = fuzz_folder("morboard-fuzz");
    if (chdir(made.c_str()) != 0) std::abort();
    return made;
  }();
  return dir;
}

void check_name(const PlayerRecord& record) {
  const size_t n = strnlen(record.userName, sizeof record.userName);
  if (n == sizeof record.userName) std::abort();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(record.userName[i]);
    if (c < 0x20 || c == 0x7f) std::abort();
  }
}

void check_list(const BulletinList& list) {
  if (list.count < 0 || list.count > SCORE_LIST_SHOWN) std::abort();
  for (int i = 0; i < list.count; ++i) check_name(list.entries[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lay_out_data_files(folder(), data, size);
  static std::FILE* sink = std::fopen("/dev/null", "w");
  Console console{sink, ConsoleMode::PlainLines};
  const BulletinScores scores = read_bulletin_scores(console);
  check_name(scores.last_month);
  check_name(scores.all_time);
  check_list(scores.monthly);
  check_list(scores.single_game);
  return 0;
}
