// MORVANTE.DAT at the start of a session and at every save: finding the
// caller, a new caller's record, a new day, the month rollover.
#include "game/records/user_data_file.h"
#include "tests/game/records_fixture.h"

namespace {

// The harness's date: 15 March 1997.
constexpr int TODAY_YEAR = 1997;
constexpr int TODAY_MONTH = 3;
// Day fields count from 1, but playDay and the by-day arrays count from 0, so the 15th is index
// 14.
constexpr int TODAY_DAY = 15;

// Works on its own copy, so a test can date one record in several ways and keep the original for
// comparison.
PlayerRecord visited(PlayerRecord r, int year, int month, int day) {
  r.visitYear = int16_t(year);
  r.visitMonth = uint8_t(month);
  r.visitDay = uint8_t(day);
  return r;
}

// Dated yesterday, so loading it today counts as a new day. The counters are all non-zero, so one
// that is wrongly cleared shows up, and the 7 games of index 3 agree with gamesPlayed.
PlayerRecord played(const char* name, uint32_t points) {
  PlayerRecord r = visited(record_of(name, points), TODAY_YEAR, TODAY_MONTH, TODAY_DAY - 1);
  r.gamesPlayedByDay[3] = 7;
  r.freeGamesByDay[3] = 1;
  r.gamesPlayed = 7;
  r.gamesWon = 2;
  r.makeUpDaysUsedToday = 1;
  r.playAheadDaysUsedToday = 1;
  return r;
}

class RecordsUserFile : public RecordsTest {
 protected:
  // Loads the record of the named caller; the errorlevel, -1 when it returned.
  int load_as(const char* name) {
    // The name goes into the session before the door starts, and the load then looks for that
    // caller's record.
    copy_text_field(door.session.user_name, sizeof door.session.user_name, name);
    start_door();
    return door.run([this] { load_player_record(caller, settings, callerLock); });
  }
  // The month rollover goes by the file's last-write date. Storing stamps the file with the time
  // of the write, so the date is set afterwards; without it the load would discard the records as
  // an earlier month's.
  void store_written_today(const char* name, const std::vector<PlayerRecord>& records) {
    store(name, records);
    set_written(name, TODAY_YEAR, TODAY_MONTH, TODAY_DAY);
  }
};

}  // namespace

TEST_F(RecordsUserFile, TheFirstCallerEverGetsSlotZeroAndIsEnteredInTheLists) {
  ASSERT_EQ(load_as("New Caller"), -1);
  EXPECT_TRUE(playerRecordLoaded);
  EXPECT_EQ(recordIndex, 0u);
  // Zero-based: the 15th is 14.
  EXPECT_EQ(playDay, TODAY_DAY - 1);
  EXPECT_EQ(file_size(USER_DATA_FILE), 196u);
  const PlayerRecord r = stored(USER_DATA_FILE)[0];
  EXPECT_STREQ(r.userName, "New Caller");
  EXPECT_EQ(r.visitYear, TODAY_YEAR);
  EXPECT_EQ(r.visitMonth, TODAY_MONTH);
  EXPECT_EQ(r.visitDay, TODAY_DAY);
  EXPECT_STREQ(r.backgroundColor, "black") << "the sysop's colours";
  EXPECT_STREQ(r.cardColor, "cyan");
  EXPECT_EQ(r.gamesPlayed, 0u);
  // A caller with no points yet still takes first place in lists that had no file before.
  EXPECT_STREQ(stored(ALL_TIME_FILE)[0].userName, "New Caller");
  EXPECT_STREQ(stored(MONTHLY_TOP_FILE)[0].userName, "New Caller");
}

TEST_F(RecordsUserFile, NamesMatchIgnoringTheCaseOfAsciiLettersOnly) {
  struct Case {
    const char* caller;
    // Three records are stored in slots 0 to 2, so 1 means Jane Doe was found and 3 means a new
    // record was appended.
    uint32_t slot;
  } cases[] = {
      {"jane doe", 1},  // stored as "Jane Doe"
      {"JANE DOE", 1},
      {"J\x8E"
       "RG",
       3},               // new: stored as "J\x84rg", which differs above 127
      {"Jane Doe ", 3},  // new: a trailing space is a different name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    // Written again for every case, because a caller who is not found adds a fourth record and
    // would shift the slots of the next case.
    store_written_today(USER_DATA_FILE,
                        {played("Ann", 10), played("Jane Doe", 20), played("J\x84rg", 30)});
    ASSERT_EQ(load_as(c.caller), -1);
    EXPECT_EQ(recordIndex, c.slot);
    door_kit_reset();
  }
}

TEST_F(RecordsUserFile, ANewDayRenewsTheVisitAndTheUsedTodayCountersOnly) {
  const PlayerRecord before = played("Me", 345);
  store_written_today(USER_DATA_FILE, {before});
  ASSERT_EQ(load_as("Me"), -1);
  const PlayerRecord after = stored(USER_DATA_FILE)[0];
  EXPECT_EQ(after.visitDay, TODAY_DAY);
  // Both counters were 1 in the stored record, so 0 here comes from the load. The per-day counts
  // and totals below have to come through unchanged.
  EXPECT_EQ(after.makeUpDaysUsedToday, 0);
  EXPECT_EQ(after.playAheadDaysUsedToday, 0);
  EXPECT_EQ(after.gamesPlayedByDay[3], 7);
  EXPECT_EQ(after.freeGamesByDay[3], 1);
  EXPECT_EQ(after.gamesPlayed, 7u);
  EXPECT_EQ(after.totalPoints, 345u);
  EXPECT_EQ(after.gamesWon, 2);
  EXPECT_EQ(playDay, TODAY_DAY - 1);
}

TEST_F(RecordsUserFile, TheSameDayKeepsTheUsedTodayCounters) {
  // Overrides yesterday's date from played(), leaving the visit day as the one difference from the
  // new-day test.
  const PlayerRecord before = visited(played("Me", 345), TODAY_YEAR, TODAY_MONTH, TODAY_DAY);
  store_written_today(USER_DATA_FILE, {before});
  ASSERT_EQ(load_as("Me"), -1);
  EXPECT_EQ(playerRecord.makeUpDaysUsedToday, 1);
  EXPECT_EQ(playerRecord.playAheadDaysUsedToday, 1);
}

TEST_F(RecordsUserFile, AFileWithAPartialRecordAtTheEndHasTheNewCallerWrittenOverIt) {
  std::string bytes = encode_records({played("Ann", 10), played("Bob", 20)});
  // 2 x 196 + 108 = 500 bytes, which hold two whole records. The new one goes to slot 2 at offset
  // 392 and ends at 588, covering the whole partial tail.
  bytes.append(108, 'x');
  door.write_file(USER_DATA_FILE, bytes);
  // The first of the current month is enough to prevent a rollover, since the day plays no part in
  // it.
  set_written(USER_DATA_FILE, TODAY_YEAR, TODAY_MONTH, 1);
  ASSERT_EQ(load_as("Cy"), -1);
  EXPECT_EQ(recordIndex, 2u);
  EXPECT_EQ(file_size(USER_DATA_FILE), 588u);
  EXPECT_EQ(summary_of(stored(USER_DATA_FILE)),
            (std::vector<std::string>{"Ann 10", "Bob 20", "Cy 0"}));
}

TEST_F(RecordsUserFile, AStoredRecordWithoutColoursGetsTheSysopsAndKeepsThem) {
  PlayerRecord before = played("Me", 1);
  std::memset(before.backgroundColor, 0, sizeof before.backgroundColor);
  std::memset(before.cardColor, 0, sizeof before.cardColor);
  store_written_today(USER_DATA_FILE, {before});
  ASSERT_EQ(load_as("Me"), -1);
  // Read back from the file rather than from memory: the colours are stored by the load itself,
  // without waiting for a save.
  EXPECT_STREQ(stored(USER_DATA_FILE)[0].backgroundColor, "black");
  EXPECT_STREQ(stored(USER_DATA_FILE)[0].cardColor, "cyan");
}

TEST_F(RecordsUserFile, TheMonthRolloverStartsTheMonthsFilesAfresh) {
  struct Case {
    const char* story;
    int year, month;  // of MORVANTE.DAT's last write
    bool with_this_months_list;
    // Whether the load is expected to roll over. Both year and month count: March 1996 rolls over
    // in March 1997 although the month number is the same.
    bool rolled;
  } cases[] = {
      {"last written last month", TODAY_YEAR, TODAY_MONTH - 1, true, true},
      {"last written in this month of an earlier year", TODAY_YEAR - 1, TODAY_MONTH, true, true},
      {"no list this month: last month's is deleted, not replaced", TODAY_YEAR, 1, false, true},
      {"last written earlier this month", TODAY_YEAR, TODAY_MONTH, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    store(USER_DATA_FILE, {played("Ann", 10), played("Me", 20)});
    // Has to follow store(), which would otherwise leave the file with a fresh write time.
    set_written(USER_DATA_FILE, c.year, c.month, 1);
    store(LAST_MONTH_FILE, {record_of("Old Leader", 9000)});
    // The cases share one directory, so the list begun by the previous case is removed first. When
    // there is none, the failed removal is ignored.
    std::remove((door.dir() / MONTHLY_TOP_FILE).c_str());
    if (c.with_this_months_list) store(MONTHLY_TOP_FILE, {record_of("Month Leader", 800)});
    // Kept before the load, which moves this list to last month's file and begins a new one under
    // the old name.
    const std::string this_months_list = door.read_file(MONTHLY_TOP_FILE);
    ASSERT_EQ(load_as("Me"), -1);
    if (c.rolled) {
      EXPECT_EQ(recordIndex, 0u) << "a new record in slot 0";
      // Ann is gone, and the caller's own 20 points are back to 0: nothing is carried over from
      // the old file.
      EXPECT_EQ(summary_of(stored(USER_DATA_FILE)), (std::vector<std::string>{"Me 0"}));
      EXPECT_EQ(door.file_exists(LAST_MONTH_FILE), c.with_this_months_list);
      if (c.with_this_months_list) {
        EXPECT_EQ(door.read_file(LAST_MONTH_FILE), this_months_list);
      }
      EXPECT_STREQ(stored(MONTHLY_TOP_FILE)[0].userName, "Me") << "this month's list begun anew";
    } else {
      EXPECT_EQ(recordIndex, 1u);
      EXPECT_EQ(stored(USER_DATA_FILE)[1].gamesPlayed, 7u);
      EXPECT_STREQ(stored(LAST_MONTH_FILE)[0].userName, "Old Leader");
    }
    door_kit_reset();
  }
}

TEST_F(RecordsUserFile, ASavedFileIsDatedByTheDoorsClockSoTheNextSessionFindsItsMonth) {
  ASSERT_EQ(load_as("Me"), -1);
  playerRecord.totalPoints = 55;
  save_player_record(caller);
  // Ends the first session, so the second load has to get the points from the file.
  door_kit_reset();
  ASSERT_EQ(load_as("Me"), -1);
  // If the file carried the host's date instead of the door's March 1997, the second load would
  // see another month, roll over and return 0 points.
  EXPECT_EQ(playerRecord.totalPoints, 55u) << "no rollover between two sessions of one day";
}

TEST_F(RecordsUserFile, ASaveNeverWritesOverAnotherCallersRecord) {
  store_written_today(USER_DATA_FILE, {played("Ann", 10)});
  start_door();
  struct Case {
    const char* story;
    const char* caller;
    uint32_t slot_at_load;
    // The cases build on one another in a single file and must keep their order: Ann holds slot 0,
    // Bob appends at 1, Cy finds Bob in slot 1 and goes to 2, Bob is found again at 1 despite
    // being given 3, and Dee's 40 becomes 3, the end of the file.
    uint32_t slot_written;
  } cases[] = {
      // Both counted one record at load; Bob appended first.
      {"two new callers took the same slot at load: the second goes after", "Bob", 1, 1},
      {"", "Cy", 1, 2},
      // Another node of the same caller appended the record meanwhile.
      {"the caller's own record appended by another node is used", "Bob", 3, 1},
      {"a slot past the end is not written with a gap", "Dee", 40, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    // Sets the slot by hand, standing in for a load that happened before other nodes changed the
    // file.
    caller_is(c.caller, 100, c.slot_at_load);
    ASSERT_TRUE(write_back_player_record(caller));
    EXPECT_EQ(recordIndex, c.slot_written);
  }
  // Bob appears once although he was written twice, and Ann's record is untouched.
  EXPECT_EQ(summary_of(stored(USER_DATA_FILE)),
            (std::vector<std::string>{"Ann 10", "Bob 100", "Cy 100", "Dee 100"}));
}

TEST_F(RecordsUserFile, AUserDataFileThatCannotBeOpenedEndsTheDoorWithItsLogLine) {
  // A directory under the file's name makes the open fail whatever rights the test runs with,
  // which permission bits would not do for root.
  mkdir((door.dir() / USER_DATA_FILE).c_str(), 0755);
  EXPECT_EQ(load_as("Me"), 12);
  EXPECT_FALSE(playerRecordLoaded) << "so the exit step saves nothing";
  EXPECT_NE(log_text().find("Error Opening User Data File MORVANTE.DAT.\n"), std::string::npos);
}
