#include "game/records/month_rollover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "doorkit/door.h"
#include "game/records/records.h"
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

bool user_file_due(const LocalDateTime& today) {
  struct stat info;
  return stat(door_file_path(USER_DATA_FILE).c_str(), &info) == 0 &&
         written_in_another_month(info, today);
}

void move_top_list_on() {
  const std::string this_month = door_file_path(MONTHLY_TOP_FILE);
  const std::string last_month = door_file_path(LAST_MONTH_FILE);
  // The rename replaces last month's list in one step, so no crash can leave
  // the door without either.
  if (std::rename(this_month.c_str(), last_month.c_str()) != 0 && errno == ENOENT) {
    unlink(last_month.c_str());
  }
}

}  // namespace

void roll_over_month(const LocalDateTime& today) {
  if (!user_file_due(today)) return;
  const SharedFile held =
      open_data_file(USER_DATA_FILE, ShareAccess::ExclusiveRead, DATA_FILE_PATIENCE_SECONDS);
  if (!held.is_open()) return;  // gone: another node has rolled over
  struct stat info;
  if (fstat(held.fd(), &info) != 0 || !written_in_another_month(info, today)) return;
  move_top_list_on();
  // Last, while still held: a node that finds MORVANTE.DAT gone knows the
  // lists have moved on.
  unlink(door_file_path(USER_DATA_FILE).c_str());
}

void stamp_last_write(const SharedFile& file) {
  const int64_t now = door_clock().now_seconds();
  const timespec times[2] = {{time_t(now), 0}, {time_t(now), 0}};
  futimens(file.fd(), times);
}
