/*
 * Checks what the bulletin creator gets out of the four score files: one leader from each of two
 * files and a list of at most ten entries from each of the other two. The tests write encoded
 * records into a scratch directory, read them with read_bulletin_scores, or with read_leader and
 * read_bulletin_list for a single file, and then compare the records and the console's messages. A
 * file that is missing or held by a game node gives a message and the default; one that opens but
 * is too short gives the default silently.
 */
#include "bulletin/score_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bulletin_test_support.h"

namespace {

using bulletin_test::InDirectory;
using bulletin_test::make_record;
using bulletin_test::MemoryStream;

// Entry i is named "Caller i" and has 1000 - i points, so a name tells the position it was written
// at. The points are unsigned and would wrap round from entry 1001 on; the longest list used here
// has 501.
std::vector<PlayerRecord> callers(int count) {
  std::vector<PlayerRecord> list;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Caller " + std::to_string(i);
    list.push_back(
        make_record(name.c_str(), uint32_t(i), int16_t(i), 1000u - uint32_t(i), 5, 1, 1994));
  }
  return list;
}

class BulletinScoreReading : public ::testing::Test {
 protected:
  // The order of the members matters: here needs the directory to exist, and console is built on
  // the stream of console_text. They are destroyed in reverse, so nothing outlives what it uses.
  // The score files are opened by bare name, which is why the test works inside the directory.
  ScratchDir dir;
  InDirectory here{dir.path()};
  MemoryStream console_text;
  Console console{console_text.get(), ConsoleMode::PlainLines};
};

TEST_F(BulletinScoreReading, NoFilesGiveFourMessagesDefaultsAndEmptyLists) {
  const BulletinScores s = read_bulletin_scores(console);
  EXPECT_EQ(console_text.text(),
            "Error Opening Score Data File MORVANTE.MB4\n"
            "Error Opening Score Data File MALLTIME.DAT\n"
            "Error Opening Score Data File MORVANTE.SCR\n"
            "Error Opening Score Data File GAMEHIGH.DAT\n");
  // Both leaders fall back to the same placeholder, with no points and the year 0, while the lists
  // are simply empty.
  for (const PlayerRecord* r : {&s.last_month, &s.all_time}) {
    EXPECT_STREQ(r->userName, "NoOneYet");
    EXPECT_EQ(r->totalPoints, 0u);
    EXPECT_EQ(r->visitYear, 0);
  }
  EXPECT_EQ(s.monthly.count, 0);
  EXPECT_EQ(s.single_game.count, 0);
}

TEST_F(BulletinScoreReading, LeadersAreEntryZero) {
  write_whole_file(LAST_MONTH_FILE, encode_records(callers(11)));
  write_whole_file(ALL_TIME_FILE, encode_record(make_record("Best Ever", 9, 8, 77777, 1, 2, 1993)));
  const BulletinScores s = read_bulletin_scores(console);
  EXPECT_STREQ(s.last_month.userName, "Caller 0");
  EXPECT_STREQ(s.all_time.userName, "Best Ever");
  EXPECT_EQ(s.all_time.totalPoints, 77777u);
  EXPECT_EQ(console_text.text(),
            "Error Opening Score Data File MORVANTE.SCR\n"
            "Error Opening Score Data File GAMEHIGH.DAT\n");
}

TEST_F(BulletinScoreReading, LeaderFileWithoutAWholeRecordGivesTheDefaultSilently) {
  // Nothing, a single byte, and one byte less than a record. The file did open, so the result is
  // Read, as for a good file, and only the placeholder name tells that no record was there.
  for (size_t length : {size_t(0), size_t(1), PLAYER_RECORD_SIZE - 1}) {
    write_whole_file(ALL_TIME_FILE,
                     encode_record(make_record("Half", 1, 1, 1, 1, 1, 1994)).substr(0, length));
    PlayerRecord r;
    int error = 0;
    EXPECT_EQ(read_leader(ALL_TIME_FILE, ShareAccess::ExclusiveRead, r, error), ScoreRead::Read)
        << length;
    EXPECT_STREQ(r.userName, "NoOneYet") << length;
  }
}

TEST_F(BulletinScoreReading, ListsStopAtTenAndAtTheLastWholeEntry) {
  struct Case {
    size_t bytes;
    // The whole records in the file, but no more than ten: 3 records less one byte give 2, and 500
    // records and 7 bytes give 10.
    int entries;
  } cases[] = {
      {0, 0},
      {PLAYER_RECORD_SIZE, 1},
      {2 * PLAYER_RECORD_SIZE + 108, 2},
      {3 * PLAYER_RECORD_SIZE - 1, 2},
      {10 * PLAYER_RECORD_SIZE, 10},
      {11 * PLAYER_RECORD_SIZE, 10},
      {500 * PLAYER_RECORD_SIZE + 7, 10},
  };
  // The longest case takes 500 records and 7 bytes more, so 501 have to be encoded for substr to
  // find them all.
  const std::string bytes = encode_records(callers(501));
  for (const Case& c : cases) {
    write_whole_file(MONTHLY_TOP_FILE, bytes.substr(0, c.bytes));
    BulletinList list;
    int error = 0;
    ASSERT_EQ(read_bulletin_list(MONTHLY_TOP_FILE, list, error), ScoreRead::Read);
    // Stops the test on a wrong count, so the loop below does not look at entries that were not
    // filled.
    ASSERT_EQ(list.count, c.entries) << c.bytes;
    for (int i = 0; i < list.count; ++i) {
      EXPECT_EQ(std::string(list.entries[i].userName), "Caller " + std::to_string(i));
    }
  }
}

TEST_F(BulletinScoreReading, NameWithoutTerminatorIsCutTo35) {
  std::string bytes = encode_record(make_record("", 1, 1, 1, 1, 1, 1994));
  // The name stands at the start of the encoded record. Filling its whole field leaves no zero
  // byte to end it, and the reader has to cut it rather than run on into the next field.
  std::memset(bytes.data(), 'N', USER_NAME_CAPACITY);
  write_whole_file(SINGLE_GAME_FILE, bytes);
  const BulletinScores s = read_bulletin_scores(console);
  ASSERT_EQ(s.single_game.count, 1);
  EXPECT_EQ(std::string(s.single_game.entries[0].userName), std::string(35, 'N'));
}

TEST_F(BulletinScoreReading, ControlBytesInNamesComeBackPrintable) {
  write_whole_file(MONTHLY_TOP_FILE,
                   encode_record(make_record("Evil\x1b[2J\x07\x7fName", 1, 1, 1, 1, 1, 1994)));
  write_whole_file(ALL_TIME_FILE, encode_record(make_record("\r\nCaller", 1, 1, 1, 1, 1, 1994)));
  const BulletinScores s = read_bulletin_scores(console);
  // Each control byte, DEL included, becomes one question mark, so the name keeps its length. The
  // rest of the sequence, [2J, stays as harmless text, because a terminal showing the bulletin no
  // longer sees the ESC before it.
  EXPECT_STREQ(s.monthly.entries[0].userName, "Evil?[2J??Name");
  EXPECT_STREQ(s.all_time.userName, "??Caller");
}

// A game node holding a file in a conflicting mode makes it count as missing;
// the bulletin creator does not wait for it.
TEST_F(BulletinScoreReading, FilesHeldByAGameNodeCountAsMissing) {
  write_whole_file(ALL_TIME_FILE, encode_record(make_record("Held", 1, 1, 1, 1, 1, 1994)));
  write_whole_file(MONTHLY_TOP_FILE, encode_records(callers(3)));
  write_whole_file(LAST_MONTH_FILE, encode_records(callers(1)));
  write_whole_file(SINGLE_GAME_FILE, encode_records(callers(2)));
  // Any open denies MALLTIME.DAT's exclusive read; the lists only an exclusive one.
  const ShareOpenResult all_time = share_open(ALL_TIME_FILE, ShareAccess::SharedUpdate);
  const ShareOpenResult monthly = share_open(MONTHLY_TOP_FILE, ShareAccess::ExclusiveUpdate);
  // Held in the same mode as the all-time file, yet this one is read: what differs is the mode the
  // reader asks for, not the node's.
  const ShareOpenResult last_month = share_open(LAST_MONTH_FILE, ShareAccess::SharedUpdate);
  ASSERT_EQ(all_time.status, ShareStatus::Opened);
  ASSERT_EQ(monthly.status, ShareStatus::Opened);
  ASSERT_EQ(last_month.status, ShareStatus::Opened);
  // These must live until the scores have been read, or the files would no longer be held.
  const SharedFile hold_all_time(all_time.fd);
  const SharedFile hold_monthly(monthly.fd);
  const SharedFile hold_last_month(last_month.fd);
  const BulletinScores s = read_bulletin_scores(console);
  EXPECT_EQ(console_text.text(),
            "Error Opening Score Data File MALLTIME.DAT\n"
            "Error Opening Score Data File MORVANTE.SCR\n");
  EXPECT_STREQ(s.all_time.userName, "NoOneYet");
  EXPECT_EQ(s.monthly.count, 0);
  EXPECT_STREQ(s.last_month.userName, "Caller 0");
  EXPECT_EQ(s.single_game.count, 2);
}

TEST_F(BulletinScoreReading, FilesAreReadOnlyAndLeftUnchanged) {
  const std::string bytes = encode_records(callers(11));
  write_whole_file(MONTHLY_TOP_FILE, bytes);
  write_whole_file(LAST_MONTH_FILE, bytes);
  read_bulletin_scores(console);
  EXPECT_EQ(read_whole_file(MONTHLY_TOP_FILE), bytes);
  EXPECT_EQ(read_whole_file(LAST_MONTH_FILE), bytes);
  // Trying a file that is not there must not create it.
  EXPECT_FALSE(bulletin_test::file_exists(ALL_TIME_FILE));
  EXPECT_FALSE(bulletin_test::file_exists(SINGLE_GAME_FILE));
}

}  // namespace
