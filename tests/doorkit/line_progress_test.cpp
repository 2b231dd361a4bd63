// Following the queue between the door and the caller from the looks the
// kit takes at it, and the estimate for lines that cannot be asked.
#include "doorkit/codecs/line_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(LineProgress, TransferTimeAtTenBitsAByte) {
  const struct {
    uint32_t bps;
    long bytes;
    int64_t ms;
  } cases[] = {{2400, 240, 1000}, {9600, 4800, 5000}, {300, 4000, 133334},
               {2400, 1, 5},      {0, 5000, 0},       {2400, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(transfer_ms(c.bps, c.bytes), c.ms) << c.bps << " " << c.bytes;
}

TEST(LineProgress, CountedQueueMovesWhenItFallsAndIsEmptyAtZero) {
  LineProgress p;
  progress_written(p, 3000, 0, 2400);
  EXPECT_FALSE(progress_look(p, 2900, 100, 2400));  // first look after a write: no base yet
  EXPECT_TRUE(p.busy);
  EXPECT_TRUE(progress_look(p, 2500, 1100, 2400));
  EXPECT_EQ(p.moved_ms, 1100);
  EXPECT_FALSE(progress_look(p, 2500, 2100, 2400));  // nothing left meanwhile
  EXPECT_EQ(p.moved_ms, 1100);
  EXPECT_TRUE(progress_look(p, 0, 12500, 2400));
  EXPECT_FALSE(p.busy);
  EXPECT_EQ(p.since_empty, 0);
}

// A socket's count drains into the far side's buffer long before a modem has
// passed the bytes on: the screen has arrived only once they have had their
// time at the line's rate. A count that drains later than that wins.
TEST(LineProgress, ArrivalIsTheLaterOfTheDrainedCountAndTheLinesRate) {
  LineProgress early;
  progress_written(early, 2400, 0, 2400);  // ten seconds at 2400 bps
  progress_look(early, 0, 100, 2400);
  EXPECT_TRUE(early.busy);
  EXPECT_EQ(progress_in_flight(early, 5000), 1200);
  progress_look(early, 0, 9999, 2400);
  EXPECT_TRUE(early.busy);
  progress_look(early, 0, 10000, 2400);
  EXPECT_FALSE(early.busy);

  LineProgress late;
  progress_written(late, 2400, 0, 9600);  // 2.5 s at the rate the drop file gives
  progress_look(late, 1800, 3000, 9600);
  EXPECT_TRUE(late.busy);
  progress_look(late, 0, 9000, 9600);
  EXPECT_FALSE(late.busy);
  // What idle time allows for where a line cannot show its queue: a modem's time.
  EXPECT_EQ(late.modem_clear_ms, 10000);
  EXPECT_EQ(early.modem_clear_ms, early.model_clear_ms);

  // Bytes written while earlier ones are still on their way queue behind them.
  LineProgress behind;
  progress_written(behind, 2400, 0, 2400);
  progress_written(behind, 240, 4000, 2400);
  EXPECT_EQ(behind.model_clear_ms, 11000);
  // A slower rate learnt meanwhile stretches what is left.
  progress_look(behind, 0, 6000, 1200);
  EXPECT_EQ(behind.model_clear_ms, 16000);
}

TEST(LineProgress, StalledOnlyWhenACountedQueueSitsStillForTheLimitAfterItsTime) {
  LineProgress p;
  progress_written(p, 3000, 0, 2400);  // 12.5 s at 2400 bps
  progress_look(p, 3000, 500, 2400);
  // The far side may still be passing bytes on while the count stands: the
  // limit runs from when everything could have crossed.
  EXPECT_FALSE(progress_stalled(p, 60000, 60000));
  EXPECT_FALSE(progress_stalled(p, 72499, 60000));
  EXPECT_TRUE(progress_stalled(p, 72500, 60000));
  progress_look(p, 2999, 72600, 2400);  // one byte left: alive again
  EXPECT_FALSE(progress_stalled(p, 73000, 60000));
  EXPECT_TRUE(progress_stalled(p, 132600, 60000));
  // Without a speed the count alone tells.
  LineProgress unknown;
  progress_written(unknown, 3000, 0, 0);
  progress_look(unknown, 3000, 500, 0);
  EXPECT_FALSE(progress_stalled(unknown, 59999, 60000));
  EXPECT_TRUE(progress_stalled(unknown, 60000, 60000));
  // A model never stalls a line: only a count that stands still does.
  LineProgress estimated;
  progress_written(estimated, 3000, 0, 2400);
  progress_look(estimated, -1, 100, 2400);
  EXPECT_TRUE(estimated.busy);
  EXPECT_FALSE(progress_stalled(estimated, 1000000, 60000));
}

TEST(LineProgress, AMeasuredRateCountsOnlyWhenClearlySlowerThanTheDropFiles) {
  const struct {
    uint32_t claimed, measured, used;
  } cases[] = {
      {38400, 0, 38400},    // never measured
      {38400, 2400, 2400},  // a DTE rate for a 2400 bps modem
      {2400, 2300, 2400},   // a rough measure of the right rate
      {2400, 1900, 1900},   // clearly slower
      {9600, 50000, 9600},  // a buffer refilled quickly: never faster
      {2400, 60, 2400},     // a stopped reader, not a line rate
      {0, 1200, 1200},      // nobody gave a rate
  };
  for (const auto& c : cases)
    EXPECT_EQ(effective_bps(c.claimed, c.measured), c.used) << c.claimed << " " << c.measured;
}

TEST(LineProgress, EstimateDrainsAtTheCallersSpeed) {
  LineProgress p;
  progress_written(p, 2400, 0, 2400);  // ten seconds at 2400 bps
  progress_look(p, -1, 5000, 2400);
  EXPECT_EQ(p.queued, 1200);
  EXPECT_FALSE(p.counted);
  progress_written(p, 240, 5000, 2400);  // joins the queue behind what is left
  progress_look(p, -1, 6000, 2400);
  EXPECT_EQ(p.queued, 1200);
  progress_look(p, -1, 11000, 2400);
  EXPECT_EQ(p.queued, 0);
  EXPECT_FALSE(p.busy);
  // With no speed (the local terminal) nothing is ever queued.
  LineProgress local;
  progress_written(local, 4000, 0, 0);
  progress_look(local, -1, 0, 0);
  EXPECT_FALSE(local.busy);
}

}  // namespace
