// The make-up and play-ahead calendar: the days of a month, the day offered,
// the refusals, and the calendar screen as the caller's terminal shows it.
#include "game/play/calendar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/records/caller_lock.h"
#include "game/records/records.h"
#include "game/session/calendar_day.h"
#include "game/session/visit.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"
#include "tests/support/door_harness.h"
#include "tests/support/screen_check.h"
#include "tests/support/screen_recorder.h"

namespace {

// --- the month ----------------------------------------------------------------

TEST(game_calendar_month, DaysInEachMonthWithLeapYearsEveryFourYears) {
  struct Case {
    int year;
    int month;
    int days;
  };
  // Each fourth year is a leap year here without the Gregorian exception for centuries, so
  // February of 1900 and 2100 has 29 days as well as that of 2000.
  const Case cases[] = {{1997, 1, 31},  {1997, 2, 28}, {1996, 2, 29}, {2000, 2, 29}, {2100, 2, 29},
                        {1900, 2, 29},  {2001, 2, 28}, {1997, 3, 31}, {1997, 4, 30}, {1997, 5, 31},
                        {1997, 6, 30},  {1997, 7, 31}, {1997, 8, 31}, {1997, 9, 30}, {1997, 10, 31},
                        {1997, 11, 30}, {1997, 12, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST(game_calendar_month, MarksAndTheEarliestOpenDay) {
  // Days count from 1 and the arrays from 0, so index 0 is the 1st. A day is full when its games
  // reach the games per day plus its free games: the 5th has 11 of 10 + 1, while the 6th has 10 of
  // 11 and stays open.
  PlayerRecord record{};
  record.gamesPlayedByDay[0] = 10;  // full
  record.gamesPlayedByDay[1] = 12;  // over its allowance
  record.freeGamesByDay[2] = 1;     // a free game, no games yet
  record.gamesPlayedByDay[3] = 3;   // partly played
  record.gamesPlayedByDay[4] = 11;  // full with its free game
  record.freeGamesByDay[4] = 1;
  record.gamesPlayedByDay[5] = 10;  // one free game still to play
  record.freeGamesByDay[5] = 1;
  struct Case {
    int day;
    CalendarMark mark;
  };
  const Case cases[] = {{1, CalendarMark::Full},         {2, CalendarMark::Full},
                        {3, CalendarMark::PartlyPlayed}, {4, CalendarMark::PartlyPlayed},
                        {5, CalendarMark::Full},         {6, CalendarMark::PartlyPlayed},
                        {7, CalendarMark::NotPlayed}};
  for (const Case& c : cases) EXPECT_EQ(calendar_mark(record, 10, c.day), c.mark) << c.day;

  // The last two arguments bound the search, and 0 means no open day between them. Days 1 and 2
  // are full, so the range 1 to 2 gives 0, and a start at the 5th passes over that full day to the
  // 6th.
  EXPECT_EQ(first_open_day(record, 10, 1, 31), 3);
  EXPECT_EQ(first_open_day(record, 10, 1, 2), 0);
  EXPECT_EQ(first_open_day(record, 10, 5, 31), 6);
  // With GAMESPERDAY 0 only a free game still to play leaves a day open.
  EXPECT_EQ(first_open_day(record, 0, 1, 31), 3);
  // From the 4th on, the allowance is 0, or 1 on the 5th and 6th, and the games played reach it
  // each day, so even an unplayed day such as the 7th is closed.
  EXPECT_EQ(first_open_day(record, 0, 4, 31), 0);
}

TEST(game_calendar_month, TheDaysAllowanceIsASixteenBitSumAsTheMenuCountsIt) {
  PlayerRecord record{};
  record.gamesPlayedByDay[0] = 9;  // 10 + 65535 games wrap round to 9
  record.freeGamesByDay[0] = 65535;
  record.gamesPlayedByDay[1] = 8;
  record.freeGamesByDay[1] = 65535;
  // With a wider sum the allowance would be 65545, both days would be PartlyPlayed and the first
  // open day would be 1, so the checks on day 1 and on the open day depend on the wrap.
  EXPECT_EQ(calendar_mark(record, 10, 1), CalendarMark::Full);
  EXPECT_EQ(calendar_mark(record, 10, 2), CalendarMark::PartlyPlayed);
  EXPECT_EQ(first_open_day(record, 10, 1, 31), 2);
}

// --- the calendar through the door ------------------------------------------------

constexpr char kMakeUpRefused[] = "You are NOT allowed anymore make-up days today, Sorry!";
constexpr char kPlayAheadRefused[] = "You are NOT allowed anymore play ahead days today, Sorry!";
constexpr char kNoMakeUp[] = "You have NO Days to Make Up!";
constexpr char kNoPlayAhead[] = "You have NO Days to Play Ahead!";

struct Cell {
  int row;
  int column;
};

// Ten days stand in a row, 7 columns apart, and the rows of days are 4 screen rows apart, all
// counted from 1. The 15th gives row 8 + 4 * 1 = 12 and column 9 + 7 * 4 = 37; the 31st starts the
// fourth row of days at row 20, column 9. The day must be at least 1.
Cell mark_cell(int day) { return {8 + 4 * ((day - 1) / 10), 9 + 7 * ((day - 1) % 10)}; }

// Runs take_calendar_day inside a door harness while a recorder keeps the caller's screen. A test
// calls start_on first, then changes settings or the record, then calls pick, because start_on
// puts fresh values over the settings and the caller and would undo earlier changes.
class game_calendar : public ::testing::Test {
 protected:
  game_calendar() { door.install_screen("CALENDAR.ANS"); }
  ~game_calendar() override { door_kit_reset(); }

  // Starts the door on the date with a new caller and the default settings;
  // the data files of an earlier start are gone.
  void start_on(int year, int month, int day) {
    door_kit_reset();
    for (const auto& entry : std::filesystem::directory_iterator(door.dir())) {
      // CALENDAR.ANS is kept by its stem, so a test that loops over start_on still has its screen,
      // and one that writes its own file first keeps that.
      if (entry.path().stem() != "CALENDAR") std::filesystem::remove(entry.path());
    }
    door.clock.set_local_time({year, month, day, 10, 0, 0, 0});
    DoorPlatform platform = door.platform();
    platform.clock = &screen.clock();
    platform.connection = &screen.line();
    door_set_platform(platform);
    visit.settings = GameConfig{};
    visit.caller = CallerState{};
    visit.table = TableState{};
    // The new caller's record takes the sysop's colours: blue on white.
    copy_text_field(settings.backgroundColor, sizeof settings.backgroundColor, "blue");
    copy_text_field(settings.cardColor, sizeof settings.cardColor, "white");
    door_init();
    load_player_record(visit.caller, visit.settings, visit.callerLock);
  }

  // Both ends are days counted from 1, and a last day of 0 fills nothing. The change is only in
  // memory until the record is saved.
  void fill(int first, int last) {
    for (int day = first; day <= last; ++day) playerRecord.gamesPlayedByDay[day - 1] = 10;
  }

  // Runs the calendar; the caller answers after a second (nothing when empty).
  int pick(CalendarMode mode, const std::string& answer) {
    if (!answer.empty()) door.line.then(1000, answer);
    // If the door ends before take_calendar_day returns, this stays -1, which is none of the
    // answers the tests expect (0, 'Y' or 'N').
    int result = -1;
    const int exit = door.run([&] { result = take_calendar_day(visit, mode); });
    EXPECT_EQ(exit, -1) << "the door ended with errorlevel " << exit;
    return result;
  }

  PlayerRecord saved_record() const {
    const std::string bytes = door.read_file("MORVANTE.DAT");
    PlayerRecord r{};
    // The record sits at recordIndex times the record size, so index 2 needs a file of at least
    // three records. A shorter file gives a zeroed record, which cannot pass the checks after a
    // yes, since one of the two counts is then at least 1.
    if (bytes.size() >= (recordIndex + 1) * PLAYER_RECORD_SIZE) {
      decode_player_record(
          reinterpret_cast<const uint8_t*>(bytes.data()) + recordIndex * PLAYER_RECORD_SIZE, r);
    }
    return r;
  }

  const BbsTerminal& terminal() const { return screen.terminal(); }

  // The first pause of ms since moment number first that shows text at (row, column).
  const ScreenMoment* sleep_since(size_t first, int64_t ms, int row, int column,
                                  const std::string& text) const {
    const auto& all = screen.moments();
    // One recorder serves a whole test, so without starting at first, an earlier case's message
    // with the same text and place would satisfy a later one. Null means no such pause.
    for (size_t i = first; i < all.size(); ++i) {
      if (all[i].sleep_ms == ms && all[i].shows(row, column, text)) return &all[i];
    }
    return nullptr;
  }

  // The colour the door will print in next.
  static uint8_t door_colour() {
    uint8_t saved[DOOR_SAVED_SCREEN_SIZE];
    return door_save_screen(saved) ? saved[2] : 0;
  }

  // The visit the calendar works on, its parts under the names the game's code
  // gives them.
  Visit visit;
  // These refer into visit, so it must be declared above them. start_on assigns new values to its
  // parts in place, which keeps the references good.
  GameConfig& settings = visit.settings;
  PlayerRecord& playerRecord = visit.caller.playerRecord;
  uint32_t& recordIndex = visit.caller.recordIndex;
  int& playDay = visit.caller.playDay;
  DoorHarness door;
  ScreenRecorder screen{door.clock, door.line};
};

struct RefusalCase {
  const char* what;
  int day;              // of March 1997
  int make_up_days;     // MAKEUPDAYS
  int play_ahead_days;  // PLAYAHEADDAYS
  uint16_t make_up_used;
  uint16_t play_ahead_used;
  int full_to;  // days 1 to full_to are full
  CalendarMode mode;
  int row;
  int column;
  const char* text;
};

// The first four rows reach the daily limit, either because it is 0 or because the used count
// equals it. The last four are within the limit but find no open day: make-up looks from the 1st
// to today, play ahead from tomorrow to the month's end, so on the 31st it has nothing to look at.
const RefusalCase kRefusals[] = {
    {"MAKEUPDAYS 0", 15, 0, 1, 0, 0, 0, CalendarMode::MakeUp, 12, 13, kMakeUpRefused},
    {"one make-up day used of one", 15, 1, 1, 1, 0, 0, CalendarMode::MakeUp, 12, 13,
     kMakeUpRefused},
    {"PLAYAHEADDAYS 0", 15, 1, 0, 0, 0, 0, CalendarMode::PlayAhead, 12, 12, kPlayAheadRefused},
    {"two play-ahead days used of two", 15, 1, 2, 0, 2, 0, CalendarMode::PlayAhead, 12, 12,
     kPlayAheadRefused},
    {"make-up on the 1st when it is full", 1, 1, 1, 0, 0, 1, CalendarMode::MakeUp, 12, 26,
     kNoMakeUp},
    {"make-up with every day to today full", 15, 1, 1, 0, 0, 15, CalendarMode::MakeUp, 12, 26,
     kNoMakeUp},
    {"play ahead on the last day", 31, 1, 1, 0, 0, 0, CalendarMode::PlayAhead, 12, 25,
     kNoPlayAhead},
    {"play ahead when the rest of the month is full", 15, 1, 1, 0, 0, 31, CalendarMode::PlayAhead,
     12, 25, kNoPlayAhead},
};

TEST_F(game_calendar, RefusalsShowTheirMessageForTwoSecondsAndChangeNothing) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.what);
    start_on(1997, 3, c.day);
    settings.makeUpDays = int16_t(c.make_up_days);
    settings.playAheadDays = int16_t(c.play_ahead_days);
    playerRecord.makeUpDaysUsedToday = c.make_up_used;
    playerRecord.playAheadDaysUsedToday = c.play_ahead_used;
    fill(1, c.full_to);
    const int play_day = playDay;
    const size_t moments = screen.moments().size();

    EXPECT_EQ(pick(c.mode, ""), 0);
    EXPECT_NE(sleep_since(moments, 2000, c.row, c.column, c.text), nullptr);
    EXPECT_EQ(terminal().cell(c.row, c.column).attribute, 0x0F);
    EXPECT_EQ(playDay, play_day);
    EXPECT_EQ(playerRecord.makeUpDaysUsedToday, c.make_up_used);
    EXPECT_EQ(playerRecord.playAheadDaysUsedToday, c.play_ahead_used);
  }
}

struct OfferCase {
  const char* what;
  int day;      // of March 1997
  int full_to;  // days 1 to full_to are full
  CalendarMode mode;
  uint16_t make_up_used;
  int offered;
  const char* answer;
};

// Make-up can offer today itself: on the 15th with 14 days full it is the 15th. Play ahead starts
// tomorrow even when earlier days are open, so on the 30th with nothing full it offers the 31st.
// The row with a used make-up day shows that this count does not hold back play ahead.
const OfferCase kOffers[] = {
    {"accepting the 3rd on the 15th", 15, 2, CalendarMode::MakeUp, 0, 3, "Y"},
    {"declining the 3rd on the 15th", 15, 2, CalendarMode::MakeUp, 0, 3, "N"},
    {"today when every earlier day is full", 15, 14, CalendarMode::MakeUp, 0, 15, "y"},
    {"play ahead from the 15th", 15, 15, CalendarMode::PlayAhead, 0, 16, "Y"},
    {"play ahead after the make-up day is used", 15, 16, CalendarMode::PlayAhead, 1, 17, "Y"},
    {"play ahead on the day before the last", 30, 0, CalendarMode::PlayAhead, 0, 31, "n"},
};

TEST_F(game_calendar, OffersTheEarliestOpenDayAndTakesItOnYes) {
  for (const OfferCase& c : kOffers) {
    SCOPED_TRACE(c.what);
    start_on(1997, 3, c.day);
    playerRecord.makeUpDaysUsedToday = c.make_up_used;
    fill(1, c.full_to);
    // The file holds the old counts before the run, so the match with saved_record after a yes
    // shows that the calendar itself saved the new ones.
    save_player_record(visit.caller);
    const bool yes = c.answer[0] == 'Y' || c.answer[0] == 'y';
    const PlayerRecord before = playerRecord;

    // The screen returns the caller's answer.
    EXPECT_EQ(pick(c.mode, c.answer), yes ? 'Y' : 'N');

    const std::string question =
        "Do you want to play March " + std::to_string(c.offered) + ", 1997 [y/n]?";
    // The row's text is indexed from 0 while cell counts columns from 1, so offset 14 here is
    // column 15 in the next check, whose 0x7F is bright white on light grey.
    EXPECT_EQ(terminal().row_text(19).substr(14, question.size()), question);
    EXPECT_EQ(terminal().cell(19, 15).attribute, 0x7F);
    const bool make_up = c.mode == CalendarMode::MakeUp;
    if (yes) {
      // playDay counts from 0: accepting the 3rd gives 2. A no leaves it on today, which is 14 on
      // the 15th.
      EXPECT_EQ(playDay, c.offered - 1);
      EXPECT_EQ(playerRecord.makeUpDaysUsedToday, before.makeUpDaysUsedToday + (make_up ? 1 : 0));
      EXPECT_EQ(playerRecord.playAheadDaysUsedToday,
                before.playAheadDaysUsedToday + (make_up ? 0 : 1));
      const PlayerRecord saved = saved_record();
      EXPECT_EQ(saved.makeUpDaysUsedToday, playerRecord.makeUpDaysUsedToday);
      EXPECT_EQ(saved.playAheadDaysUsedToday, playerRecord.playAheadDaysUsedToday);
      // Back to the session's colour: bright white on blue.
      EXPECT_EQ(door_colour(), 0x1F);
    } else {
      EXPECT_EQ(playDay, c.day - 1);
      EXPECT_EQ(playerRecord.makeUpDaysUsedToday, before.makeUpDaysUsedToday);
      EXPECT_EQ(playerRecord.playAheadDaysUsedToday, before.playAheadDaysUsedToday);
    }
    EXPECT_EQ(door_info().page_pausing, 1);
  }
}

TEST_F(game_calendar, MakeUpStillOffersTheDayWhenPlayAheadIsUsedUp) {
  start_on(1997, 3, 15);
  settings.playAheadDays = 1;
  playerRecord.playAheadDaysUsedToday = 1;
  fill(1, 4);
  EXPECT_EQ(pick(CalendarMode::MakeUp, "Y"), 'Y');
  EXPECT_EQ(playDay, 4);
  EXPECT_EQ(playerRecord.makeUpDaysUsedToday, 1);
}

TEST_F(game_calendar, MarksShowEachDaysStateAndTodayOnTheCalendarScreen) {
  start_on(1997, 3, 15);
  fill(1, 2);
  playerRecord.gamesPlayedByDay[3] = 12;   // the 4th: over its allowance
  playerRecord.freeGamesByDay[4] = 1;      // the 5th: a free game, no games
  playerRecord.gamesPlayedByDay[5] = 4;    // the 6th: partly played
  playerRecord.gamesPlayedByDay[14] = 10;  // today, full
  struct Case {
    int day;
    char mark;
    uint8_t attribute;
  };
  // O is a full day, P a partly played one and X an unplayed one. Each has background 7 with its
  // own text colour: 0x70 black, 0x7B bright cyan, 0x7E yellow. Today's T stands one column right
  // of the mark in blue, 0x71, so the 15th shows OT.
  const Case cases[] = {{1, 'O', 0x70},  {2, 'O', 0x70}, {3, 'X', 0x7E}, {4, 'O', 0x70},
                        {5, 'P', 0x7B},  {6, 'P', 0x7B}, {7, 'X', 0x7E}, {15, 'O', 0x70},
                        {16, 'X', 0x7E}, {31, 'X', 0x7E}};
  for (CalendarMode mode : {CalendarMode::MakeUp, CalendarMode::PlayAhead}) {
    EXPECT_EQ(pick(mode, "N"), 'N');
    for (const Case& c : cases) {
      const Cell at = mark_cell(c.day);
      const TerminalCell shown = terminal().cell(at.row, at.column);
      EXPECT_EQ(shown.character, c.mark) << "day " << c.day;
      EXPECT_EQ(shown.attribute, c.attribute) << "day " << c.day;
      const TerminalCell after = terminal().cell(at.row, at.column + 1);
      if (c.day == 15) {
        EXPECT_EQ(after.character, 'T');
        EXPECT_EQ(after.attribute, 0x71);
      } else {
        EXPECT_EQ(after.character, ' ') << "day " << c.day;
      }
    }
  }
}

struct MonthCase {
  int year;
  int month;
  int days;
  CalendarMode mode;
  int today;
  std::string title;  // row 4 from column 20, 42 columns
};

// Both widths come from the table, where an odd blank goes on the left: the 29 characters of the
// April title leave 13 of the 42 columns, 7 before and 6 after.
std::string centred(int left, const std::string& text, int right) {
  return std::string(size_t(left), ' ') + text + std::string(size_t(right), ' ');
}

TEST_F(game_calendar, MarksLandInTheScreensCellsForEveryLengthOfMonth) {
  const MonthCase months[] = {
      {1997, 2, 28, CalendarMode::PlayAhead, 1, centred(5, "Play Ahead Calendar for February", 5)},
      {2000, 2, 29, CalendarMode::PlayAhead, 1, centred(5, "Play Ahead Calendar for February", 5)},
      {2100, 2, 29, CalendarMode::MakeUp, 1, centred(7, "Make Up Calendar for February", 6)},
      {1997, 4, 30, CalendarMode::PlayAhead, 1, centred(7, "Play Ahead Calendar for April", 6)},
      {1997, 6, 30, CalendarMode::MakeUp, 30, centred(9, "Make Up Calendar for June", 8)},
      {1997, 9, 30, CalendarMode::PlayAhead, 1, centred(5, "Play Ahead Calendar for September", 4)},
      {1997, 3, 31, CalendarMode::MakeUp, 31, centred(8, "Make Up Calendar for March", 8)},
  };
  for (const MonthCase& m : months) {
    SCOPED_TRACE(std::to_string(m.year) + "-" + std::to_string(m.month));
    start_on(m.year, m.month, m.today);
    EXPECT_EQ(pick(m.mode, "N"), 'N');
    ASSERT_EQ(m.title.size(), 42u);
    EXPECT_EQ(terminal().row_text(4).substr(19, 42), m.title);
    EXPECT_TRUE(shows_colour(terminal().cell(4, 20), 0x7F));
    // Runs to 31 in each month so that the cells past its end are checked as blank, such as the
    // 29th to 31st of February 1997.
    for (int day = 1; day <= 31; ++day) {
      const Cell at = mark_cell(day);
      const std::string row = terminal().row_text(at.row);
      char number[3];
      std::snprintf(number, sizeof number, "%2d", day);
      // The screen's own art around the cell is untouched.
      EXPECT_EQ(row.substr(size_t(at.column - 4), 2), number) << "day " << day;
      // For the 1st, with its mark at column 9, the number is in columns 6 and 7 (offsets 5 and 6)
      // and the frame byte 0xB3 in column 5 (offset 4).
      EXPECT_EQ(uint8_t(row[size_t(at.column - 5)]), 0xB3) << "day " << day;
      const TerminalCell mark = terminal().cell(at.row, at.column);
      const TerminalCell next = terminal().cell(at.row, at.column + 1);
      if (day <= m.days) {
        EXPECT_EQ(mark.character, 'X') << "day " << day;
        EXPECT_EQ(next.character, day == m.today ? 'T' : ' ') << "day " << day;
      } else {
        EXPECT_EQ(mark.character, ' ') << "no day " << day;
        EXPECT_EQ(next.character, ' ') << "no day " << day;
      }
      // Only the background bits are compared: blank cells past the month's end must keep
      // background 7 too, whatever their text colour.
      EXPECT_EQ(mark.attribute & 0x70, 0x70) << "day " << day;
    }
  }
}

TEST_F(game_calendar, ALongCalendarScreenIsSentWithoutAMorePrompt) {
  // A sysop's own screen with more lines than a page; each goes back to the
  // top so that nothing scrolls.
  std::string art;
  for (int line = 0; line < 40; ++line) art += "\x1b[1;1Hline\r\n";
  door.write_file("CALENDAR.ANS", art);
  start_on(1997, 3, 15);
  fill(1, 2);
  // Pausing must be on before the run, or the missing prompt below would prove nothing.
  ASSERT_EQ(door_info().page_pausing, 1);
  EXPECT_EQ(pick(CalendarMode::MakeUp, "N"), 'N');
  EXPECT_EQ(door.sent().find(door_settings().more_prompt), std::string::npos);
  EXPECT_EQ(terminal().row_text(19).substr(14, 42), "Do you want to play March 3, 1997 [y/n]?  ");
  EXPECT_EQ(door_info().page_pausing, 1);
}

TEST_F(game_calendar, WithoutTheScreenFileOnlyTheQuestionIsAsked) {
  std::filesystem::remove(door.dir() / "CALENDAR.ANS");
  start_on(1997, 3, 15);
  fill(1, 2);
  EXPECT_EQ(pick(CalendarMode::MakeUp, "N"), 'N');
  const std::string question = "Do you want to play March 3, 1997 [y/n]? ";
  const ScreenMoment* asked = screen.find(12, 16, question);
  ASSERT_NE(asked, nullptr);
  // A sleep_ms of 0 tells the question from a timed message, such as a refusal with its 2000.
  EXPECT_EQ(asked->sleep_ms, 0);
  EXPECT_EQ(terminal().cell(12, 16).attribute, 0x0F);
  EXPECT_EQ(terminal().row_text(19).find("Do you want"), std::string::npos);
}

}  // namespace
