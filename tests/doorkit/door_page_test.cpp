// Paging the sysop: the reason, the paging hours and the flags the game reads.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/codecs/kit_config.h"
#include "tests/support/door_harness.h"

namespace {

// Each ring is one BEL byte in the output sent to the caller, so the count is the number of rings.
int count_bells(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\a';
  return n;
}

class DoorPage : public ::testing::Test {
 protected:
  // The date stays fixed at 2026-12-22 and only the time varies, since the hour decides whether
  // the sysop can be paged.
  void start_at(int hour, int minute) {
    door.clock.set_local_time({2026, 12, 22, hour, minute, 0, 0});
    door.start();
    door.line.set_hangup_when_done(false);
  }
  DoorHarness door;
};

TEST_F(DoorPage, AnEmptyReasonCancels) {
  start_at(12, 0);
  door.line.then(10, "\r");
  door_page_sysop();
  EXPECT_EQ(door_info().wants_chat, 0);
  EXPECT_EQ(count_bells(door.sent()), 0);
}

TEST_F(DoorPage, InsideTheHoursItRingsOncePerSecondForThePageDuration) {
  start_at(12, 0);
  door_config().page_duration = 5;
  door.line.then(10, "need help\r");
  const int64_t before = door.clock.now_ms();
  door_page_sysop();
  door_flush();
  EXPECT_EQ(door_info().wants_chat, 1);
  EXPECT_STREQ(door_info().page_reason, "need help");
  EXPECT_EQ(count_bells(door.sent()), 5);
  // Five rings must take at least 5000 ms on the harness clock, so the bells cannot all go out in
  // one burst.
  EXPECT_GE(door.clock.now_ms() - before, 5000);
}

TEST_F(DoorPage, OutsideTheHoursTheSysopIsNotAvailable) {
  start_at(23, 30);
  door.line.then(10, "late night\r");
  door_page_sysop();
  door_flush();
  // The request is recorded even outside the hours; only the bells are held back.
  EXPECT_EQ(door_info().wants_chat, 1);
  EXPECT_EQ(count_bells(door.sent()), 0);
  EXPECT_NE(door.sent().find("not available"), std::string::npos);
}

TEST_F(DoorPage, TheDaysOwnHoursFromTheConfigurationCount) {
  start_at(23, 30);  // 2026-12-22 is a Tuesday
  // 23:30 falls inside 20:00 to 23:59, so the time that was silent in the test above now rings.
  apply_kit_keyword(door_config(), "TUESDAYPAGINGHOURS", "20:00 23:59");
  door_config().page_duration = 2;
  door.line.then(10, "late night\r");
  door_page_sysop();
  door_flush();
  EXPECT_EQ(count_bells(door.sent()), 2);
}

TEST_F(DoorPage, TheColourBeforeThePageComesBack) {
  start_at(12, 0);
  door_print("`bright yellow blue`");
  door.line.then(10, "\r");
  door_page_sysop();
  uint8_t saved[DOOR_SAVED_SCREEN_SIZE];
  door_save_screen(saved);
  // Byte 2 of the saved screen is the colour attribute: 1 in the high half is the blue background,
  // E in the low half is bright yellow.
  EXPECT_EQ(saved[2], 0x1E);
}

}  // namespace
