/*
 * Writes each bulletin to a temporary file and puts it in place by renaming. An OutputStream is
 * open (stream_ set), finished (finished_ set) or empty, and discard() and install() act by that
 * state. create() gives the open state, finish() syncs and closes the file, and install() renames
 * it, so the calls must come in that order. The functions at the end take the three configured
 * outputs through the same steps and finish all of them before the first is installed.
 */
#include "bulletin/bulletin_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// New bulletins get these permissions, less the umask, as a created file would.
constexpr mode_t NEW_BULLETIN_MODE = 0666;

bool fits(const char* text) { return std::strlen(text) < OUTPUT_PATH_CAPACITY; }

// Where the bulletin lies: the file a link leads to, or the name as given
// when there is no file yet.
bool final_path_of(const char* path, char (&out)[OUTPUT_PATH_CAPACITY]) {
  char resolved[PATH_MAX];
  // realpath fails while the file does not exist, so the given name is kept; a missing folder then
  // shows up when mkostemp fails.
  const char* chosen = realpath(path, resolved) != nullptr ? resolved : path;
  if (!fits(chosen)) return false;
  std::strcpy(out, chosen);
  return true;
}

// "<folder>/.<name>.XXXXXX" beside final: a rename within one folder is atomic.
bool temp_template_for(const char* final, char (&out)[OUTPUT_PATH_CAPACITY]) {
  // "/bbs/TOP.ANS" has its last slash at 4, so folder_length is 5 and the result is
  // "/bbs/.TOP.ANS.XXXXXX"; a bare "TOP.ANS" gives length 0 and ".TOP.ANS.XXXXXX".
  const char* slash = std::strrchr(final, '/');
  const char* name = slash != nullptr ? slash + 1 : final;
  if (*name == '\0') return false;
  const int folder_length = slash != nullptr ? int(slash - final) + 1 : 0;
  const int n = std::snprintf(out, sizeof out, "%.*s.%s.XXXXXX", folder_length, final, name);
  // snprintf returns the length it wanted; a cut template would have lost the X's that mkostemp
  // needs.
  return n > 0 && size_t(n) < sizeof out;
}

// The rename brings in a new file, so the old one's permission bits are copied to it. The umask
// can only be read by setting it, hence the call that puts it straight back.
mode_t mode_for(const char* final) {
  struct stat info;
  if (stat(final, &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return NEW_BULLETIN_MODE & ~mask;
}

// An existing file in the bulletin's place must be one that may be replaced.
bool replaceable(const char* final) {
  struct stat info;
  // Only a missing file counts as a free place; any other stat error refuses the output.
  if (stat(final, &info) != 0) return errno == ENOENT;
  // rename asks for write permission on the folder, not on the file, so a write-protected bulletin
  // has to be caught here.
  return S_ISREG(info.st_mode) && access(final, W_OK) == 0;
}

// Makes the rename itself durable by syncing the folder entry. Failures are ignored because the
// new bulletin is already in place. "/TOP.ANS" gives "/", "out/TOP.ANS" gives "out" and "TOP.ANS"
// gives ".".
void sync_folder_of(const char* final) {
  char folder[OUTPUT_PATH_CAPACITY];
  std::strcpy(folder, final);
  char* slash = std::strrchr(folder, '/');
  if (slash == folder) {
    slash[1] = '\0';
  } else if (slash != nullptr) {
    *slash = '\0';
  } else {
    std::strcpy(folder, ".");
  }
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

OutputStream& OutputStream::operator=(OutputStream&& other) noexcept {
  if (this != &other) {
    // A temporary file still held here must be removed before its path is overwritten.
    discard();
    take(other);
  }
  return *this;
}

// Takes over the other stream's state without releasing what this one holds, so this one must be
// new or discarded. Emptying the source keeps its destructor from deleting the temporary file that
// now belongs here.
void OutputStream::take(OutputStream& other) {
  stream_ = other.stream_;
  finished_ = other.finished_;
  std::memcpy(temp_path_, other.temp_path_, sizeof temp_path_);
  std::memcpy(final_path_, other.final_path_, sizeof final_path_);
  other.stream_ = nullptr;
  other.finished_ = false;
}

OutputStream OutputStream::create(const char* path) {
  OutputStream out;
  if (*path == '\0' || !final_path_of(path, out.final_path_) || !replaceable(out.final_path_) ||
      !temp_template_for(out.final_path_, out.temp_path_)) {
    return OutputStream();
  }
  // mkostemp writes the chosen name back into temp_path_, which install() and discard() use later.
  const int fd = mkostemp(out.temp_path_, O_CLOEXEC);
  if (fd < 0) return OutputStream();
  // mkostemp creates the file for its owner alone, so the bulletin's own mode is set before
  // anything is written.
  FILE* stream = fchmod(fd, mode_for(out.final_path_)) == 0 ? fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    ::close(fd);
    // out.stream_ is still null here, so discard() would not remove the file.
    unlink(out.temp_path_);
    return OutputStream();
  }
  out.stream_ = stream;
  return out;
}

bool OutputStream::finish() {
  // An output that was never opened, such as one named "NONE", counts as a success.
  if (stream_ == nullptr) return true;
  FILE* stream = stream_;
  stream_ = nullptr;
  // Set before the result is known, so that discard() still removes the temporary file after a
  // failure.
  finished_ = true;
  bool written = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  // "written" stands on the right so that fsync and fclose run even after an earlier step has
  // failed.
  written = fsync(fileno(stream)) == 0 && written;
  written = std::fclose(stream) == 0 && written;
  if (!written) discard();
  return written;
}

bool OutputStream::install() {
  if (!finished_) return true;
  // Whatever rename does, no temporary file remains after this call, so a later discard() must
  // find nothing to do.
  finished_ = false;
  if (rename(temp_path_, final_path_) != 0) {
    unlink(temp_path_);
    return false;
  }
  sync_folder_of(final_path_);
  return true;
}

bool OutputStream::commit() { return finish() && install(); }

void OutputStream::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  // Must run before the two members are cleared, since they tell whether a temporary file exists.
  // A second call does nothing.
  if (stream_ != nullptr || finished_) unlink(temp_path_);
  stream_ = nullptr;
  finished_ = false;
}

OutputStream create_bulletin_output(const char* path) { return OutputStream::create(path); }

namespace {

struct NamedOutput {
  const char* name;
  OutputStream* output;
};

// The entries point into config and outputs, so both must outlive the list.
void named_outputs(const BulletinConfig& config, BulletinOutputs& outputs, NamedOutput (&list)[3]) {
  list[0] = {config.ansi_file, &outputs.ansi};
  list[1] = {config.plain_file, &outputs.plain};
  list[2] = {config.rip_file, &outputs.rip};
}

}  // namespace

const char* open_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  for (const NamedOutput& item : list) {
    if (is_none(item.name)) continue;
    *item.output = create_bulletin_output(item.name);
    // Outputs opened earlier stay open; the caller has to discard them.
    if (!item.output->is_open()) return item.name;
  }
  return nullptr;
}

const char* close_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  // Every bulletin complete on disk before any replaces its old one, so a
  // failed run leaves all of yesterday's bulletins, not some of them.
  for (const NamedOutput& item : list) {
    if (!item.output->finish()) {
      discard_bulletin_outputs(outputs);
      return item.name;
    }
  }
  const char* failed = nullptr;
  for (const NamedOutput& item : list) {
    // install() comes first in the condition so that it runs for every output, even after one has
    // failed; only the first failing name is kept.
    if (!item.output->install() && failed == nullptr) failed = item.name;
  }
  return failed;
}

void discard_bulletin_outputs(BulletinOutputs& outputs) {
  outputs.ansi.discard();
  outputs.plain.discard();
  outputs.rip.discard();
}
