#pragma once
// Time as the door sees it. Everything that waits or reads the date goes
// through a Clock, so tests can run minutes of door time in milliseconds.
#include <cstdint>

struct LocalDateTime {
  int year;     // four digits
  int month;    // 1-12
  int day;      // 1-31
  int hour;     // 0-23
  int minute;   // 0-59
  int second;   // 0-59
  int weekday;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds, for waits and timeouts.
  virtual int64_t now_ms() = 0;
  // Calendar time in whole seconds (time_t), for the game timer and seeds.
  virtual int64_t now_seconds() = 0;
  // Milliseconds until now_seconds() next changes, 1 to 1000, so a wait can
  // end when a shown count of seconds changes. The default suits a clock
  // whose milliseconds start on a whole second.
  virtual int64_t ms_to_next_second() { return 1000 - now_ms() % 1000; }
  // Local date and time of now_seconds().
  virtual LocalDateTime local_time() = 0;
  // Sleeps without servicing anything.
  virtual void sleep_ms(int64_t ms) = 0;
};

// The real clock: CLOCK_MONOTONIC, CLOCK_REALTIME, localtime_r(), nanosleep().
class SystemClock final : public Clock {
 public:
  int64_t now_ms() override;
  int64_t now_seconds() override;
  int64_t ms_to_next_second() override;
  LocalDateTime local_time() override;
  void sleep_ms(int64_t ms) override;
};

// A clock that only moves when told to, or when something sleeps or waits on it.
class FakeClock final : public Clock {
 public:
  // Starts at the given local date and time (interpreted as UTC-free local time).
  explicit FakeClock(LocalDateTime start = {1997, 3, 15, 9, 5, 7, 6});
  int64_t now_ms() override { return ms_; }
  int64_t now_seconds() override { return base_seconds_ + ms_ / 1000; }
  LocalDateTime local_time() override;
  void sleep_ms(int64_t ms) override { advance_ms(ms); }
  void advance_ms(int64_t ms) {
    if (ms > 0) ms_ += ms;
  }
  void set_local_time(LocalDateTime t);

 private:
  int64_t base_seconds_ = 0;  // seconds since 1970 of the start, as if UTC
  int64_t ms_ = 0;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t days_from_civil(int year, int month, int day);
LocalDateTime civil_from_seconds(int64_t seconds);
