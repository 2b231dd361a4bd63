/*
 * Writes each bulletin to a temporary file beside its final place and swaps the new files in as a
 * group, putting the old ones back if a swap fails. open_bulletin_outputs creates the temporary
 * files, the caller fills the streams, and close_bulletin_outputs takes every output through
 * finish and keep_old before the first install. The flags record how far an output has come, and
 * the steps must run in that order. An output with no stream and no flag set passes each step as a
 * success, which is how one switched off with NONE goes through.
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
  // Without following the link, the later rename would replace the link itself and leave the file
  // it leads to unchanged.
  const char* chosen = realpath(path, resolved) != nullptr ? resolved : path;
  if (!fits(chosen)) return false;
  std::strcpy(out, chosen);
  return true;
}

// "<folder>/.<name>.XXXXXX" beside final: a rename within one folder is atomic.
bool temp_template_for(const char* final, char (&out)[OUTPUT_PATH_CAPACITY]) {
  const char* slash = std::strrchr(final, '/');
  const char* name = slash != nullptr ? slash + 1 : final;
  if (*name == '\0') return false;
  // The length includes the slash: /bbs/top.ans gives 5 and /bbs/.top.ans.XXXXXX, while a bare
  // top.ans gives 0 and .top.ans.XXXXXX.
  const int folder_length = slash != nullptr ? int(slash - final) + 1 : 0;
  const int n = std::snprintf(out, sizeof out, "%.*s.%s.XXXXXX", folder_length, final, name);
  // snprintf returns the length it needed, so a value at or above the capacity means the name was
  // cut, and it is refused.
  return n > 0 && size_t(n) < sizeof out;
}

// mkostemp makes files that only their owner can read, so the mode has to be set by hand: that of
// the old bulletin, or for a new one 0666 less the umask, 0644 with a umask of 022.
mode_t mode_for(const char* final) {
  struct stat info;
  if (stat(final, &info) == 0) return info.st_mode & 07777;
  // The umask can be read only by setting it, hence the second call to put it back.
  const mode_t mask = umask(0);
  umask(mask);
  return NEW_BULLETIN_MODE & ~mask;
}

// An existing file in the bulletin's place must be one that may be replaced.
bool replaceable(const char* final) {
  struct stat info;
  if (stat(final, &info) != 0) return errno == ENOENT;
  // A rename asks for write permission on the folder, not on the file, so without this check a
  // write-protected bulletin would be replaced.
  return S_ISREG(info.st_mode) && access(final, W_OK) == 0;
}

// A rename is an entry in the folder, so the folder has to be synced for it to last through a
// crash. Done as far as possible: a failure isn't reported.
void sync_folder_of(const char* final) {
  char folder[OUTPUT_PATH_CAPACITY];
  std::strcpy(folder, final);
  char* slash = std::strrchr(folder, '/');
  // /top.ans keeps the slash as its folder, /bbs/top.ans becomes /bbs, and a bare name means the
  // current folder.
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
    discard();
    take(other);
  }
  return *this;
}

// Overwrites without releasing, so this output must hold nothing; operator= discards first.
// Clearing the other's stream and flags leaves one owner for the temporary files.
void OutputStream::take(OutputStream& other) {
  stream_ = other.stream_;
  finished_ = other.finished_;
  installed_ = other.installed_;
  kept_ = other.kept_;
  std::memcpy(temp_path_, other.temp_path_, sizeof temp_path_);
  std::memcpy(kept_path_, other.kept_path_, sizeof kept_path_);
  std::memcpy(final_path_, other.final_path_, sizeof final_path_);
  other.stream_ = nullptr;
  other.finished_ = false;
  other.installed_ = false;
  other.kept_ = false;
}

OutputStream OutputStream::create(const char* path) {
  OutputStream out;
  if (*path == '\0' || !final_path_of(path, out.final_path_) || !replaceable(out.final_path_) ||
      !temp_template_for(out.final_path_, out.temp_path_)) {
    return OutputStream();
  }
  const int fd = mkostemp(out.temp_path_, O_CLOEXEC);
  if (fd < 0) return OutputStream();
  // Once fdopen succeeds the stream owns fd. If either call fails, the descriptor and the
  // temporary file are cleaned up here.
  FILE* stream = fchmod(fd, mode_for(out.final_path_)) == 0 ? fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    ::close(fd);
    unlink(out.temp_path_);
    return OutputStream();
  }
  out.stream_ = stream;
  return out;
}

bool OutputStream::finish() {
  if (stream_ == nullptr) return true;
  FILE* stream = stream_;
  // Both are set before the steps that can fail, so discard() won't close the stream a second time
  // but still removes the temporary file.
  stream_ = nullptr;
  finished_ = true;
  bool written = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  // The call stands before "&& written" so that it runs even after an earlier failure; the stream
  // must be closed in any case.
  written = fsync(fileno(stream)) == 0 && written;
  written = std::fclose(stream) == 0 && written;
  if (!written) discard();
  return written;
}

// Copies the old bulletin instead of moving it, so it stays readable under its own name until
// install() replaces it.
bool OutputStream::keep_old() {
  if (!finished_ || kept_) return true;
  const int from = ::open(final_path_, O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno == ENOENT;  // no old bulletin: nothing to put back
  bool copied = temp_template_for(final_path_, kept_path_);
  const int to = copied ? mkostemp(kept_path_, O_CLOEXEC) : -1;
  copied = to >= 0;
  struct stat info;
  if (copied) copied = fstat(from, &info) == 0 && fchmod(to, info.st_mode & 07777) == 0;
  char buffer[8192];
  // A read of 0 ends the copy; an error or a short write makes it fail. 20,000 bytes go as 8192,
  // 8192 and 3616.
  for (ssize_t n; copied && (n = read(from, buffer, sizeof buffer)) != 0;) {
    copied = n > 0 && write(to, buffer, size_t(n)) == n;
  }
  if (copied) copied = fsync(to) == 0;
  ::close(from);
  if (to >= 0 && ::close(to) != 0) copied = false;
  if (to >= 0 && !copied) unlink(kept_path_);
  kept_ = copied;
  return copied;
}

bool OutputStream::install() {
  if (!finished_) return true;
  finished_ = false;
  if (rename(temp_path_, final_path_) != 0) {
    unlink(temp_path_);
    return false;
  }
  installed_ = true;
  sync_folder_of(final_path_);
  return true;
}

bool OutputStream::undo_install() {
  if (!installed_) return true;
  installed_ = false;
  // After close_bulletin_outputs' keep_old, no kept copy means there was no old bulletin, so
  // removing the new one restores that state.
  const bool undone = kept_ ? rename(kept_path_, final_path_) == 0 : unlink(final_path_) == 0;
  if (undone) sync_folder_of(final_path_);
  // A copy that could not go back stays beside the bulletin for the sysop.
  kept_ = false;
  return undone;
}

void OutputStream::drop_kept() {
  if (kept_) unlink(kept_path_);
  kept_ = false;
  installed_ = false;
}

bool OutputStream::commit() { return finish() && install(); }

// Removes the temporary file while it is being written or waits for its rename. After install()
// that name is gone, and the new bulletin stays.
void OutputStream::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (stream_ != nullptr || finished_) unlink(temp_path_);
  drop_kept();
  stream_ = nullptr;
  finished_ = false;
}

OutputStream create_bulletin_output(const char* path) { return OutputStream::create(path); }

namespace {

struct NamedOutput {
  const char* name;
  OutputStream* output;
};

void named_outputs(const BulletinConfig& config, BulletinOutputs& outputs, NamedOutput (&list)[3]) {
  list[0] = {config.ansi_file, &outputs.ansi};
  list[1] = {config.plain_file, &outputs.plain};
  list[2] = {config.rip_file, &outputs.rip};
}

}  // namespace

const char* open_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  // Stops at the first output that can't be created. Those opened before it stay open for the
  // caller to discard.
  for (const NamedOutput& item : list) {
    if (is_none(item.name)) continue;
    *item.output = create_bulletin_output(item.name);
    if (!item.output->is_open()) return item.name;
  }
  return nullptr;
}

const char* close_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs,
                                   BulletinsLeft* left) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  BulletinsLeft ignored;
  if (left == nullptr) left = &ignored;
  *left = BulletinsLeft::Old;
  // Every bulletin complete on disk, and a copy of every old one kept, before
  // any replaces its old one, so a failed run leaves all of yesterday's
  // bulletins, not some of them.
  for (const NamedOutput& item : list) {
    if (!item.output->finish() || !item.output->keep_old()) {
      discard_bulletin_outputs(outputs);
      return item.name;
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    if (list[i].output->install()) continue;
    // Those already renamed go back, from the last one.
    bool undone = true;
    // Runs from i - 1 down to 0: a failure at 2 undoes 1, then 0, and a failure at 0 undoes
    // nothing. The call comes before "&& undone", so one failed undo doesn't stop the rest.
    for (size_t j = i; j-- > 0;) undone = list[j].output->undo_install() && undone;
    discard_bulletin_outputs(outputs);
    *left = undone ? BulletinsLeft::Old : BulletinsLeft::Mixed;
    return list[i].name;
  }
  // The copies may go only now, because until the last install succeeds any of them may be needed.
  for (const NamedOutput& item : list) item.output->drop_kept();
  *left = BulletinsLeft::New;
  return nullptr;
}

void discard_bulletin_outputs(BulletinOutputs& outputs) {
  outputs.ansi.discard();
  outputs.plain.discard();
  outputs.rip.discard();
}
