#include "game/records/month_rollover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "doorkit/door.h"
#include "game/records/records.h"
#include "shared/file_system_calls.h"
#include "shared/score_files.h"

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

struct RolloverPaths {
  std::string user_file = door_file_path(USER_DATA_FILE);
  std::string mark = door_file_path(ROLLOVER_MARK_FILE);
  std::string this_month = door_file_path(MONTHLY_TOP_FILE);
  std::string last_month = door_file_path(LAST_MONTH_FILE);
};

// The mark names the held MORVANTE.DAT: a rollover of this very file was
// under way and has moved this month's list on already.
bool marked(const RolloverPaths& paths, const struct stat& held) {
  struct stat mark;
  return file_system_calls().stat(paths.mark.c_str(), &mark) == 0 && same_file(mark, held);
}

// A mark left by a rollover that ended before it could take it away names a
// file that is no longer MORVANTE.DAT. Taken away here so that it never
// speaks for a later month.
void drop_stale_mark(const RolloverPaths& paths) {
  FileSystemCalls& fs = file_system_calls();
  struct stat mark, user_file;
  if (fs.stat(paths.mark.c_str(), &mark) != 0) return;
  if (fs.stat(paths.user_file.c_str(), &user_file) == 0 && same_file(mark, user_file)) return;
  fs.unlink(paths.mark.c_str());
}

// Sets the mark on the held file; false where the file system has no hard
// links (the rollover then goes on unmarked, as safe as the rename alone).
bool set_mark(const RolloverPaths& paths) {
  FileSystemCalls& fs = file_system_calls();
  if (fs.link(paths.user_file.c_str(), paths.mark.c_str()) == 0) return true;
  if (errno != EEXIST) return false;
  fs.unlink(paths.mark.c_str());  // stale: it named another file
  return fs.link(paths.user_file.c_str(), paths.mark.c_str()) == 0;
}

bool this_months_list_exists(const RolloverPaths& paths) {
  struct stat info;
  return file_system_calls().stat(paths.this_month.c_str(), &info) == 0;
}

// This month's list becomes last month's; without one, last month's goes.
// Each step can be done again after a crash: a list that is there is moved
// under the mark, and the mark keeps a later try from taking a list that has
// been moved already for one that was never there.
void move_top_list_on(const RolloverPaths& paths, const struct stat& held) {
  FileSystemCalls& fs = file_system_calls();
  bool move = marked(paths, held);
  if (!move && this_months_list_exists(paths)) {
    set_mark(paths);
    move = true;
  }
  if (!move) {
    fs.unlink(paths.last_month.c_str());
    return;
  }
  // One step that replaces last month's list, so no crash can leave the door
  // without either. ENOENT: moved already (before a crash, or by another
  // machine that rolled over at the same time): last month's list stays.
  fs.rename(paths.this_month.c_str(), paths.last_month.c_str());
}

}  // namespace

void roll_over_month(const LocalDateTime& today) {
  const RolloverPaths paths;
  for (int restart = 0; restart <= REPLACED_FILE_RESTARTS; ++restart) {
    struct stat info;
    if (file_system_calls().stat(paths.user_file.c_str(), &info) != 0 ||
        !written_in_another_month(info, today)) {
      drop_stale_mark(paths);
      return;
    }
    const SharedFile held =
        open_data_file(USER_DATA_FILE, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
    if (!held.is_open()) return;  // gone: another node has rolled over
    if (file_system_calls().fstat(held.fd(), &info) != 0) {
      if (file_replaced(errno)) continue;  // look again at what the name stands for now
      return;
    }
    if (!written_in_another_month(info, today)) return;
    move_top_list_on(paths, info);
    // Last, while still held: a node that finds MORVANTE.DAT gone knows the
    // lists have moved on. The mark goes after it, as a crash between the
    // two leaves a mark that no longer names MORVANTE.DAT, which the next
    // visit takes away.
    file_system_calls().unlink(paths.user_file.c_str());
    file_system_calls().unlink(paths.mark.c_str());
    return;
  }
}

void stamp_last_write(const SharedFile& file) {
  const int64_t now = door_clock().now_seconds();
  const timespec times[2] = {{time_t(now), 0}, {time_t(now), 0}};
  futimens(file.fd(), times);
}
