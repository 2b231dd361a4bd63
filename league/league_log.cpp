/*
 * Writes each message to the console and then to the log file, which is opened afresh for every
 * line, so a LeagueLog holds a path and no open handle.
 */
#include "league/league_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

bool LeagueLog::line(const std::string& text) const {
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  const std::string whole = stamp + text + "\n";
  // The stamp "2025-03-01 02:15:00 " is 20 characters, so the console gets the text alone.
  std::fputs(whole.c_str() + 20, stdout);
  std::fflush(stdout);
  const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, whole.data(), whole.size()) == ssize_t(whole.size());
  return close(fd) == 0 && ok;
}
