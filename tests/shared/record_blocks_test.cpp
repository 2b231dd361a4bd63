// A record file read in blocks: every whole record in slot order whatever
// the file's length against the block, a trailing part of a record is the
// end, and a failing read is a failure, never the end of the file.
#include "shared/record_blocks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "shared/text_field.h"
#include "tests/support/injected_file_calls.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string record_bytes(uint32_t slot) {
  PlayerRecord record = default_score_record();
  const std::string name = "Caller " + std::to_string(slot);
  copy_text_field(record.userName, sizeof record.userName, name.c_str());
  record.totalPoints = slot;
  RecordBytes bytes;
  encode_player_record(record, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), PLAYER_RECORD_SIZE);
}

std::string records(uint32_t count, size_t tail) {
  std::string bytes;
  for (uint32_t slot = 0; slot < count; ++slot) bytes += record_bytes(slot);
  return bytes + std::string(tail, 'x');
}

class RecordBlocksTest : public ::testing::Test {
 protected:
  SharedFile open_with(const std::string& bytes) {
    const std::string path = dir_.path() + "/RECORDS.DAT";
    write_whole_file(path, bytes);
    const ShareOpenResult opened = share_open(path.c_str(), ShareAccess::SharedUpdate);
    EXPECT_EQ(opened.status, ShareStatus::Opened);
    return SharedFile(opened.fd);
  }
  ScratchDir dir_{"morvante-blocks"};
};

TEST_F(RecordBlocksTest, EveryWholeRecordInSlotOrderThenTheEnd) {
  // 334 records fill one read.
  const struct {
    uint32_t count;
    size_t tail;
  } cases[] = {{0, 0},   {0, 5}, {1, 0}, {333, 0}, {334, 0}, {335, PLAYER_RECORD_SIZE - 1},
               {1000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records and " + std::to_string(c.tail) + " bytes");
    const SharedFile file = open_with(records(c.count, c.tail));
    RecordBlocks blocks(file);
    PlayerRecord out{};
    uint32_t slot = 99999;
    for (uint32_t expected = 0; expected < c.count; ++expected) {
      ASSERT_EQ(blocks.next(out, slot), RecordBlocks::Next::Record);
      ASSERT_EQ(slot, expected);
      ASSERT_EQ(out.totalPoints, expected);
      ASSERT_EQ(std::string(out.userName), "Caller " + std::to_string(expected));
    }
    EXPECT_EQ(blocks.next(out, slot), RecordBlocks::Next::End);
    EXPECT_EQ(blocks.next(out, slot), RecordBlocks::Next::End);
    EXPECT_EQ(blocks.end_slot(), c.count);
    EXPECT_EQ(blocks.error(), 0);
  }
}

TEST_F(RecordBlocksTest, AFailingReadIsAFailureNotTheEnd) {
  // 1,000 records: reads of 334, 334, then 332 and the read that would find
  // the end, in the same block. Records before a failed block still count.
  const struct {
    int failing;
    uint32_t before;
  } cases[] = {{1, 0}, {2, 334}, {4, 668}};
  for (const auto& [failing, before] : cases) {
    SCOPED_TRACE("read " + std::to_string(failing));
    const SharedFile file = open_with(records(1000, 0));
    InjectedFileCalls inject(FILE_CALL_READ, failing, Injection::fail(EIO));
    RecordBlocks blocks(file);
    PlayerRecord out{};
    uint32_t slot = 0;
    RecordBlocks::Next next;
    uint32_t seen = 0;
    while ((next = blocks.next(out, slot)) == RecordBlocks::Next::Record) ++seen;
    EXPECT_EQ(next, RecordBlocks::Next::Failed);
    EXPECT_EQ(blocks.error(), EIO);
    EXPECT_EQ(seen, before);
    EXPECT_EQ(blocks.next(out, slot), RecordBlocks::Next::Failed) << "a failure stays";
  }
}

TEST_F(RecordBlocksTest, AnInterruptedReadIsMadeAgain) {
  const SharedFile file = open_with(records(3, 0));
  InjectedFileCalls inject(FILE_CALL_READ, 1, Injection::fail(EINTR));
  RecordBlocks blocks(file);
  PlayerRecord out{};
  uint32_t slot = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(blocks.next(out, slot), RecordBlocks::Next::Record);
  EXPECT_EQ(blocks.next(out, slot), RecordBlocks::Next::End);
}

}  // namespace
