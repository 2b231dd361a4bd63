// The opening screens, the main menu's keys and the ways back to the BBS, as
// the caller's terminal shows them.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/codecs/line_progress.h"
#include "tests/game/session_fixture.h"

namespace {

using game_main_menu = DoorSessionTest;

constexpr char kElevenCharacters[] = "Eleven Char";
constexpr char kThirtyNineCharacters[] = "A System Name Of Thirty-Nine Characters";
static_assert(sizeof kElevenCharacters - 1 == 11);
static_assert(sizeof kThirtyNineCharacters - 1 == 39);

struct LeavingCase {
  const char* system_name;
  bool allow_logoff;
  const char* key;
  int errorlevel;
  bool hung_up;
  int column;            // of the farewell line on row 12
  const char* farewell;  // its fixed part before the name
  bool refused;          // the refusal at row 10, column 10
};

const LeavingCase kLeavingCases[] = {
    {kElevenCharacters, false, "Q", 10, false, 25, "Returning you to ", false},
    {kElevenCharacters, true, "Q", 10, false, 25, "Returning you to ", false},
    {kElevenCharacters, true, "G", 11, true, 27, "Goodbye from ", false},
    {kElevenCharacters, false, "G", 10, false, 25, "Returning you to ", true},
    {kThirtyNineCharacters, true, "G", 11, true, 13, "Goodbye from ", false},
    {kThirtyNineCharacters, false, "G", 10, false, 11, "Returning you to ", true},
    {kThirtyNineCharacters, false, "q", 10, false, 11, "Returning you to ", false},
};

TEST(game_main_menu_leaving, FarewellLinesAreCentredAndTheErrorlevelTellsTheBbsWhatToDo) {
  for (const LeavingCase& c : kLeavingCases) {
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    copy_text_field(run.door.session.system_name, sizeof run.door.session.system_name,
                    c.system_name);
    if (c.allow_logoff) run.config = "ALLOWLOGOFF Yes\n";
    run.keys(1000, " ");
    run.keys(1000, c.key);
    const std::string label = std::string(c.system_name) + " key " + c.key +
                              (c.allow_logoff ? " with" : " without") + " ALLOWLOGOFF";
    EXPECT_EQ(run.run_session(), c.errorlevel) << label;
    EXPECT_EQ(run.door.line.was_hung_up(), c.hung_up) << label;
    const std::string farewell = std::string(c.farewell) + c.system_name + "...";
    const ScreenMoment* shown = run.screen.find_sleep(2000, 12, c.column, farewell);
    EXPECT_NE(shown, nullptr) << label;
    if (shown) {
      EXPECT_EQ(
          shown->shows(10, 10, "Sorry the SysOp does not allow LogOffs from within this Door!"),
          c.refused)
          << label;
    }
    const auto log = run.lines_of("DOOR.LOG");
    ASSERT_EQ(log.size(), 3u) << label;
    EXPECT_EQ(log[1], c.errorlevel == 11 ? "User choose to log off from MORVANTE."
                                         : "User is Returning to the BBS.")
        << label;
  }
}

TEST_F(game_main_menu, OpeningScreenPausesOnceWhenNoAdoptedScreenIsThere) {
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent("Wait Approximately"), 1);
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 1);
  // The waiting line goes on the row where the screen ended, from column 16.
  EXPECT_NE(screen.find(3, 16, "Wait Approximately 20 seconds or Press any key"), nullptr);
  EXPECT_NE(screen.find(1, 1, "OPENING SCREEN"), nullptr);
}

TEST_F(game_main_menu, AdoptedScreenFollowsTheOpeningScreenWithItsOwnPause) {
  door.write_file("ADOPTED.ASC", kAdoptedScreen);
  keys(1000, " ");
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent("Wait Approximately"), 2);
  const std::string& sent = door.sent();
  const size_t opening = sent.find("OPENING SCREEN");
  const size_t adopted = sent.find("ADOPTED SCREEN");
  ASSERT_NE(adopted, std::string::npos);
  ASSERT_LT(opening, adopted);
  // No clear screen in between: the two share the caller's screen.
  EXPECT_EQ(sent.substr(opening, adopted - opening).find('\f'), std::string::npos);
  EXPECT_NE(screen.find(1, 1, "OPENING SCREEN"), nullptr);
}

struct PauseCase {
  uint32_t speed;
  int seconds;
};

const PauseCase kPauseCases[] = {{2400, 30}, {300, 30},   {9599, 30},
                                 {9600, 20}, {14400, 20}, {0, 20}};

TEST(game_main_menu_pause, SlowLinesPauseThirtySecondsAndTheRestTwenty) {
  for (const PauseCase& c : kPauseCases) {
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    run.door.session.connection_speed = c.speed;
    run.keys(60000, "Q");
    EXPECT_EQ(run.run_session(), 10) << c.speed;
    const std::string text = "Wait Approximately " + std::to_string(c.seconds) + " seconds";
    EXPECT_EQ(run.times_sent(text), 1) << c.speed;
    // The length counts from when the screen and the waiting line could have
    // crossed the line at the caller's speed (all of it was written at once);
    // without a key the pause ends at the first clock reading past it.
    const std::string& sent = run.door.sent();
    const size_t line_end = sent.find("or Press any key");
    ASSERT_NE(line_end, std::string::npos) << c.speed;
    const int64_t arrived = transfer_ms(c.speed, long(line_end + 16));
    const ScreenMoment* menu = run.screen.find(1, 1, "MAIN MENU SCREEN");
    ASSERT_NE(menu, nullptr) << c.speed;
    EXPECT_GT(menu->at_ms, (arrived / 1000 + c.seconds) * 1000) << c.speed;
    EXPECT_LE(menu->at_ms, arrived + (c.seconds + 1) * 1000 + 100) << c.speed;
  }
}

TEST_F(game_main_menu, KeyEndsThePauseAtOnce) {
  keys(1500, "x");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  const ScreenMoment* menu = screen.find(1, 1, "MAIN MENU SCREEN");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->at_ms, 1500);
}

// A screen that goes missing while the door runs: the caller's text, the log
// line and where the screen was looked for, with its full path.
TEST_F(game_main_menu, MainScreenMissingAfterTheOpeningScreensEndsTheDoor) {
  screen.on_moment = [&](const ScreenMoment&) { std::filesystem::remove(door.dir() / "MAIN.ASC"); };
  keys(1000, " ");
  EXPECT_EQ(run_session(), 12);
  EXPECT_EQ(times_sent("OPENING SCREEN"), 1);
  // On a cleared screen, after a line feed and a carriage return.
  EXPECT_EQ(screen.terminal().row_text(2).substr(0, 41),
            "Error Opening Main Menu Screen...Aborting");
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "Error Opening MAIN.ANS or MAIN.ASC.");
  EXPECT_EQ(log[2], "Looked for " + (door.dir() / "MAIN.RIP").string() +
                        ", .AVT, .ANS and .ASC (the names in any case).");
  EXPECT_FALSE(door.line.was_hung_up());
}

// A door started where its screens are not (a host's own folder) stops
// before it creates any data file, tells the caller, and says why and where
// in the log and on the sysop's console.
TEST(game_main_menu_start, MissingScreenAtTheStartEndsTheDoorBeforeAnyDataFile) {
  struct Case {
    const char* file;
    const char* caller_text;
    const char* log_line;
    const char* base;
  };
  const Case cases[] = {
      {"OPENING.ASC", "Error Opening Opening Screen...Aborting",
       "Error Opening OPENING.ANS or OPENING.ASC", "OPENING"},
      {"MAIN.ASC", "Error Opening Main Menu Screen...Aborting",
       "Error Opening MAIN.ANS or MAIN.ASC", "MAIN"},
      {"HELP.ASC", "Error Opening Help Screen...Aborting", "Error Opening HELP.ANS or HELP.ASC",
       "HELP"},
  };
  for (const Case& c : cases) {
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    std::filesystem::remove(run.door.dir() / c.file);
    EXPECT_EQ(run.run_session(), 12) << c.file;
    const std::string text = c.caller_text;
    EXPECT_EQ(run.screen.terminal().row_text(2).substr(0, text.size()), text) << c.file;
    EXPECT_EQ(run.times_sent("OPENING SCREEN"), 0) << c.file;
    const std::string where = "Looked for " + (run.door.dir() / c.base).string() +
                              ".RIP, .AVT, .ANS and .ASC (the names in any case)";
    const auto log = run.lines_of("DOOR.LOG");
    ASSERT_EQ(log.size(), 4u) << c.file;
    EXPECT_EQ(log[1], std::string(c.log_line) + ".") << c.file;
    EXPECT_EQ(log[2], where + ".") << c.file;
    EXPECT_EQ(run.door.console, std::string("Morvante Solitaire Card Game v1.00: ") + c.log_line +
                                    "\n" + where + "\n")
        << c.file;
    for (const char* data :
         {"MORVANTE.DAT", "MALLTIME.DAT", "MORVANTE.SCR", "GAMEHIGH.DAT", "MORVANTE.MB4"}) {
      EXPECT_FALSE(run.door.file_exists(data)) << c.file << ": " << data;
    }
  }
}

TEST_F(game_main_menu, HelpScreenWaitsForAKeyAndTheMenuIsDrawnAgain) {
  keys(1000, " ");
  keys(1000, "d");
  keys(1000, "x");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent("HELP SCREEN"), 1);
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 2);
  const ScreenMoment* help = screen.find(1, 1, "HELP SCREEN");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->sleep_ms, 0);  // the door waits on the help screen for the key
}

TEST_F(game_main_menu, HelpScreenMissingWhenAskedForEndsTheDoor) {
  screen.on_moment = [&](const ScreenMoment&) { std::filesystem::remove(door.dir() / "HELP.ASC"); };
  keys(1000, " ");
  keys(1000, "D");
  EXPECT_EQ(run_session(), 12);
  // On a cleared screen, after a line feed and a carriage return.
  EXPECT_EQ(screen.terminal().row_text(2).substr(0, 36), "Error Opening Help Screen...Aborting");
  EXPECT_EQ(lines_of("DOOR.LOG").at(1), "Error Opening HELP.ANS or HELP.ASC.");
  EXPECT_EQ(lines_of("DOOR.LOG").at(2), "Looked for " + (door.dir() / "HELP.RIP").string() +
                                            ", .AVT, .ANS and .ASC (the names in any case).");
}

// The first wait for a key after the given moment.
const ScreenMoment* next_wait(const ScreenRecorder& screen, const ScreenMoment* after) {
  for (const ScreenMoment* m = after + 1; m < screen.moments().data() + screen.moments().size();
       ++m) {
    if (m->sleep_ms == 0) return m;
  }
  return nullptr;
}

TEST_F(game_main_menu, PlayRefusedWhenTheDaysGamesAreUsedUpWithoutRedrawingTheMenu) {
  config = "GAMESPERDAY 10\n";
  PlayerRecord caller = test_caller();
  caller.gamesPlayedByDay[14] = 10;  // 15 March
  caller.gamesPlayed = 10;
  store_records({caller});
  keys(1000, " ");
  keys(1000, "A");
  keys(5000, "Q");
  EXPECT_EQ(run_session(), 10);
  const char refusal[] = "You have played the Maximum amount of Games allowed Today!";
  const ScreenMoment* shown = screen.find_sleep(2000, 21, 11, refusal);
  ASSERT_NE(shown, nullptr);
  const ScreenMoment* after = next_wait(screen, shown);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->text_at(21, 11, 70), std::string(70, ' '));
  EXPECT_EQ(after->text_at(1, 1, 16), "MAIN MENU SCREEN");
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 1);
}

// A day can hold more games than its allowance (the sysop lowered
// GAMESPERDAY during the month); it counts as used up, not as never full.
TEST_F(game_main_menu, ADayOverItsAllowanceIsUsedUp) {
  config = "GAMESPERDAY 5\n";
  PlayerRecord caller = test_caller();
  caller.gamesPlayedByDay[14] = 8;  // 15 March, played under an earlier GAMESPERDAY 10
  caller.gamesPlayed = 8;
  store_records({caller});
  keys(1000, " ");
  keys(1000, "A");
  keys(5000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_NE(
      screen.find_sleep(2000, 21, 11, "You have played the Maximum amount of Games allowed Today!"),
      nullptr);
}

TEST_F(game_main_menu, CalendarRefusedBeforeTheDaysGamesAreUsedUp) {
  keys(1000, " ");
  keys(1000, "M");
  keys(5000, "n");
  keys(5000, "Q");
  EXPECT_EQ(run_session(), 10);
  const char refusal[] = "Please Finish Today's Games First!";
  const ScreenMoment* shown = screen.find_sleep(3000, 22, 23, refusal);
  ASSERT_NE(shown, nullptr);
  const ScreenMoment* after = next_wait(screen, shown);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->text_at(22, 23, 34), std::string(34, ' '));
  EXPECT_EQ(after->cursor, (TerminalPosition{22, 1}));
  // M and N both: the menu is never drawn again.
  EXPECT_EQ(times_sent(refusal), 2);
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 1);
}

TEST_F(game_main_menu, GameLoopsQuitEndsTheGamesNotTheMenu) {
  keys(1000, " ");
  keys(1000, "A");
  keys(1000, "Q");  // quit the game: the play-again question
  keys(1000, "N");  // no more games: back to the menu
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 2);
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "User is Returning to the BBS.");
}

TEST_F(game_main_menu, CalendarDaysOnceTodaysGamesAreUsedUp) {
  door.install_screen("CALENDAR.ASC");
  config = "GAMESPERDAY 1\nPLAYAHEADDAYS 1\n";
  PlayerRecord caller = test_caller();
  caller.gamesPlayedByDay[14] = 1;  // today, 15 March, is done
  caller.gamesPlayed = 1;
  store_records({caller});
  keys(1000, " ");
  keys(1000, "M");  // a make-up day is offered ...
  keys(1000, "N");  // ... and declined: the menu again
  keys(1000, "N");  // a play-ahead day is offered ...
  keys(1000, "Y");  // ... and taken: a game of 16 March
  keys(1000, "Q");
  keys(1000, "N");  // the game loop ends with its Q ...
  keys(1000, "Q");  // ... which must not end the menu
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent("MAIN MENU SCREEN"), 3);
  const std::string data = door.read_file("MORVANTE.DAT");
  ASSERT_EQ(data.size(), PLAYER_RECORD_SIZE);
  PlayerRecord stored{};
  decode_player_record(reinterpret_cast<const uint8_t*>(data.data()), stored);
  EXPECT_EQ(stored.gamesPlayedByDay[15], 1);
  EXPECT_EQ(stored.playAheadDaysUsedToday, 1);
}

}  // namespace
