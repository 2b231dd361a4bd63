/*
 * Reads the system clocks for SystemClock and converts between dates and day counts by plain
 * arithmetic, with no time zone. FakeClock rests on that pair: set_local_time turns a date into
 * base seconds, and local_time turns base plus elapsed milliseconds back.
 */
#include "doorkit/lines/clock.h"

#include <cerrno>
#include <ctime>

int64_t SystemClock::now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// CLOCK_REALTIME rather than time(), which may lag it by a tick: the
// seconds must change exactly when ms_to_next_second says.
int64_t SystemClock::now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec);
}

int64_t SystemClock::ms_to_next_second() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Rounds up: 999.9 ms into a second gives 1, never 0.
  return 1000 - ts.tv_nsec / 1000000;
}

LocalDateTime SystemClock::local_time() {
  time_t t = time(nullptr);
  tm parts{};
  localtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

void SystemClock::sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the remaining time in ts, so the next pass sleeps only the
  // rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int64_t days_from_civil(int year, int month, int day) {
  // Years run from March, so a leap day falls at the year's end.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalDateTime civil_from_seconds(int64_t seconds) {
  // Rounds down before 1970 too: -1 gives day -1 with rem 86399, 23:59:59.
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t rem = seconds - days * 86400;
  const int weekday = int((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out leap days before dividing: doe 1460, a 29 February, stays in year 3.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const int y = int(yoe + era * 400 + (m <= 2));
  return {y, m, d, int(rem / 3600), int(rem % 3600 / 60), int(rem % 60), weekday};
}

FakeClock::FakeClock(LocalDateTime start) { set_local_time(start); }

void FakeClock::set_local_time(LocalDateTime t) {
  // Subtracting the elapsed seconds makes now_seconds() equal t at once, while now_ms() never
  // jumps.
  base_seconds_ = days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 +
                  t.second - ms_ / 1000;
}

LocalDateTime FakeClock::local_time() { return civil_from_seconds(now_seconds()); }
