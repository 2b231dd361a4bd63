/*
 * Turns the door's user data file into a list of league entries, one for each distinct caller
 * name. The file is opened under the shared-read rules, dated by its last write and then walked
 * slot by slot; each kept record becomes an EntryLine stamped with this board's address.
 */
#include "league/board_month.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "shared/data_file_names.h"
#include "shared/record_file.h"

BoardMonth read_board_month(const std::string& folder, const std::string& address,
                            std::string& error) {
  BoardMonth month;
  // Three outcomes: found is true; found is false with an empty error, when the file does not
  // exist; or error holds text, and then entries may be partly filled.
  error.clear();
  const std::string path = folder + "/" + USER_DATA_FILE;
  const ShareOpenResult opened = share_open(path.c_str(), ShareAccess::SharedRead);
  if (opened.status != ShareStatus::Opened) {
    if (opened.status == ShareStatus::Failed && opened.error == ENOENT) return month;
    error = path + ": " + share_error_text(opened.error);
    return month;
  }
  const SharedFile file(opened.fd);
  struct stat info;
  if (fstat(file.fd(), &info) != 0) {
    error = path + ": cannot be read";
    return month;
  }
  // The door tells a month by its user file's last write, in local time.
  struct tm written;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
  localtime_r(&info.st_mtime, &written);
  month.year = written.tm_year + 1900;
  month.month = written.tm_mon + 1;
  const uint32_t count = record_count(file);
  std::vector<PlayerRecord> seen;
  for (uint32_t slot = 0; slot < count; ++slot) {
    PlayerRecord record;
    if (!read_record_at(file, slot, record)) {
      error = path + ": cannot be read";
      return month;
    }
    if (record.userName[0] == '\0') continue;
    bool again = false;
    // Each name is compared with the records already kept, so the lowest slot wins.
    for (const PlayerRecord& other : seen)
      again = again || same_user_name(other.userName, record.userName);
    if (again) continue;
    seen.push_back(record);
    EntryLine e;
    e.address = address;
    e.points = record.totalPoints;
    e.games = record.gamesPlayed;
    e.wins = record.gamesWon;
    e.month = record.visitMonth;
    e.day = record.visitDay;
    e.year = record.visitYear;
    // Dates beyond what a score line prints are a damaged record; shown as zeros.
    if (e.month > 99 || e.day > 99 || e.year < 0 || e.year > 9999) e.month = e.day = e.year = 0;
    e.name = record.userName;
    month.entries.push_back(std::move(e));
  }
  month.found = true;
  return month;
}
