/*
 * Fills a door directory from the files installed with the program. The source folders are found
 * from the program's own folder, the sample configuration is checked for a DoorDir, and only then
 * is the target made and each file copied. Each copy ends as created, kept or failed, and the
 * first failure stops the run. Files are opened for exclusive creation, so a repeated run adds
 * what is absent and leaves the rest alone.
 */
#include "game/session/door_directory_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "doorkit/codecs/config_reader.h"
#include "doorkit/codecs/kit_config.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* SHARE_NAME = "morvante";
// The first entry has a second use: it is the sample that sample_door_dir reads and the DoorDir
// message names, so the order matters.
constexpr const char* SAMPLES[] = {"MORVANTE.CFG", "MORBOARD.CFG"};
constexpr const char* LAUNCHER = "launch.sh";

// The error code form does not throw: a path that is absent or cannot be examined counts as no
// file.
bool is_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// One known file from each folder stands for the whole set; the other files are not checked here.
bool holds_source(const fs::path& screens, const fs::path& samples) {
  return is_file(screens / "MAIN.ANS") && is_file(samples / "MORVANTE.CFG");
}

// The screen files the door shows: the upper-case DOS names of the shipped forms.
bool is_screen_file(const fs::path& path) {
  static const char* const FORMS[] = {".ANS", ".ASC", ".AVT", ".RIP"};
  // The comparison is case-sensitive: MAIN.ANS passes and main.ans does not.
  const std::string ext = path.extension().string();
  return std::any_of(std::begin(FORMS), std::end(FORMS), [&](const char* f) { return ext == f; });
}

struct Copy {
  fs::path from;
  std::string name;
  bool executable;
};

std::vector<Copy> files_to_copy(const SetupSource& source) {
  std::vector<Copy> files;
  std::error_code ec;
  // A folder that cannot be opened yields no entries instead of an exception, so the list then
  // holds only samples and launcher.
  for (const auto& entry : fs::directory_iterator(source.screens, ec)) {
    if (entry.is_regular_file(ec) && is_screen_file(entry.path()))
      files.push_back({entry.path(), entry.path().filename().string(), false});
  }
  // Directory order is unspecified; sorting makes the copies and the printed report come in the
  // same order on each run.
  std::sort(files.begin(), files.end(),
            [](const Copy& a, const Copy& b) { return a.name < b.name; });
  for (const char* sample : SAMPLES) {
    const fs::path path = fs::path(source.samples) / sample;
    if (is_file(path)) files.push_back({path, sample, false});
  }
  if (!source.launcher.empty()) files.push_back({source.launcher, LAUNCHER, true});
  return files;
}

enum class Outcome { Created, Kept, Failed };

// Copies until read reports the end. A write may take only part of the buffer: of 8192 bytes read,
// 5000 may go first and the inner loop sends the other 3192. Calls interrupted by a signal are
// repeated. On false, errno still tells the caller why.
bool copy_bytes(int from, int to) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// O_EXCL: a file that appears meanwhile is still never overwritten.
Outcome copy_new_file(const Copy& copy, const fs::path& to, std::string& reason) {
  const int in = open(copy.from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    reason = copy.from.string() + ": " + std::strerror(errno);
    return Outcome::Failed;
  }
  // The process's umask may take further permissions away from this mode.
  const mode_t mode = copy.executable ? 0755 : 0644;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    // Saved before close, which may set errno itself.
    const int error = errno;
    close(in);
    if (error == EEXIST) return Outcome::Kept;
    reason = to.string() + ": " + std::strerror(error);
    return Outcome::Failed;
  }
  const bool copied = copy_bytes(in, out);
  const int error = errno;
  close(in);
  // The close stands first in the condition so that it runs even after a failed copy. Its result
  // counts as well, because some file systems report a write error only at this point.
  if (close(out) != 0 || !copied) {
    // A half-written file would be kept by the next run: take it away.
    unlink(to.c_str());
    reason = to.string() + ": " + std::strerror(copied ? errno : error);
    return Outcome::Failed;
  }
  return Outcome::Created;
}

// Fits the config reader's callback: context carries the KitConfig that sample_door_dir passes in.
void take_config_line(const char* keyword, const char* value, void* context) {
  apply_kit_keyword(*static_cast<KitConfig*>(context), keyword, value);
}

// The DoorDir the sample sets, empty when it sets none: a copy with one would
// make the new folder's door work in (and write to) that other folder.
std::string sample_door_dir(const SetupSource& source) {
  KitConfig config;
  kit_config_defaults(config);
  const std::string sample = (fs::path(source.samples) / SAMPLES[0]).string();
  // A sample that cannot be read is treated like one that sets no DoorDir.
  if (!read_config_file(sample.c_str(), source.samples.c_str(), take_config_line, &config))
    return "";
  return config.door_dir;
}

}  // namespace

// Tries the layouts in order and takes the first that holds both marker files. For a program in
// /usr/bin, the first one looks in /usr/share/morvante.
bool find_setup_source(const std::string& program_dir, SetupSource& source) {
  const fs::path bin(program_dir);
  const fs::path share = bin / ".." / "share" / SHARE_NAME;
  // An unpacked download is itself a door directory the sysop edits and plays
  // in, so its own screens and CFGs are never copied: only share/ inside it
  // holds the files as shipped.
  const fs::path download = bin / "share";
  const fs::path tree = bin / ".." / "..";
  const struct {
    fs::path screens, samples, launcher;
  } layouts[] = {
      {share / "screens", share / "samples", share / LAUNCHER},
      {download / "screens", download / "samples", download / LAUNCHER},
      {tree / "screens", tree / "docs" / "samples", tree / "packaging" / LAUNCHER},
  };
  for (const auto& layout : layouts) {
    if (!holds_source(layout.screens, layout.samples)) continue;
    // Normalising drops the detour through the program's folder, so messages show
    // /usr/share/morvante/screens and not /usr/bin/../share/morvante/screens.
    source.screens = layout.screens.lexically_normal().string();
    source.samples = layout.samples.lexically_normal().string();
    // A layout without a launcher is still accepted; the empty string makes files_to_copy leave it
    // out.
    source.launcher = is_file(layout.launcher) ? layout.launcher.lexically_normal().string() : "";
    return true;
  }
  return false;
}

std::string running_program_dir(const char* argv0) {
  std::error_code ec;
  // The link names the running binary itself, even when it was started through PATH or a symbolic
  // link. The argv0 fallback is resolved against the current folder.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = fs::absolute(argv0 ? argv0 : "", ec);
  return exe.parent_path().string();
}

int setup_door_directory(const std::string& program_dir, const std::string& dir, std::FILE* out,
                         std::FILE* err) {
  SetupSource source;
  if (!find_setup_source(program_dir, source)) {
    std::fprintf(err,
                 "morvante: the door's screens and sample MORVANTE.CFG are not installed beside "
                 "%s (looked in ../share/%s, share/ in the program's folder and the source "
                 "tree)\n",
                 program_dir.c_str(), SHARE_NAME);
    return SETUP_FAILED;
  }
  // Checked before the target is made, so a refusal leaves no new folder behind.
  const std::string door_dir = sample_door_dir(source);
  if (!door_dir.empty()) {
    std::fprintf(err,
                 "morvante: %s/%s sets DoorDir %s, so a door directory made from it would keep "
                 "its data there; nothing was copied\n",
                 source.samples.c_str(), SAMPLES[0], door_dir.c_str());
    return SETUP_FAILED;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A plain file at this path may leave the error code clear, so the folder test is needed as
  // well, and the message has its own text for that case.
  if (ec || !fs::is_directory(dir, ec)) {
    std::fprintf(err, "morvante: cannot make the door directory %s: %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "a file of that name is in the way");
    return SETUP_FAILED;
  }
  int created = 0;
  for (const Copy& copy : files_to_copy(source)) {
    const fs::path to = fs::path(dir) / copy.name;
    std::string reason;
    switch (copy_new_file(copy, to, reason)) {
      case Outcome::Created:
        std::fprintf(out, "created %s\n", to.c_str());
        ++created;
        break;
      case Outcome::Kept:
        std::fprintf(out, "kept    %s (already there)\n", to.c_str());
        break;
      case Outcome::Failed:
        std::fprintf(err, "morvante: cannot copy %s: %s\n", copy.name.c_str(), reason.c_str());
        // Files copied before the failure stay, and the next run reports them as kept.
        return SETUP_FAILED;
    }
  }
  std::fprintf(out,
               "%s is ready (%d files created). Edit MORVANTE.CFG there, then try the door with\n"
               "  cd %s && %s/morvante --local\n",
               dir.c_str(), created, dir.c_str(), program_dir.c_str());
  return SETUP_DONE;
}
