#include "doorkit/codecs/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "shared/text_field.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string find_file_ignoring_case(const std::string& dir, const std::string& name) {
  if (name.empty()) return {};
  const std::string exact = join_path(dir, name);
  if (is_regular_file(exact)) return exact;
  std::unique_ptr<DIR, DirCloser> listing(opendir(dir.empty() ? "." : dir.c_str()));
  if (!listing) return {};
  std::string best;
  while (const dirent* entry = readdir(listing.get())) {
    if (!ascii_same_text(entry->d_name, name.c_str())) continue;
    if (!best.empty() && best < entry->d_name) continue;
    if (is_regular_file(join_path(dir, entry->d_name))) best = entry->d_name;
  }
  return best.empty() ? std::string() : join_path(dir, best);
}
