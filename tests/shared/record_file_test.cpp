// Records at their slots, as both programs read and write them.
#include "shared/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"

namespace {

PlayerRecord record_named(const char* name, uint32_t points) {
  PlayerRecord record = default_score_record();
  copy_text_field(record.userName, sizeof record.userName, name);
  record.totalPoints = points;
  return record;
}

class RecordFileTest : public ::testing::Test {
 protected:
  // The file holds bytes; returns it opened for reading and writing.
  SharedFile open_with(const std::string& bytes) {
    // Sets path_ as well, so a test can read the raw file afterwards. Calling it again replaces
    // the content, which is how the slot test starts each case afresh.
    path_ = dir_.path() + "/RECORDS.DAT";
    write_whole_file(path_, bytes);
    const ShareOpenResult opened = share_open(path_.c_str(), ShareAccess::SharedUpdate);
    EXPECT_EQ(opened.status, ShareStatus::Opened);
    return SharedFile(opened.fd);
  }

  // Encodes through the same function as the program, giving the tests an exact image to compare
  // with or to build a file from.
  std::string bytes_of(const PlayerRecord& record) {
    RecordBytes bytes;
    encode_player_record(record, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), PLAYER_RECORD_SIZE);
  }

  ScratchDir dir_{"morvante-records"};
  std::string path_;
};

TEST_F(RecordFileTest, SlotsAreWholeRecordsAndATrailingPartIsNone) {
  const struct {
    const char* what;
    size_t tail;  // bytes after two whole records
  } cases[] = {{"two whole records", 0},
               {"and one byte", 1},
               {"and all but one byte", PLAYER_RECORD_SIZE - 1}};
  // The tail runs from nothing to one byte short of a record, the two edges at which a count that
  // rounded up would give 3 instead of 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SharedFile file =
        open_with(bytes_of(record_named("First", 10)) + bytes_of(record_named("Second", 20)) +
                  std::string(c.tail, 'x'));
    EXPECT_EQ(record_count(file), 2u);
    PlayerRecord out{};
    ASSERT_TRUE(read_record_at(file, 1, out));
    EXPECT_STREQ(out.userName, "Second");
    EXPECT_EQ(out.totalPoints, 20u);
    // Slot 2 is where the partial bytes lie; the read must fail there rather than return a
    // half-filled record.
    EXPECT_FALSE(read_record_at(file, 2, out));
  }
}

TEST_F(RecordFileTest, AWrittenSlotReadsBackAndLeavesTheOthersAlone) {
  const SharedFile file =
      open_with(bytes_of(record_named("First", 10)) + bytes_of(record_named("Second", 20)));
  ASSERT_TRUE(write_record_at(file, 0, record_named("Changed", 99)));
  // Slot 2 is just past the two existing records, so this write extends the file and the count
  // rises to 3.
  ASSERT_TRUE(write_record_at(file, 2, record_named("Third", 30)));
  EXPECT_EQ(record_count(file), 3u);
  // Compares raw bytes instead of decoding the slots, so a stray change in a neighbouring record
  // shows even in a field that no other check looks at.
  const std::string bytes = read_whole_file(path_);
  EXPECT_EQ(bytes.substr(0, PLAYER_RECORD_SIZE), bytes_of(record_named("Changed", 99)));
  EXPECT_EQ(bytes.substr(PLAYER_RECORD_SIZE, PLAYER_RECORD_SIZE),
            bytes_of(record_named("Second", 20)));
  EXPECT_EQ(bytes.substr(2 * PLAYER_RECORD_SIZE), bytes_of(record_named("Third", 30)));
}

}  // namespace
