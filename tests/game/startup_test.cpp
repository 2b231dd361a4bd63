// The start-up: the configuration file, the kit's settings and texts, and the
// ANSI question for a caller whose terminal is not known to show ANSI.
#include <gtest/gtest.h>

#include <cstring>

#include "doorkit/lines/wrapping_line.h"
#include "game/session/kit_binding.h"
#include "game/session/visit.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "tests/game/session_fixture.h"

namespace {

using game_startup = DoorSessionTest;

constexpr char kAnsiQuestion[] =
    "This door will not work in ASCII Mode, Does your terminal support ANSI [y/n]?";

TEST_F(game_startup, AnsiCallerIsNotAsked) {
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent(kAnsiQuestion), 0);
}

TEST_F(game_startup, CallerWhoAnswersYesPlaysInAnsiAndLeavesWithTheirOwnSetting) {
  door.session.ansi_enabled = 0;
  keys(1000, "y");
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  EXPECT_EQ(times_sent(kAnsiQuestion), 1);
  // The return line is placed with a cursor move: the session went on in ANSI.
  const ScreenMoment* farewell = screen.find_sleep(2000, 12, 26, "Returning you to Test BBS...");
  EXPECT_NE(farewell, nullptr);
  // The switch held for this visit: the session ends with the BBS's setting.
  EXPECT_EQ(door_info().ansi_enabled, 0);
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "User's mode changed to ANSI.");
}

TEST_F(game_startup, CallerWhoAnswersNoLeavesWithErrorlevelZeroAndNoRecord) {
  door.session.ansi_enabled = 0;
  keys(1000, "x");  // not an answer: ignored
  keys(1000, "n");
  keys(1000, "k");
  EXPECT_EQ(run_session(), 0);
  EXPECT_NE(
      door.sent().find("\r\nSorry, try later when you have ANSI capability!\r\nPress a key..."),
      std::string::npos);
  EXPECT_EQ(times_sent("OPENING SCREEN"), 0);
  EXPECT_FALSE(door.file_exists("MORVANTE.DAT"));
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "User exiting door, can not run in ANSI mode.");
  EXPECT_FALSE(door.file_exists("MORVANTE.1"));
}

TEST_F(game_startup, CarrierLostAtTheAnsiQuestionWritesNoRecord) {
  door.session.ansi_enabled = 0;
  EXPECT_EQ(run_session(), 1);
  EXPECT_FALSE(visit->caller.playerRecordLoaded);
  EXPECT_FALSE(door.file_exists("MORVANTE.DAT"));
  const auto log = lines_of("DOOR.LOG");  // entry, why it ended, exit
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "User lost carrier.");
}

TEST_F(game_startup, MissingConfigurationFileEndsWithTheKitsMessageBeforeAnyLog) {
  write_config = false;
  EXPECT_EQ(run_session(), 0);
  EXPECT_EQ(door.console,
            "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n"
            "Looked for " +
                (door.dir() / "MORVANTE.CFG").string() + " (the names in any case).\n");
  EXPECT_FALSE(door.file_exists("MORVANTE.1"));
  EXPECT_FALSE(door.file_exists("DOOR.LOG"));
  EXPECT_TRUE(door.sent().empty());
}

TEST_F(game_startup, ConfigurationFileNamedOnTheCommandLineIsTheOneRead) {
  door.write_file("OTHER.CFG", "DisableLogging\n");
  keys(1000, " ");
  keys(1000, "Q");
  door.write_file("MORVANTE.CFG", "");
  write_config = false;
  DoorPlatform platform = door.platform();
  platform.clock = &screen.clock();
  platform.connection = &screen.line();
  platform.command_line.config_file = "OTHER.CFG";
  EXPECT_EQ(morvante_main(platform), 10);
  EXPECT_FALSE(door.file_exists("DOOR.LOG"));
}

// The kit bound as the start-up binds it, on the recorder's line, for what
// the game's settings do where none of the game's own screens reaches.
void start_bound_kit(DoorSessionTest& t, Visit& visit) {
  t.door.write_file("MORVANTE.CFG", "");
  bind_kit_before_init(visit.settings, DEFAULT_CONFIG_FILE);
  DoorPlatform platform = t.door.platform();
  platform.clock = &t.screen.clock();
  platform.connection = &t.screen.line();
  door_set_platform(platform);
  door_init();
  bind_kit_after_init(visit);
}

constexpr char kMorePrompt[] = "MORE: <S>top, <N>onstop, < ENTER > to continue?";

// The game's screens switch pausing off; a screen file shown with pausing on
// meets the game's MORE prompt after every 24 lines.
TEST_F(game_startup, TheGamesMorePromptAndItsKeysPageALongScreenFile) {
  struct Case {
    const char* name;
    const char* key;  // typed at each prompt
    int prompts;
    bool page_two_sent;   // lines 25 to 48
    bool last_line_sent;  // line 50
    int errorlevel;       // -1: the file was shown and the call returned
  } cases[] = {
      {"line feed, the game's continue key", "\n", 2, true, true, -1},
      {"Enter", "\r", 2, true, true, -1},
      {"space", " ", 2, true, true, -1},
      {"N", "N", 1, true, true, -1},
      {"n", "n", 1, true, true, -1},
      {"S", "S", 1, false, false, -1},
      {"s", "s", 1, false, false, -1},
      // The prompt waits on until the kit's inactivity limit ends the door.
      {"Y, the kit's own continue key, is no answer", "Y", 1, false, false, 4},
  };
  std::string file;
  for (int line = 1; line <= 50; ++line) file += "LINE " + std::to_string(line) + "\r\n";
  for (const Case& c : cases) {
    Visit bound_visit;  // outlives the kit's hooks, which the run's end resets
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    run.door.write_file("LONG.ASC", file);
    start_bound_kit(run, bound_visit);
    door_info().page_pausing = 1;
    run.keys(1000, c.key);
    run.keys(1000, c.key);
    run.door.line.set_hangup_when_done(false);
    EXPECT_EQ(run.door.run([] { door_show_screen_file("LONG"); }), c.errorlevel) << c.name;
    EXPECT_EQ(run.times_sent(kMorePrompt), c.prompts) << c.name;
    // The caller sees the prompt on the row below the first 24 lines.
    const ScreenMoment* asked = run.screen.find(25, 1, kMorePrompt);
    ASSERT_NE(asked, nullptr) << c.name;
    EXPECT_TRUE(asked->shows(24, 1, "LINE 24")) << c.name;
    EXPECT_EQ(run.times_sent("LINE 25\r\n"), c.page_two_sent ? 1 : 0) << c.name;
    EXPECT_EQ(run.times_sent("LINE 50\r\n"), c.last_line_sent ? 1 : 0) << c.name;
  }
}

TEST_F(game_startup, TheInactivityWarningComesThirtySecondsBeforeTheTimeout) {
  keys(1000, " ");
  door.line.set_hangup_when_done(false);
  EXPECT_EQ(run_session(), 4);
  const std::string warning = "WARNING: You have 30 seconds to hit a key!";
  const std::string timeout = "Inactivity Timeout, please call back when you have more time!";
  const ScreenMoment* warned = screen.find_sleep(2000, 22, 40 - int(warning.size()) / 2, warning);
  const ScreenMoment* ended = screen.find_sleep(2000, 22, 40 - int(timeout.size()) / 2, timeout);
  ASSERT_NE(warned, nullptr);
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->at_ms - warned->at_ms, 30000);
}

TEST_F(game_startup, TheLastThreeMinutesAreCountedDownInTheGamesWords) {
  door.session.minutes_left = 3;
  door.line.set_hangup_when_done(false);
  EXPECT_EQ(run_session(), 3);
  const ScreenMoment* previous = nullptr;
  for (const std::string text : {"WARNING: You only have 2 minute(s) remaining!",
                                 "WARNING: You only have 1 minute(s) remaining!",
                                 "Sorry, You have no time left to play this door!"}) {
    const ScreenMoment* shown = screen.find_sleep(2000, 22, 40 - int(text.size()) / 2, text);
    ASSERT_NE(shown, nullptr) << text;
    if (previous) {
      EXPECT_EQ(shown->at_ms - previous->at_ms, 60000) << text;
    }
    previous = shown;
  }
  EXPECT_EQ(times_sent("WARNING: You only have 3 minute(s) remaining!"), 0);
}

// The door on the sysop's own terminal, with no local mode asked for.
class SysopsTerminal final : public WrappingLine {
 public:
  using WrappingLine::WrappingLine;
  bool is_local() const override { return true; }
};

TEST_F(game_startup, TheSysopsTerminalKeepsTheDoorsLastPictureAtExit) {
  keys(1000, " ");
  keys(1000, "Q");
  door.write_file("MORVANTE.CFG", "");
  SysopsTerminal terminal(screen.line());
  // The kit lets go of the terminal before the terminal goes.
  struct KitReset {
    ~KitReset() { door_kit_reset(); }
  } reset_before_terminal_goes;
  DoorPlatform platform = door.platform();
  platform.clock = &screen.clock();
  platform.connection = &terminal;
  ASSERT_EQ(morvante_main(platform), 10);
  // The kit alone would clear the screen for the shell that takes it back;
  // here the picture stays, one row up for the line the cursor moved on to.
  EXPECT_EQ(screen.terminal().row_text(11).substr(25, 28), "Returning you to Test BBS...");
  EXPECT_EQ(screen.terminal().cursor().row, 25);
}

TEST_F(game_startup, CallersOwnColoursReplaceTheSysopsForTheSession) {
  config = "BACKGROUNDCOLOR black\nCARDCOLOR red\n";
  PlayerRecord stored = test_caller();
  copy_text_field(stored.backgroundColor, sizeof stored.backgroundColor, "cyan");
  copy_text_field(stored.cardColor, sizeof stored.cardColor, "magenta");
  store_records({stored});
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  // The screens are drawn in the record's colours.
  EXPECT_STREQ(visit->caller.playerRecord.backgroundColor, "cyan");
  EXPECT_STREQ(visit->caller.playerRecord.cardColor, "magenta");
  EXPECT_STREQ(visit->settings.backgroundColor, "black") << "the sysop's defaults stay";
  EXPECT_STREQ(visit->settings.cardColor, "red");
}

// Two visits in one process, as a test run or a long-lived host gives them:
// the second starts from the settings' defaults and no record of the first.
TEST_F(game_startup, ASecondSessionKeepsNothingOfTheFirstVisit) {
  // A session on the configuration, past the opening screen and out with key.
  auto session_with = [this](const char* configuration, const char* key) {
    door.write_file("DOOR.LOG", "");
    config = configuration;
    keys(1000, " ");
    keys(1000, key);
    return run_session();
  };
  ASSERT_EQ(session_with("ALLOWLOGOFF Yes\nINDENTSPACE 4\nSECONDSPERGAME 90\n", "Q"), 10);
  EXPECT_TRUE(visit->settings.allowLogoff);
  EXPECT_EQ(visit->settings.secondsPerGame, 90);
  const std::vector<std::string> first = lines_of("DOOR.LOG");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1], "    User is Returning to the BBS.");
  // No ALLOWLOGOFF this time: G is refused and the caller goes back to the BBS.
  EXPECT_EQ(session_with("", "G"), 10);
  EXPECT_FALSE(visit->settings.allowLogoff);
  EXPECT_EQ(visit->settings.secondsPerGame, 300);
  EXPECT_STREQ(visit->settings.indent, "");
  EXPECT_NE(screen.find_sleep(2000, 12, 26, "Returning you to Test BBS..."), nullptr);
  const std::vector<std::string> second = lines_of("DOOR.LOG");
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].rfind("MORVANTE - Test Caller Entered At", 0), 0u) << "no indent";
  EXPECT_EQ(second[1], "User is Returning to the BBS.");
}

}  // namespace
