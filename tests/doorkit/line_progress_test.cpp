// Following the queue between the door and the caller from the looks the
// kit takes at it, and the estimate for lines that cannot be asked.
#include "doorkit/line_progress.h"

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
  EXPECT_TRUE(progress_look(p, 0, 3100, 2400));
  EXPECT_FALSE(p.busy);
  EXPECT_EQ(p.since_empty, 0);
}

TEST(LineProgress, StalledOnlyWhenACountedQueueSitsStillForTheLimit) {
  LineProgress p;
  progress_written(p, 3000, 0, 2400);
  progress_look(p, 3000, 500, 2400);
  EXPECT_FALSE(progress_stalled(p, 59999, 60000));
  EXPECT_TRUE(progress_stalled(p, 60000, 60000));
  progress_look(p, 2999, 60500, 2400);  // one byte left: alive again
  EXPECT_FALSE(progress_stalled(p, 61000, 60000));
  // An estimate always drains, so it never stalls a line.
  LineProgress estimated;
  progress_written(estimated, 3000, 0, 2400);
  progress_look(estimated, -1, 100, 2400);
  EXPECT_TRUE(estimated.busy);
  EXPECT_FALSE(progress_stalled(estimated, 1000000, 60000));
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
