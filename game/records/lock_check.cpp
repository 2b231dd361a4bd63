/*
 * Tests by hand whether locks in the door's folder are seen by other machines. It first reports
 * the mount that holds the folder, with notes drawn from its type and options, then tries to lock
 * a test byte of the caller lock file. If the byte is taken it reports that and ends; otherwise it
 * holds the byte until a line or the end of input arrives. The comparison of the two machines'
 * answers is left to the person running it.
 */
#include "game/records/lock_check.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/records/caller_lock.h"
#include "shared/file_sharing.h"

namespace {

struct MountEntry {
  std::string point, type, options;
};

// The /proc/mounts entry under which path lies (the longest mount point
// that starts it).
MountEntry mount_of(const std::string& path) {
  // Stays empty when the mount table cannot be opened, and report_mount then prints nothing.
  MountEntry best;
  std::FILE* mounts = std::fopen("/proc/mounts", "r");
  if (!mounts) return best;
  char device[512], point[1024], type[128], options[1024];
  // Each width is one less than its buffer, leaving room for the terminating null. The last part
  // skips the rest of the line.
  while (std::fscanf(mounts, "%511s %1023s %127s %1023s %*[^\n]", device, point, type, options) ==
         4) {
    const std::string p = point;
    // The character after the mount point must be a slash: /mnt/door lies under /mnt, but /mnt2
    // does not.
    const bool under =
        path == p || p == "/" ||
        (path.compare(0, p.size(), p) == 0 && path.size() > p.size() && path[p.size()] == '/');
    // At equal length the later entry wins, as a later mount on the same point covers the earlier
    // one.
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
    const std::string one =
        options.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t equals = one.find('=');
    // For a bare flag equals is npos, so substr yields the whole option. Whole names are compared,
    // so lock does not match nolock.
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

}  // namespace

std::string mount_notes(const std::string& type, const std::string& options) {
  std::string notes;
  std::string value;
  // local_lock=none is the one value that keeps no locks local, so it gives no warning.
  const bool keeps_locks_here = option_value(options, "nolock", value) ||
                                (option_value(options, "local_lock", value) && value != "none") ||
                                option_value(options, "nobrl", value);
  if (keeps_locks_here) {
    notes +=
        "WARNING: mounted with nolock, local_lock= or nobrl: locks stay on this machine and "
        "other machines never see them. Do not run the door here from more than one machine.\n";
  }
  // A prefix test, so that types such as fuse.sshfs and fuseblk match as well.
  if (type.compare(0, 4, "fuse") == 0) {
    notes +=
        "Note: a FUSE file system: scores are safe across machines only with its data caching "
        "off and its locks passed to the server (see docs/shared-folder.md).\n";
  }
  return notes;
}

int run_lock_check(const std::string& folder, std::FILE* out, std::FILE* in) {
  char real[PATH_MAX];
  // Links are resolved first because the mount table lists real paths. If that fails the folder is
  // used as given.
  const std::string dir = realpath(folder.c_str(), real) ? real : folder;
  report_mount(dir, out);
  const std::string path = dir + "/" + CALLER_LOCK_FILE;
  const ShareOpenResult opened = share_open(path.c_str(), ShareAccess::SharedUpdate);
  if (opened.status != ShareStatus::Opened) {
    std::fprintf(out, "Cannot use %s: %s\n", path.c_str(), share_error_text(opened.error));
    return 1;
  }
  SharedFile file(opened.fd);
  const int refused = lock_file_byte(file.fd(), F_WRLCK, LOCK_CHECK_OFFSET);
  // A refused lock is a successful check, hence the result 0: it shows that the other process's
  // hold is visible here.
  if (refused == EACCES || refused == EAGAIN) {
    std::fprintf(out,
                 "SEEN: another process holds the test lock in %s.\n"
                 "If that is --check-lock on another machine, locks are shared between the two: "
                 "good.\n",
                 path.c_str());
    return 0;
  }
  if (refused != 0) {
    std::fprintf(out, "Cannot lock %s: %s\n", path.c_str(), std::strerror(refused));
    return 1;
  }
  std::fprintf(out,
               "HOLDING the test lock in %s.\n"
               "Now run morvante --check-lock in this folder on the other machine: it must say "
               "SEEN. If it says HOLDING too, locks are not shared and the door must not run on "
               "both.\nPress Enter here to let go.\n",
               path.c_str());
  // The instructions must be on screen before the wait below begins.
  std::fflush(out);
  char line[16];
  // A line longer than the buffer arrives in pieces, so reading goes on until a piece holds the
  // newline or input ends.
  while (std::fgets(line, sizeof line, in) && !std::strchr(line, '\n')) {
  }
  std::fprintf(out, "Let go of the test lock.\n");
  return 0;
}
