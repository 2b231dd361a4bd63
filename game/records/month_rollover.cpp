#include "game/records/month_rollover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "doorkit/door/door.h"
#include "game/records/records.h"
#include "game/records/records_failure.h"
#include "shared/data_file_names.h"
#include "shared/file_system_calls.h"

namespace {

int64_t local_seconds_of(const LocalDateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// A file time as a local date: the door clock's own offset from calendar
// seconds to its local time, applied to the file's time.
LocalDateTime door_date_of(int64_t file_seconds) {
  Clock& clock = door_clock();
  const int64_t local_now = local_seconds_of(clock.local_time());
  return civil_from_seconds(local_now + (file_seconds - clock.now_seconds()));
}

bool written_in_another_month(const struct stat& info, const LocalDateTime& today) {
  const LocalDateTime written = door_date_of(int64_t(info.st_mtim.tv_sec));
  return written.month != today.month || written.year != today.year;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The files of one rollover: their paths, and MORVANTE.DAT while the
// rollover holds it, let go of before the door ends: the exit saves again
// and must not find this door holding the file.
struct RolloverFiles {
  std::string user_file = door_file_path(USER_DATA_FILE);
  std::string mark = door_file_path(ROLLOVER_MARK_FILE);
  std::string this_month = door_file_path(MONTHLY_TOP_FILE);
  std::string last_month = door_file_path(LAST_MONTH_FILE);
  SharedFile* held_user_file = nullptr;
};

// A step of the rollover that failed: the door ends (errorlevel 12) with the
// file, the call and the system's reason, and the next visit finishes the
// rollover from the mark.
bool step_failed(const RolloverFiles& files, const std::string& path, const char* call, int error) {
  if (files.held_user_file != nullptr) files.held_user_file->close();
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string log_text = std::string("Error Rolling Over The Month: ") + call;
  end_door_for_data_file(log_text.c_str(), name.c_str(), error);
  return false;
}

// stat(2) that tells "not there" (false, error 0) from a failure (false,
// error set).
bool exists(const std::string& path, struct stat& info, int& error) {
  error = 0;
  if (file_system_calls().stat(path.c_str(), &info) == 0) return true;
  if (errno != ENOENT) error = errno;
  return false;
}

// Where the file system has no hard links (SMB through a FUSE client
// refuses them with EPERM), the mark is a small file that names the held
// MORVANTE.DAT by its length and its time of last write, which no write
// changes while the rollover holds it and every machine reads alike.
std::string identity_of(const struct stat& held) {
  char text[96];
  std::snprintf(text, sizeof text, "MORVANTE.DAT %lld %lld.%09ld\n", (long long)held.st_size,
                (long long)held.st_mtim.tv_sec, long(held.st_mtim.tv_nsec));
  return text;
}

bool names_by_identity(const std::string& mark_path, const struct stat& mark,
                       const struct stat& held, int& error) {
  error = 0;
  const std::string wanted = identity_of(held);
  if (mark.st_size != off_t(wanted.size())) return false;
  const int fd = open_regular_file(mark_path.c_str(), O_RDONLY);
  if (fd < 0) {
    if (errno != ENOENT) error = errno;
    return false;
  }
  char text[96];
  const ssize_t n = file_system_calls().pread(fd, text, sizeof text, 0);
  if (n < 0) error = errno;
  ::close(fd);
  return n == ssize_t(wanted.size()) && wanted.compare(0, wanted.size(), text, size_t(n)) == 0;
}

// The mark names the file: a second name of it, or its identity.
bool mark_names(const RolloverFiles& files, const struct stat& file, int& error) {
  struct stat mark;
  if (!exists(files.mark, mark, error)) return false;
  if (same_file(mark, file)) return true;
  return names_by_identity(files.mark, mark, file, error);
}

// A mark left by a rollover that ended before it could take it away names a
// file that is no longer MORVANTE.DAT. Taken away here so that it never
// speaks for a later month. Best effort: a stale mark never names the
// MORVANTE.DAT of a later rollover.
void drop_stale_mark(const RolloverFiles& files) {
  struct stat mark, user_file;
  int error = 0;
  if (!exists(files.mark, mark, error)) return;
  if (exists(files.user_file, user_file, error) && mark_names(files, user_file, error)) return;
  if (error == 0) file_system_calls().unlink(files.mark.c_str());
}

// The identity mark, whole or not at all: written beside and renamed in.
bool write_identity_mark(const RolloverFiles& files, const struct stat& held) {
  const std::string temp = files.mark + ".new";
  file_system_calls().unlink(temp.c_str());
  const int fd = open_regular_file(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return step_failed(files, temp, "open", errno);
  const std::string text = identity_of(held);
  const ssize_t n = file_system_calls().pwrite(fd, text.data(), text.size(), 0);
  const int write_error = n < 0 ? errno : ENOSPC;
  const bool synced = n == ssize_t(text.size()) && fsync(fd) == 0;
  const int sync_error = errno;
  ::close(fd);
  if (n != ssize_t(text.size())) {
    file_system_calls().unlink(temp.c_str());
    return step_failed(files, temp, "write", write_error);
  }
  if (!synced) {
    file_system_calls().unlink(temp.c_str());
    return step_failed(files, temp, "fsync", sync_error);
  }
  if (file_system_calls().rename(temp.c_str(), files.mark.c_str()) != 0) {
    const int error = errno;
    file_system_calls().unlink(temp.c_str());
    return step_failed(files, files.mark, "rename", error);
  }
  return true;
}

// Sets the mark on the held file: a hard link, or the identity mark where
// the file system has none.
bool set_mark(const RolloverFiles& files, const struct stat& held) {
  FileSystemCalls& fs = file_system_calls();
  if (fs.link(files.user_file.c_str(), files.mark.c_str()) == 0) return true;
  if (errno == EEXIST) {
    // Stale: it named another file.
    if (fs.unlink(files.mark.c_str()) != 0 && errno != ENOENT) {
      return step_failed(files, files.mark, "unlink", errno);
    }
    if (fs.link(files.user_file.c_str(), files.mark.c_str()) == 0) return true;
  }
  if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) {
    return write_identity_mark(files, held);
  }
  return step_failed(files, files.mark, "link", errno);
}

// This month's list becomes last month's; without one, last month's goes.
// Each step can be done again after a crash: a list that is there is moved
// under the mark, and the mark keeps a later try from taking a list that has
// been moved already for one that was never there.
bool move_top_list_on(const RolloverFiles& files, const struct stat& held) {
  FileSystemCalls& fs = file_system_calls();
  int error = 0;
  bool move = mark_names(files, held, error);
  if (error != 0) return step_failed(files, files.mark, "stat", error);
  struct stat list;
  if (!move && exists(files.this_month, list, error)) {
    if (!set_mark(files, held)) return false;
    move = true;
  }
  if (error != 0) return step_failed(files, files.this_month, "stat", error);
  if (!move) {
    if (fs.unlink(files.last_month.c_str()) != 0 && errno != ENOENT) {
      return step_failed(files, files.last_month, "unlink", errno);
    }
    return true;
  }
  // One step that replaces last month's list, so no crash can leave the door
  // without either. ENOENT: moved already (before a crash, or by another
  // machine that rolled over at the same time): last month's list stays.
  if (fs.rename(files.this_month.c_str(), files.last_month.c_str()) != 0 && errno != ENOENT) {
    return step_failed(files, files.this_month, "rename", errno);
  }
  return true;
}

// MORVANTE.DAT goes while still held. A file system that refuses to delete
// a file held open (SMB: EBUSY) has it deleted just after it is let go: a
// node that opens it in between finds it written last month and marked, so
// its own rollover moves nothing twice and deletes it too.
bool delete_user_file(const RolloverFiles& files, SharedFile& held) {
  FileSystemCalls& fs = file_system_calls();
  if (fs.unlink(files.user_file.c_str()) == 0 || errno == ENOENT) return true;
  const int error = errno;
  held.close();
  if (error != EBUSY) return step_failed(files, files.user_file, "unlink", error);
  if (fs.unlink(files.user_file.c_str()) == 0 || errno == ENOENT) return true;
  return step_failed(files, files.user_file, "unlink", errno);
}

}  // namespace

bool roll_over_month(const LocalDateTime& today) {
  RolloverFiles files;
  for (int restart = 0; restart <= REPLACED_FILE_RESTARTS; ++restart) {
    struct stat info;
    int error = 0;
    if (!exists(files.user_file, info, error)) {
      if (error != 0) return step_failed(files, files.user_file, "stat", error);
      drop_stale_mark(files);
      return true;
    }
    if (!written_in_another_month(info, today)) {
      drop_stale_mark(files);
      return true;
    }
    DataFileFailure failure;
    SharedFile held = open_data_file(USER_DATA_FILE, ShareAccess::ExclusiveRead,
                                     DATA_FILE_PATIENCE_SECONDS, failure);
    if (!held.is_open()) {
      if (!failure.held && failure.error == ENOENT) return true;  // another node rolled over
      end_door_for_unopened_file("Error Opening User Data File MORVANTE.DAT", USER_DATA_FILE,
                                 failure);
      return false;
    }
    if (file_system_calls().fstat(held.fd(), &info) != 0) {
      const int fstat_error = errno;
      if (file_replaced(fstat_error)) continue;  // look again at what the name stands for now
      held.close();
      return step_failed(files, files.user_file, "fstat", fstat_error);
    }
    if (!written_in_another_month(info, today)) return true;
    files.held_user_file = &held;
    const bool moved = move_top_list_on(files, info);
    files.held_user_file = nullptr;
    if (!moved) return false;
    // Last, while still held: a node that finds MORVANTE.DAT gone knows the
    // lists have moved on. The mark goes after it, as a crash between the
    // two leaves a mark that no longer names MORVANTE.DAT, which the next
    // visit takes away.
    if (!delete_user_file(files, held)) return false;
    held.close();
    if (file_system_calls().unlink(files.mark.c_str()) != 0 && errno != ENOENT) {
      return step_failed(files, files.mark, "unlink", errno);
    }
    return true;
  }
  return true;
}

void stamp_last_write(const SharedFile& file) {
  const int64_t now = door_clock().now_seconds();
  const timespec times[2] = {{time_t(now), 0}, {time_t(now), 0}};
  futimens(file.fd(), times);
}
