// The start-up: the configuration file, the kit's settings and texts, and the
// ANSI question for a caller whose terminal is not known to show ANSI.
#include <gtest/gtest.h>

#include <cstring>

#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "game/state/session_state.h"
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
  EXPECT_EQ(switchedToAnsi, 1);
  // The return line is placed with a cursor move: the session went on in ANSI.
  const ScreenMoment* farewell = screen.find_sleep(2000, 12, 26, "Returning you to Test BBS...");
  EXPECT_NE(farewell, nullptr);
  // The drop file written back for the BBS keeps the caller's own setting.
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
  EXPECT_NE(door.sent().find("\r\nSorry, try later when you have ANSI capability!\r\nPress a key..."),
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
  EXPECT_FALSE(playerRecordLoaded);
  EXPECT_FALSE(door.file_exists("MORVANTE.DAT"));
  EXPECT_EQ(lines_of("DOOR.LOG").size(), 2u);  // entry and exit lines
}

TEST_F(game_startup, MissingConfigurationFileEndsWithTheKitsMessageBeforeAnyLog) {
  write_config = false;
  EXPECT_EQ(run_session(), 0);
  EXPECT_EQ(door.console,
            "Morvante Solitaire Card Game v1.00: Unable to access configuration file.\n"
            "Looked for " + (door.dir() / "MORVANTE.CFG").string() + " (the names in any case).\n");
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

TEST_F(game_startup, KitIsGivenTheGamesSettingsTextsAndHooks) {
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  const DoorSettings& s = door_settings();
  EXPECT_STREQ(s.program_title, "Morvante Solitaire Card Game v1.00");
  EXPECT_STREQ(s.config_file_name, "MORVANTE.CFG");
  EXPECT_TRUE(s.config_reader);
  ASSERT_EQ(s.custom_sysop_key_count, 3);
  EXPECT_EQ(s.custom_sysop_keys[0], 0x4700);
  EXPECT_EQ(s.custom_sysop_keys[1], 0x5100);
  EXPECT_EQ(s.custom_sysop_keys[2], 0x3F00);
  EXPECT_STREQ(s.more_prompt, "MORE: <S>top, <N>onstop, < ENTER > to continue?");
  EXPECT_EQ(s.more_continue_key, '\n');
  EXPECT_EQ(s.more_stop_key, 'S');
  EXPECT_EQ(s.more_nonstop_key, 'N');
  EXPECT_EQ(std::strlen(s.status_help_text), 79u);
  EXPECT_STREQ(s.status_help_text,
               "    [\x18/\x19] +/- Minutes, [F1] Status ON, [F10] Status OFF, [Alt-N] Sysop Next    ");
  EXPECT_EQ(s.inactivity_warning_lead, 30);
  EXPECT_STREQ(s.inactivity_warning_text, "WARNING: You have 30 seconds to hit a key!");
  EXPECT_STREQ(s.inactivity_timeout_text,
               "Inactivity Timeout, please call back when you have more time!");
  EXPECT_STREQ(s.time_warning_text, "WARNING: You only have %d minute(s) remaining!");
  EXPECT_STREQ(s.time_up_text, "Sorry, You have no time left to play this door!");
  EXPECT_NE(s.before_chat_hook, nullptr);
  EXPECT_EQ(s.before_chat_hook, s.before_shell_hook);
  EXPECT_NE(s.after_chat_hook, nullptr);
  EXPECT_EQ(s.after_chat_hook, s.after_shell_hook);
  EXPECT_NE(s.before_exit_hook, nullptr);
  EXPECT_NE(s.message_hook, nullptr);
  EXPECT_FALSE(s.clear_local_on_exit);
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
  EXPECT_STREQ(sessionColors.backgroundColor, "cyan");
  EXPECT_STREQ(sessionColors.cardColor, "magenta");
  EXPECT_STREQ(gameConfig.backgroundColor, "black") << "the sysop's defaults stay";
  EXPECT_STREQ(gameConfig.cardColor, "red");
}

}  // namespace
