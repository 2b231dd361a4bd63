// The monthly top list, the single-game list and the all-time best: the
// placing rules on lists in memory, then the files as the saves leave them.
#include <sys/stat.h>

#include <initializer_list>
#include <utility>

#include "game/records/score_list_update.h"
#include "game/records/score_updates.h"
#include "tests/game/records_fixture.h"

namespace {

// Name and points are the only two fields the placing cases differ in; record_of turns the pair
// into a whole player record.
struct Entry {
  const char* name;
  uint32_t points;
};

// A list from up to 11 entries; the rest empty score slots.
StoredScoreList list_of(std::initializer_list<Entry> entries) {
  // Begins with all 11 slots empty and overwrites from slot 0, so two entries leave slots 2 to 10
  // as empty_score_list made them.
  StoredScoreList list = empty_score_list();
  int i = 0;
  for (const Entry& e : entries) list.entries[i++] = record_of(e.name, e.points);
  return list;
}

// Lists in memory and files read from disk are reduced to the same "name points" lines, so both
// kinds of test can compare them with ==. All 11 slots go in, empty ones too, so something left
// behind in a slot that should be empty shows as a difference.
std::vector<std::string> summary_of(const StoredScoreList& list) {
  return summary_of(std::vector<PlayerRecord>(std::begin(list.entries), std::end(list.entries)));
}

// The entries as given, then empty slots up to 11.
std::vector<std::string> padded(std::initializer_list<Entry> entries) {
  return summary_of(list_of(entries));
}

// Exactly the entries given.
std::vector<std::string> exactly(std::initializer_list<Entry> entries) {
  // Built without list_of, so no empty slots are added and the comparison also checks the count: a
  // file with one record too many or too few fails.
  std::vector<std::string> out;
  for (const Entry& e : entries)
    out.push_back(std::string(e.name) + " " + std::to_string(e.points));
  return out;
}

// One call of place_in_monthly_list: the whole list before and after, and what the returned
// placement must say. Both lists are complete, so entries that shift or drop out are checked along
// with the caller's own.
struct MonthlyCase {
  const char* story;
  StoredScoreList before;
  Entry caller;
  StoredScoreList after;
  bool changed;
  // True when the caller's entry keeps its slot and only its contents change; no other entry
  // moves.
  bool in_place;
  // Index in the list as it stands afterwards. It is compared only if changed is true, so the 11
  // in the unchanged case, one past the last slot, is not checked.
  int slot;
};

// The new place is above the first other entry with equal or fewer points, counted with the
// caller's old entry gone. When Me falls from 450 to 350, Cy's 300 is at slot 3 before; taking Me
// out of slot 1 moves Bob to 1 and Cy to 2, so Me goes in at 2. Moving up, ME with 450 takes slot
// 1, Bob and Cy shift to 2 and 3 over the old entry, and slots 4 to 10 stay. Names match whatever
// their case, and the new spelling is the one kept.
const MonthlyCase MONTHLY_CASES[] = {
    {"a new caller ties the second entry and goes above it; the last slot drops out",
     list_of({{"Ann", 500}, {"Bob", 400}, {"Cy", 300}}),
     {"Dee", 400},
     list_of({{"Ann", 500}, {"Dee", 400}, {"Bob", 400}, {"Cy", 300}}),
     true,
     false,
     1},
    {"the caller at slot 3 moves up past two; slot 10 keeps its entry",
     list_of({{"Ann", 500},
              {"Bob", 400},
              {"Cy", 350},
              {"Me", 300},
              {"Eve", 200},
              {"F", 190},
              {"G", 180},
              {"H", 170},
              {"I", 160},
              {"J", 150},
              {"K", 140}}),
     {"ME", 450},
     list_of({{"Ann", 500},
              {"ME", 450},
              {"Bob", 400},
              {"Cy", 350},
              {"Eve", 200},
              {"F", 190},
              {"G", 180},
              {"H", 170},
              {"I", 160},
              {"J", 150},
              {"K", 140}}),
     true,
     false,
     1},
    {"the caller's points rose but not past the entry above: overwritten in place",
     list_of({{"Ann", 500}, {"Bob", 400}, {"Me", 300}, {"Cy", 200}}),
     {"me", 350},
     list_of({{"Ann", 500}, {"Bob", 400}, {"me", 350}, {"Cy", 200}}),
     true,
     true,
     2},
    {"the caller's old entry at slot 10 and a new place above it: the old entry goes",
     list_of({{"A", 900},
              {"B", 800},
              {"C", 700},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50},
              {"Me", 10}}),
     {"Me", 650},
     list_of({{"A", 900},
              {"B", 800},
              {"C", 700},
              {"Me", 650},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50}}),
     true,
     false,
     3},
    {"the caller's total fell below others: the old entry above the new place is taken out",
     list_of({{"Ann", 500}, {"Me", 450}, {"Bob", 400}, {"Cy", 300}, {"Eve", 200}}),
     {"Me", 350},
     list_of({{"Ann", 500}, {"Bob", 400}, {"Me", 350}, {"Cy", 300}, {"Eve", 200}}),
     true,
     false,
     2},
    {"the caller's total fell below all eleven: the caller stays, last",
     list_of({{"A", 900},
              {"Me", 850},
              {"C", 700},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50},
              {"K", 40}}),
     {"Me", 5},
     list_of({{"A", 900},
              {"C", 700},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50},
              {"K", 40},
              {"Me", 5}}),
     true,
     false,
     10},
    {"a caller below all eleven and not in the list: nothing changes",
     list_of({{"A", 900},
              {"B", 800},
              {"C", 700},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50},
              {"K", 40}}),
     {"Me", 39},
     list_of({{"A", 900},
              {"B", 800},
              {"C", 700},
              {"D", 600},
              {"E", 500},
              {"F", 400},
              {"G", 300},
              {"H", 200},
              {"I", 100},
              {"J", 50},
              {"K", 40}}),
     false,
     false,
     11},
    {"the first caller of a month with 0 points goes above every empty slot",
     list_of({}),
     {"Me", 0},
     list_of({{"Me", 0}}),
     true,
     false,
     0},
};

}  // namespace

TEST(RecordsMonthlyList, PlacesTheCallerOnceByPoints) {
  for (const MonthlyCase& c : MONTHLY_CASES) {
    SCOPED_TRACE(c.story);
    // Placing changes the list it is given, so each case works on a copy of its constant table
    // entry.
    StoredScoreList list = c.before;
    const MonthlyPlacement placement =
        place_in_monthly_list(list, record_of(c.caller.name, c.caller.points));
    EXPECT_EQ(summary_of(list), summary_of(c.after));
    EXPECT_EQ(placement.changed, c.changed);
    EXPECT_EQ(placement.in_place, c.in_place);
    // With nothing changed there is no slot to speak of, so none is required.
    if (c.changed) {
      EXPECT_EQ(placement.slot, c.slot);
    }
  }
}

// Unlike the monthly list, this one does not look for an earlier entry of the same caller: each
// game is placed by its points alone.
TEST(RecordsSingleGameList, EntersAGameAboveTheFirstEqualOrLowerEntry) {
  // Eleven equal entries make the tie rule visible at both ends: a game of 800 goes in at slot 0
  // and pushes out K, while 799 finds no entry it equals or beats.
  const StoredScoreList all_800 = list_of({{"A", 800},
                                           {"B", 800},
                                           {"C", 800},
                                           {"D", 800},
                                           {"E", 800},
                                           {"F", 800},
                                           {"G", 800},
                                           {"H", 800},
                                           {"I", 800},
                                           {"J", 800},
                                           {"K", 800}});
  struct Case {
    const char* story;
    StoredScoreList before;
    Entry game;
    StoredScoreList after;
    // The return value is checked in every case here, and 11 means the game did not get in.
    int slot;
  } cases[] = {
      {"full of 800s: a new 800 goes to slot 0 and the last 800 drops out",
       all_800,
       {"Me", 800},
       list_of({{"Me", 800},
                {"A", 800},
                {"B", 800},
                {"C", 800},
                {"D", 800},
                {"E", 800},
                {"F", 800},
                {"G", 800},
                {"H", 800},
                {"I", 800},
                {"J", 800}}),
       0},
      {"every entry above the game: unchanged", all_800, {"Me", 799}, all_800, 11},
      {"the same caller may hold several slots",
       list_of({{"Me", 300}, {"Bob", 200}}),
       {"Me", 250},
       list_of({{"Me", 300}, {"Me", 250}, {"Bob", 200}}),
       1},
      {"a game of 0 points enters while empty slots remain",
       list_of({{"Bob", 10}}),
       {"Me", 0},
       list_of({{"Bob", 10}, {"Me", 0}}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    StoredScoreList list = c.before;
    EXPECT_EQ(place_in_single_game_list(list, record_of(c.game.name, c.game.points)), c.slot);
    EXPECT_EQ(summary_of(list), summary_of(c.after));
  }
}

// Runs the saves and updates against real files, with the door started first. The tests choose the
// caller with caller_is, then pass on caller or playerRecord.
class RecordsScoreFiles : public RecordsTest {
 protected:
  RecordsScoreFiles() { start_door(); }
};

TEST_F(RecordsScoreFiles, FirstSaveEverCreatesTheAllTimeBestAndTheMonthlyList) {
  caller_is("First Caller", 120);
  save_player_record(caller);
  EXPECT_EQ(summary_of(stored(ALL_TIME_FILE)), exactly({{"First Caller", 120}}));
  // 11 entries of 196 bytes each: the list is created at full length although only one slot is
  // taken.
  EXPECT_EQ(file_size(MONTHLY_TOP_FILE), 2156u);
  const std::vector<PlayerRecord> monthly = stored(MONTHLY_TOP_FILE);
  EXPECT_EQ(summary_of(monthly), padded({{"First Caller", 120}}));
  EXPECT_STREQ(monthly[1].backgroundColor, "white") << "an empty slot's colours";
  EXPECT_EQ(file_size(USER_DATA_FILE), 196u);
}

TEST_F(RecordsScoreFiles, TheAllTimeBestTakesATieAndKeepsAHigherTotal) {
  struct Case {
    uint32_t stored;
    uint32_t caller;
    const char* holder;
  } cases[] = {{1000, 1000, "Me"}, {1000, 1001, "Me"}, {1000, 999, "Champ"}, {0, 0, "Me"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, caller " + std::to_string(c.caller));
    // Stored anew for every case, so the winner of the last one is not the record to beat in the
    // next.
    store(ALL_TIME_FILE, {record_of("Champ", c.stored)});
    caller_is("Me", c.caller);
    // True is also expected when Champ keeps the place, so the result does not tell whether the
    // best changed hands.
    ASSERT_TRUE(update_all_time_best(playerRecord));
    const std::vector<PlayerRecord> best = stored(ALL_TIME_FILE);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_STREQ(best[0].userName, c.holder);
  }
}

TEST_F(RecordsScoreFiles, TheMonthlyListOnDiskIsRewrittenWholeOrOneEntryInPlace) {
  // Three records of 196 bytes make 588, a list shorter than a full one, so the file size tells
  // the two ways of writing apart.
  store(MONTHLY_TOP_FILE, {record_of("Ann", 500), record_of("Bob", 400), record_of("Me", 300)});
  caller_is("Me", 350);
  update_monthly_top_list(playerRecord);
  EXPECT_EQ(file_size(MONTHLY_TOP_FILE), 588u) << "in place: nothing else is written";
  EXPECT_EQ(summary_of(stored(MONTHLY_TOP_FILE)),
            exactly({{"Ann", 500}, {"Bob", 400}, {"Me", 350}}));
  // 450 goes in above Bob, so the entries below move and the whole list is written: four callers
  // and seven empty slots.
  caller_is("Dee", 450);
  update_monthly_top_list(playerRecord);
  EXPECT_EQ(file_size(MONTHLY_TOP_FILE), 2156u) << "a short list is written out to 11 entries";
  EXPECT_EQ(summary_of(stored(MONTHLY_TOP_FILE)),
            padded({{"Ann", 500}, {"Dee", 450}, {"Bob", 400}, {"Me", 350}}));
}

TEST_F(RecordsScoreFiles, TheSingleGameListAlwaysHoldsElevenEntriesInOrder) {
  caller_is("Me", 0);
  // Sixteen games for eleven slots. The first eleven fill the list; then 999 pushes out the 0, 10
  // the 2, and 301 the 5. The second 0 is below the lowest entry, now 10, and does not get in, and
  // 4000 pushes out that 10, leaving 50 last.
  const uint32_t games[] = {50, 900, 0, 300, 300, 1200, 5, 80, 700, 640, 2, 999, 10, 301, 0, 4000};
  for (uint32_t points : games) {
    enter_single_game(playerRecord, points);
    // Checked after every game, so the very first one must already write all eleven slots.
    EXPECT_EQ(file_size(SINGLE_GAME_FILE), 2156u);
  }
  EXPECT_EQ(summary_of(stored(SINGLE_GAME_FILE)), exactly({{"Me", 4000},
                                                           {"Me", 1200},
                                                           {"Me", 999},
                                                           {"Me", 900},
                                                           {"Me", 700},
                                                           {"Me", 640},
                                                           {"Me", 301},
                                                           {"Me", 300},
                                                           {"Me", 300},
                                                           {"Me", 80},
                                                           {"Me", 50}}));
  EXPECT_EQ(playerRecord.totalPoints, 0u) << "the caller's monthly total is left alone";
}

TEST_F(RecordsScoreFiles, AListHeldByAnotherNodeIsSkippedAfterTheWaitWithItsLogLine) {
  store(MONTHLY_TOP_FILE, {record_of("Ann", 500)});
  store(SINGLE_GAME_FILE, {record_of("Ann", 500)});
  // The raw bytes are kept because the summary shows only names and points, and a skipped list
  // must not change in any field.
  const std::string monthly_before = door.read_file(MONTHLY_TOP_FILE);
  for (const char* name : {MONTHLY_TOP_FILE, SINGLE_GAME_FILE}) {
    SCOPED_TRACE(name);
    // Lives for one round of the loop, so the file is free again before the next round and before
    // the files are read back below.
    FileHolder holder((door.dir() / name).string(), ShareAccess::ExclusiveUpdate);
    ASSERT_TRUE(holder.held());
    caller_is("Me", 900);
    const int64_t start = door.clock.now_ms();
    // Compares the text, since == on two char pointers would compare addresses.
    if (std::strcmp(name, MONTHLY_TOP_FILE) == 0) {
      update_monthly_top_list(playerRecord);
    } else {
      enter_single_game(playerRecord, 900);
    }
    const int64_t waited = door.clock.now_ms() - start;
    // The patience is 25 seconds on a clock read in whole seconds. Started at 10.0 it ends when
    // the clock reads 36, after 26.0 seconds; started at 10.9, after 25.1. The bounds leave room
    // for both and for the last pause.
    EXPECT_GE(waited, 25000);
    EXPECT_LT(waited, 27000);
  }
  // The update returned normally after giving up: a list that stays busy costs the caller the
  // entry but does not end the door, unlike the all-time best in the next test.
  EXPECT_EQ(door.read_file(MONTHLY_TOP_FILE), monthly_before);
  EXPECT_EQ(summary_of(stored(SINGLE_GAME_FILE)), exactly({{"Ann", 500}}));
  EXPECT_NE(log_text().find("Error Opening Top Scores Data File MORVANTE.SCR.\n"),
            std::string::npos);
  EXPECT_NE(log_text().find("Error Opening Top Scores Data File GAMEHIGH.DAT.\n"),
            std::string::npos);
}

TEST_F(RecordsScoreFiles, AnAllTimeBestThatCannotBeOpenedEndsTheDoorBeforeTheRecordIsWritten) {
  store(USER_DATA_FILE, {record_of("Me", 100)});
  // A directory under that name is a failure other than a busy file, so it is not waited for.
  mkdir((door.dir() / ALL_TIME_FILE).c_str(), 0755);  // cannot be opened as a file
  caller_is("Me", 700);
  EXPECT_EQ(door.run([this] { save_player_record(caller); }), 12);
  // The 700 never reached the disk, which shows that the all-time best is dealt with before the
  // caller's record is written.
  EXPECT_EQ(summary_of(stored(USER_DATA_FILE)), exactly({{"Me", 100}}));
  // The monthly list is not reached either; had the save gone on, it would have created the file.
  EXPECT_FALSE(door.file_exists(MONTHLY_TOP_FILE));
  EXPECT_NE(log_text().find("Error Opening User Data File MALLTIME.DAT.\n"), std::string::npos);
}
