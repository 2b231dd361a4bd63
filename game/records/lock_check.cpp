/*
 * Tries to lock one test byte of the lock file in the folder, and the result decides which of two
 * parts this run plays. If the byte is free, the run makes a probe file, keeps it open, waits for
 * input and then compares that open file with what its name leads to. If the byte is taken, the
 * run replaces the probe and writes into it. The second run has to act while the first one waits,
 * or the first reports that nothing was checked. Failed file steps come back as an errno with the
 * call's name, which the two parts print.
 */
#include "game/records/lock_check.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/records/caller_lock.h"
#include "shared/file_sharing.h"

namespace {

// All three strings stay empty when no entry matched; report_mount tests point for that and then
// prints nothing.
struct MountEntry {
  std::string point, type, options;
};

// The /proc/mounts entry under which path lies (the longest mount point
// that starts it).
MountEntry mount_of(const std::string& path) {
  MountEntry best;
  std::FILE* mounts = std::fopen("/proc/mounts", "r");
  if (!mounts) return best;
  char device[512], point[1024], type[128], options[1024];
  // Each width is one less than its array, leaving room for the null. The rest of the line is read
  // but not stored, so a whole entry counts as 4 conversions.
  while (std::fscanf(mounts, "%511s %1023s %127s %1023s %*[^\n]", device, point, type, options) ==
         4) {
    const std::string p = point;
    // The slash test keeps a mount at /srv/door from claiming /srv/doors: the first 9 characters
    // agree, but the next is an s. The root needs its own case, as its only slash is already part
    // of p.
    const bool under =
        path == p || p == "/" ||
        (path.compare(0, p.size(), p) == 0 && path.size() > p.size() && path[p.size()] == '/');
    // At equal lengths the later entry wins, since a file system mounted over another at the same
    // point is listed after it.
    if (under && p.size() >= best.point.size()) best = {p, type, options};
  }
  std::fclose(mounts);
  return best;
}

// Whether a mount's options carry name; its value ("" for a bare flag) in value.
bool option_value(const std::string& options, const std::string& name, std::string& value) {
  size_t at = 0;
  for (;;) {
    const size_t comma = options.find(',', at);
    // In "rw,vers=3" the first piece is "rw", up to the comma at 2; the next starts at 3 and, with
    // no comma left, runs to the end.
    const std::string one =
        options.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t equals = one.find('=');
    // The whole name must match, so asking for lock does not find nolock. For a bare flag equals
    // is npos, and substr yields the whole piece.
    if (one.substr(0, equals) == name) {
      value = equals == std::string::npos ? "" : one.substr(equals + 1);
      return true;
    }
    if (comma == std::string::npos) return false;
    at = comma + 1;
  }
}

void report_mount(const std::string& path, std::FILE* out) {
  const MountEntry mount = mount_of(path);
  if (mount.point.empty()) return;
  std::fprintf(out, "The folder %s is on %s (mounted at %s, options %s).\n", path.c_str(),
               mount.type.c_str(), mount.point.c_str(), mount.options.c_str());
  std::fputs(mount_notes(mount.type, mount.options).c_str(), out);
}

// The probe: the holder makes it and keeps it open; the other machine's run
// replaces it by a rename and writes into the new file; the holder then opens
// it again by name and must find the new file and its bytes.
constexpr const char* HOLDER_TEXT = "HOLDER ";
constexpr const char* SEEN_TEXT = "SEEN ";

std::string unique_token() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // gethostname is not given the last byte, so the name ends in a null even when it fills the
  // space.
  char host[64] = "host";
  gethostname(host, sizeof host - 1);
  char token[160];
  std::snprintf(token, sizeof token, "%s-%ld-%lld.%09ld", host, long(getpid()),
                (long long)now.tv_sec, long(now.tv_nsec));
  return token;
}

// 0, or the errno of the failed call (its name in call).
int write_file_at(const std::string& path, const std::string& text, const char*& call) {
  call = "open";
  const int fd = open_regular_file(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return errno;
  call = "write";
  const ssize_t n = ::write(fd, text.data(), text.size());
  // A short write sets no errno, so it is reported as a full disk.
  int error = n < 0 ? errno : (size_t(n) != text.size() ? ENOSPC : 0);
  if (error == 0 && fsync(fd) != 0) {
    call = "fsync";
    error = errno;
  }
  // close can report a late write failure, but it must not hide an earlier error.
  if (::close(fd) != 0 && error == 0) {
    call = "close";
    error = errno;
  }
  return error;
}

// A new file, made beside and renamed over the probe's name.
int replace_probe(const std::string& probe, const std::string& text, const char*& call) {
  // A leftover of this name from an interrupted run is removed before the new file is made.
  const std::string temp = probe + ".new";
  ::unlink(temp.c_str());
  if (const int error = write_file_at(temp, text, call)) {
    ::unlink(temp.c_str());
    return error;
  }
  call = "rename";
  // The name passes to the new file in one step. The old file loses its name but lives on for a
  // holder that has it open, which check_probe looks for as a link count of 0.
  if (::rename(temp.c_str(), probe.c_str()) != 0) {
    // Saved first, as the unlink may change errno.
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

std::string read_text(int fd) {
  std::string text;
  char buffer[256];
  // Reads at the length gathered so far and leaves the descriptor's own position alone: 300 bytes
  // take reads at 0, 256 and 300, the last giving 0. An error also ends the loop, with the text
  // read until then.
  for (ssize_t n; (n = pread(fd, buffer, sizeof buffer, off_t(text.size()))) > 0;) {
    text.append(buffer, size_t(n));
  }
  return text;
}

// The other machine's part, once it has seen the hold: the probe replaced by
// a rename (a placeholder), then the word written into the new file.
bool answer_probe(const std::string& probe, std::FILE* out) {
  const char* call = "";
  int error = replace_probe(probe, "placeholder\n", call);
  // Opens the probe by its final name, with no second rename, so the word goes into a file that
  // already had other contents.
  if (error == 0) error = write_file_at(probe, SEEN_TEXT + unique_token() + "\n", call);
  if (error != 0) {
    std::fprintf(out, "Cannot replace the probe file %s (%s): %s\n", probe.c_str(), call,
                 share_error_text(error));
    return false;
  }
  std::fprintf(out,
               "Replaced the probe file %s by a rename and wrote into it. Now press Enter on "
               "the other machine: it checks that it sees the new file and its bytes.\n",
               probe.c_str());
  return true;
}

// The holder's part: the probe as it made it, held open, against what the
// name stands for now.
bool check_probe(const std::string& probe, int held_fd, const std::string& own, std::FILE* out) {
  struct stat held {
  }, now{};
  // No name is left for the held file, so a rename or unlink took its place away, whatever the
  // name seems to lead to here.
  const bool old_gone = fstat(held_fd, &held) == 0 && held.st_nlink == 0;
  const int fd = open_regular_file(probe.c_str(), O_RDONLY);
  if (fd < 0) {
    std::fprintf(out, "FAILED: cannot open the probe file %s again: %s\n", probe.c_str(),
                 share_error_text(errno));
    return false;
  }
  const bool same_file =
      fstat(fd, &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
  // Read before the probe's name is removed; the verdicts below need only the text and the two
  // flags.
  const std::string text = read_text(fd);
  ::close(fd);
  ::unlink(probe.c_str());
  if (same_file && !old_gone) {
    std::fprintf(out,
                 "NOT CHECKED: nobody replaced the probe file %s while this run held the lock, "
                 "so names and data across machines were not checked. Run --check-lock on the "
                 "other machine while this one waits.\n",
                 probe.c_str());
    return false;
  }
  // The link count says the old file was replaced, yet opening by name still gave its inode.
  if (same_file) {
    std::fprintf(out,
                 "FAILED: the probe file %s was replaced on the other machine, but its name "
                 "still leads this machine to the old file: the client's name cache is stale "
                 "(see docs/shared-folder.md: entry-timeout=0, stat-prefetch off).\n",
                 probe.c_str());
    return false;
  }
  // A HOLDER text that is not this run's own comes from a run that was also granted the lock.
  if (text.compare(0, std::strlen(HOLDER_TEXT), HOLDER_TEXT) == 0 && text != own) {
    std::fprintf(out,
                 "FAILED: another run HOLDING the test lock replaced the probe file: it did not "
                 "see this run's lock. Locks are not shared between the two machines.\n");
    return false;
  }
  // Whatever else the text is, the placeholder or nothing at all included, the last write has not
  // become visible here.
  if (text.compare(0, std::strlen(SEEN_TEXT), SEEN_TEXT) != 0) {
    std::fprintf(out,
                 "FAILED: the probe file %s is the other machine's new file, but this machine "
                 "reads stale bytes from it: the client's data cache is on (see "
                 "docs/shared-folder.md).\n",
                 probe.c_str());
    return false;
  }
  std::fprintf(out,
               "FRESH: this machine sees the other machine's new probe file and the bytes "
               "written into it: names and data are not cached stale here.\n");
  return true;
}

}  // namespace

std::string mount_notes(const std::string& type, const std::string& options) {
  std::string notes;
  std::string value;
  // local_lock=none is the one value of that option that keeps no locks here, so it gives no
  // warning; local_lock=flock does.
  const bool keeps_locks_here = option_value(options, "nolock", value) ||
                                (option_value(options, "local_lock", value) && value != "none") ||
                                option_value(options, "nobrl", value);
  if (keeps_locks_here) {
    notes +=
        "WARNING: mounted with nolock, local_lock= or nobrl: locks stay on this machine and "
        "other machines never see them. Do not run the door here from more than one machine.\n";
  }
  // Matches by prefix, so subtypes such as fuse.sshfs count too.
  if (type.compare(0, 4, "fuse") == 0) {
    notes +=
        "Note: a FUSE file system: scores are safe across machines only with its data caching "
        "off and its locks passed to the server (see docs/shared-folder.md).\n";
  }
  return notes;
}

int run_lock_check(const std::string& folder, std::FILE* out, std::FILE* in) {
  char real[PATH_MAX];
  // Mount points are absolute, so links and relative parts are resolved before the comparison; the
  // folder as given serves when that fails.
  const std::string dir = realpath(folder.c_str(), real) ? real : folder;
  report_mount(dir, out);
  const std::string path = dir + "/" + CALLER_LOCK_FILE;
  const ShareOpenResult opened = share_open(path.c_str(), ShareAccess::SharedUpdate);
  if (opened.status != ShareStatus::Opened) {
    std::fprintf(out, "Cannot use %s: %s\n", path.c_str(), share_error_text(opened.error));
    return 1;
  }
  // Not closed before the function returns, so the test byte stays locked through the wait and
  // check_probe.
  SharedFile file(opened.fd);
  const int refused = lock_file_byte(file.fd(), F_WRLCK, LOCK_CHECK_OFFSET);
  const std::string probe = dir + "/" + LOCK_CHECK_PROBE_FILE;
  // Either errno can mean that another process has the byte; other errors mean that the lock could
  // not be tried.
  if (refused == EACCES || refused == EAGAIN) {
    std::fprintf(out,
                 "SEEN: another process holds the test lock in %s.\n"
                 "If that is --check-lock on another machine, locks are shared between the two: "
                 "good.\n",
                 path.c_str());
    return answer_probe(probe, out) ? 0 : 1;
  }
  if (refused != 0) {
    std::fprintf(out, "Cannot lock %s: %s\n", path.c_str(), share_error_text(refused));
    return 1;
  }
  // Kept whole, so check_probe can tell this run's text from another holder's.
  const std::string own = HOLDER_TEXT + unique_token() + "\n";
  const char* call = "";
  const int error = replace_probe(probe, own, call);
  const int held_probe = error == 0 ? open_regular_file(probe.c_str(), O_RDONLY) : -1;
  if (held_probe < 0) {
    std::fprintf(out, "Cannot make the probe file %s (%s): %s\n", probe.c_str(),
                 error != 0 ? call : "open", share_error_text(error != 0 ? error : errno));
    return 1;
  }
  read_text(held_probe);  // so this machine's caches know the old file
  std::fprintf(out,
               "HOLDING the test lock in %s.\n"
               "Now run morvante --check-lock in this folder on the other machine: it must say "
               "SEEN. If it says HOLDING too, locks are not shared and the door must not run on "
               "both.\nPress Enter here to let go.\n",
               path.c_str());
  std::fflush(out);
  char line[16];
  // A long line is taken in pieces of up to 15 characters until its newline; the end of input also
  // ends the wait.
  while (std::fgets(line, sizeof line, in) && !std::strchr(line, '\n')) {
  }
  const bool fresh = check_probe(probe, held_probe, own, out);
  ::close(held_probe);
  std::fprintf(out, "Let go of the test lock.\n");
  return fresh ? 0 : 1;
}
