// The session log of a visit, the kit's hooks and every way out of the door,
// with the log file and the user data file checked after each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "doorkit/lines/line_openers.h"
#include "game/state/player_state.h"
#include "shared/file_sharing.h"
#include "tests/game/session_fixture.h"

namespace {

using game_session_log = DoorSessionTest;

// The caller passes the verb with its own spacing, because the two lines differ: one space before
// Entered, two before Exited.
std::string visit_line(const char* verb_with_spaces, const LocalDateTime& t) {
  char line[128];
  std::snprintf(line, sizeof line, "MORVANTE - Test Caller%sAt %02d:%02d:%02d on %02d-%02d-%04d.",
                verb_with_spaces, t.hour, t.minute, t.second, t.month, t.day, t.year);
  return line;
}

TEST_F(game_session_log, VisitOnNodeThreeIsLoggedInItsOwnFileThenAppendedToTheBbsLog) {
  door.session.node_number = 3;
  door.write_file("DOOR.LOG", "An earlier visit.\n");
  std::string during;
  bool bbs_log_grew = false;
  screen.on_moment = [&](const ScreenMoment& m) {
    // The recorder calls this at many moments of the visit. The 2000 ms pause picks out the one
    // where the entry line is written but the visit has not yet been appended, so both files can
    // be read in between.
    if (m.sleep_ms != 2000) return;  // the return line's pause
    during = door.read_file("MORVANTE.3");
    bbs_log_grew = door.read_file("DOOR.LOG") != "An earlier visit.\n";
  };
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  EXPECT_EQ(during, "MORVANTE - Test Caller Entered At 09:05:07 on 03-15-1997.\n");
  EXPECT_FALSE(bbs_log_grew);
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "An earlier visit.");
  EXPECT_EQ(log[1], "MORVANTE - Test Caller Entered At 09:05:07 on 03-15-1997.");
  EXPECT_EQ(log[2], "User is Returning to the BBS.");
  // The fake clock moves only when something advances it, so after the run it still stands at the
  // second the exit line was stamped.
  EXPECT_EQ(log[3], visit_line("  Exited ", door.clock.local_time()));
  EXPECT_FALSE(door.file_exists("MORVANTE.3"));
  // The exit leaves the caller's cursor below the farewell.
  EXPECT_EQ(screen.terminal().cursor(), (TerminalPosition{21, 1}));
}

TEST_F(game_session_log, IndentStartsEveryLineAndLogFileNameChoosesTheBbsLog) {
  config = "INDENTSPACE 4\nLogFileName NODES.LOG\n";
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  // LogFileName takes the place of the default log and does not add a second one, so DOOR.LOG must
  // not appear.
  EXPECT_FALSE(door.file_exists("DOOR.LOG"));
  const auto log = lines_of("NODES.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "    MORVANTE - Test Caller Entered At 09:05:07 on 03-15-1997.");
  EXPECT_EQ(log[1], "    User is Returning to the BBS.");
  EXPECT_EQ(log[2], "    " + visit_line("  Exited ", door.clock.local_time()));
}

TEST_F(game_session_log, DisableLoggingWritesNothingAnywhere) {
  config = "DisableLogging\n";
  door.write_file("DOOR.LOG", "Untouched.\n");
  // The time stamp catches a log that was opened and written back with the same contents, which
  // comparing the text would miss.
  const auto before = std::filesystem::last_write_time(door.dir() / "DOOR.LOG");
  bool session_file = false;
  // Gathered over all moments, because a session log that was created and removed again during the
  // visit would be gone by the end.
  screen.on_moment = [&](const ScreenMoment&) { session_file |= door.file_exists("MORVANTE.1"); };
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  EXPECT_FALSE(session_file);
  EXPECT_FALSE(door.file_exists("MORVANTE.1"));
  EXPECT_EQ(door.read_file("DOOR.LOG"), "Untouched.\n");
  EXPECT_EQ(std::filesystem::last_write_time(door.dir() / "DOOR.LOG"), before);
}

TEST_F(game_session_log, SessionLogThatCannotBeCreatedIsToldOnTheConsoleAndTheVisitGoesOn) {
  // A directory under the session log's name makes the open fail whatever rights the test runs
  // with, which permission bits would not do for root.
  std::filesystem::create_directory(door.dir() / "MORVANTE.1");
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  // The path and the reason, and no bell: standard error ends up in a log.
  EXPECT_EQ(door.console,
            "MORVANTE: Temporary Logfile Open Error: " + (door.dir() / "MORVANTE.1").string() +
                ": not a regular file (a directory, FIFO or device)\n");
  EXPECT_EQ(door.sent().find("Temporary Logfile"), std::string::npos);
  EXPECT_FALSE(door.file_exists("DOOR.LOG"));
  // The clean-up at exit must leave alone what the door did not create itself.
  EXPECT_TRUE(std::filesystem::is_directory(door.dir() / "MORVANTE.1"));
}

// Another node appending its own visit holds the log file exclusively.
struct HeldLog {
  SharedFile file;
  int64_t release_at_ms;
};

TEST_F(game_session_log, BbsLogHeldByAnotherNodeIsAppendedOnceThatNodeLetsGo) {
  door.write_file("DOOR.LOG", "Node 2's visit.\n");
  HeldLog held{};
  bool waited = false;
  LocalDateTime exit_time{};
  // Plays the other node. It takes the file at the return line's pause, before the door appends,
  // and lets go ten seconds after that pause has ended. The shorter sleeps seen while the file is
  // held are the door waiting between tries.
  screen.on_moment = [&](const ScreenMoment& m) {
    if (m.sleep_ms == 2000 && !held.file.is_open()) {  // the return line's pause
      // The exit line is stamped when the two-second pause ends, before the waiting for the log.
      // The clock read after the run would be at least ten seconds too late.
      exit_time = civil_from_seconds(door.clock.now_seconds() + 2);
      const ShareOpenResult r =
          share_open((door.dir() / "DOOR.LOG").c_str(), ShareAccess::ExclusiveUpdate);
      ASSERT_EQ(r.status, ShareStatus::Opened);
      held.file = SharedFile(r.fd);
      held.release_at_ms = m.at_ms + 2000 + 10000;
    } else if (held.file.is_open() && m.sleep_ms > 0 && m.sleep_ms < 2000) {
      waited = true;  // the door's retry pauses
      if (m.at_ms >= held.release_at_ms) held.file.close();
    }
  };
  keys(1000, " ");
  keys(1000, "Q");
  ASSERT_EQ(run_session(), 10);
  EXPECT_TRUE(waited);
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Node 2's visit.");
  EXPECT_EQ(log[3], visit_line("  Exited ", exit_time));
  EXPECT_GE(door.clock.now_ms(), held.release_at_ms);
  EXPECT_FALSE(door.file_exists("MORVANTE.1"));
}

TEST_F(game_session_log, BbsLogHeldTooLongLosesTheVisitButTheSessionLogIsStillRemoved) {
  door.write_file("DOOR.LOG", "Node 2's visit.\n");
  const ShareOpenResult r =
      share_open((door.dir() / "DOOR.LOG").c_str(), ShareAccess::ExclusiveUpdate);
  ASSERT_EQ(r.status, ShareStatus::Opened);
  SharedFile held(r.fd);
  int64_t exit_line_ms = -1;
  screen.on_moment = [&](const ScreenMoment& m) {
    // Recorded as the end of the pause, which is when the tries begin, so the pause itself is not
    // counted as waiting.
    if (m.sleep_ms == 2000) exit_line_ms = m.at_ms + 2000;
  };
  keys(1000, " ");
  keys(1000, "Q");
  EXPECT_EQ(run_session(), 10);
  held.close();
  EXPECT_EQ(door.read_file("DOOR.LOG"), "Node 2's visit.\n");
  EXPECT_FALSE(door.file_exists("MORVANTE.1"));
  // Given up after 25 to 26 seconds of trying.
  const int64_t waited_ms = door.clock.now_ms() - exit_line_ms;
  EXPECT_GE(waited_ms, 25000);
  EXPECT_LE(waited_ms, 27000);
}

// Door time from the fake clock, but the short pauses between tries of a
// busy file really pass: otherwise a node's 25 seconds of patience go by in a
// few real milliseconds, and on a loaded machine it would give up on the log
// file while another node is still appending.
class RealPauseClock final : public Clock {
 public:
  // Keeps a reference, so the fake clock has to outlive this one; both live in the child process
  // until it exits.
  explicit RealPauseClock(FakeClock& fake) : fake_(fake) {}
  int64_t now_ms() override { return fake_.now_ms(); }
  int64_t now_seconds() override { return fake_.now_seconds(); }
  LocalDateTime local_time() override { return fake_.local_time(); }
  // Door time advances by the full amount either way. A 20 ms pause also takes 20 real
  // milliseconds, while a pause of 2000 ms costs no real time.
  void sleep_ms(int64_t ms) override {
    fake_.advance_ms(ms);
    if (ms <= 20) usleep(useconds_t(ms * 1000));
  }

 private:
  FakeClock& fake_;
};

// Several nodes leave at the same moment: each visit lands in the shared log
// as one block. The blocks are far larger than a stdio buffer, so a block
// written piecemeal without the file held would show up split.
TEST_F(game_session_log, NodesLeavingTogetherNeverInterleaveTheirBlocks) {
  // Each node leaves 3 + 4 * 12 = 51 lines: entry, return and exit, and four for each unanswered
  // page. Six nodes make 306.
  constexpr int kNodes = 6;
  constexpr int kPages = 12;
  config = "INDENTSPACE 200\n";
  door.write_file("MORVANTE.CFG", config);
  // The children block reading this pipe until its last write end is closed, which lets them start
  // together once they have all been forked.
  int barrier[2];
  ASSERT_EQ(pipe(barrier), 0);
  pid_t children[kNodes];
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Every child inherits the write end. One that kept it open would hold back the end of file
      // for itself and for the others.
      close(barrier[1]);
      char go;
      const ssize_t got = read(barrier[0], &go, 1);  // all start together
      (void)got;
      // Each child has its own clock, line and directory, but its door starts in the parent's
      // directory, so the log and the configuration are shared.
      DoorHarness caller;
      const std::string name = "Caller " + std::to_string(node);
      copy_text_field(caller.session.user_name, sizeof caller.session.user_name, name.c_str());
      caller.session.node_number = uint16_t(node);
      caller.line.then(1000, " ");
      for (int page = 0; page < kPages; ++page) {
        caller.line.then(1000, "P" + name + " page " + std::to_string(page) + "\r");
        // Twenty seconds without a key let the page go unanswered before the next key comes.
        caller.line.then(20000, "");
      }
      caller.line.then(1000, "Q");
      DoorPlatform platform = caller.platform();
      platform.start_dir = door.dir().string();
      RealPauseClock clock(caller.clock);
      platform.clock = &clock;
      const int level = morvante_main(platform);
      // The kit is let go before the line and clock it points at are given up. The directory is
      // removed by hand since _exit runs no destructors, and _exit keeps the child from going on
      // with the parent's tests.
      door_kit_reset();
      std::filesystem::remove_all(caller.dir());
      _exit(level);
    }
    children[node - 1] = pid;
  }
  close(barrier[0]);
  close(barrier[1]);  // end of file: every child goes
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10);
  }
  const auto log = lines_of("DOOR.LOG");
  ASSERT_EQ(log.size(), size_t(kNodes * (3 + 4 * kPages)));
  const std::string indent(200, ' ');
  // Which node appends first is open, so the blocks are taken in file order and the name is read
  // from each entry line. "MORVANTE - " is 11 characters long, and what follows up to " Entered"
  // is the name the rest of the block must carry.
  for (size_t first = 0; first < log.size(); first += 3 + 4 * kPages) {
    const std::string entry = log[first].substr(indent.size());
    ASSERT_EQ(entry.rfind("MORVANTE - Caller ", 0), 0u) << entry;
    const std::string name = entry.substr(11, entry.find(" Entered") - 11);
    for (size_t i = first + 1; i < first + 1 + 4 * kPages; ++i) {
      // A page takes four lines and the third is the reason, the one line of the four that names
      // its caller. A line from another node's block would show here.
      if ((i - first - 1) % 4 == 2) {
        EXPECT_EQ(log[i].find(indent + name + " page "), 0u) << i;
      }
    }
    EXPECT_EQ(log[first + 1 + 4 * kPages], indent + "User is Returning to the BBS.");
    EXPECT_EQ(log[first + 2 + 4 * kPages].find(indent + "MORVANTE - " + name + "  Exited At"), 0u);
  }
}

struct PageCase {
  const char* name;
  std::string keys_after_menu;  // P and what the caller types at the page
  std::vector<std::string> page_lines;
};

const std::vector<std::string> kUnanswered = {"SysOp Page Unanswered.",
                                              "***** Start of Reason for Page *****.", "need help.",
                                              "****** End of Reason for Page ******."};

TEST(game_session_log_page, OnlyAPageWithAReasonThatNobodyAnsweredIsLogged) {
  const PageCase cases[] = {
      {"empty reason", "P\r", {}},
      {"unanswered", "Pneed help\r", kUnanswered},
      // The second, cancelled page must not log the first one's reason again.
      {"unanswered then cancelled", "Pneed help\r", kUnanswered},
  };
  for (const PageCase& c : cases) {
    // The fixture is abstract until TestBody is defined. A local one per case gives each its own
    // directory, so the logs do not add up.
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    run.keys(1000, " ");
    run.keys(1000, c.keys_after_menu);
    if (std::string(c.name) == "unanswered then cancelled") run.keys(30000, "P\r");
    run.keys(30000, "Q");
    EXPECT_EQ(run.run_session(), 10) << c.name;
    auto log = run.lines_of("DOOR.LOG");
    ASSERT_EQ(log.size(), c.page_lines.size() + 3) << c.name;
    // Leaves out the entry line in front and the return and exit lines behind; what remains has to
    // be exactly the page's lines, or none for an empty reason.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end() - 2), c.page_lines) << c.name;
    EXPECT_EQ(log[log.size() - 2], "User is Returning to the BBS.") << c.name;
  }
}

TEST_F(game_session_log, InactivityWarningShowsOnRowTwentyTwoForTwoSeconds) {
  keys(1000, " ");
  // Late enough for the warning to be shown and early enough for the key to count: the visit ends
  // with 10 and not with the 4 of an inactive caller.
  keys(175000, "Q");
  EXPECT_EQ(run_session(), 10);
  const ScreenMoment* warning =
      screen.find_sleep(2000, 22, 19, "WARNING: You have 30 seconds to hit a key!");
  ASSERT_NE(warning, nullptr);
  // The 42 characters are centred from 40 - 21 = column 19; what the menu had to the left of them
  // must have been cleared.
  EXPECT_EQ(warning->text_at(22, 1, 18), std::string(18, ' '));
}

TEST_F(game_session_log, ChatRunsOnAClearedScreenAndTheCallersScreenComesBack) {
  keys(1000, " ");
  keys(1000, "Q");
  std::array<std::string, 25> menu_rows{};
  TerminalPosition menu_cursor{};
  int step = 0;
  // The kit runs the hooks from inside its waits: do as it does at the menu's.
  screen.on_moment = [&](const ScreenMoment& m) {
    if (step == 0 && m.sleep_ms == 0 && m.shows(1, 1, "MAIN MENU SCREEN")) {
      step = 1;
      menu_rows = m.rows;
      menu_cursor = m.cursor;
      door_settings().hooks.before_chat(door_settings().hooks.context);
      door_print("Sysop: hello there");
      door_sleep(500);
    } else if (step == 1 && m.sleep_ms == 500) {
      step = 2;
      EXPECT_TRUE(m.shows(1, 1, "Sysop: hello there"));
      EXPECT_EQ(m.rows[1], std::string(80, ' '));
      door_settings().hooks.after_chat(door_settings().hooks.context);
      door_sleep(600);
    } else if (step == 2 && m.sleep_ms == 600) {
      step = 3;
      EXPECT_EQ(m.rows, menu_rows);
      EXPECT_EQ(m.cursor, menu_cursor);
    }
  };
  ASSERT_EQ(run_session(), 10);
  // Proves that the chat and the return were both reached; otherwise the expectations inside the
  // hook might not have run at all.
  EXPECT_EQ(step, 3);
}

enum class WayOut { Quit, LogOff, MissingMain, CarrierLost, TimeUp, Inactivity, Signal };

struct WayOutCase {
  const char* name;
  WayOut way;
  int errorlevel;
  const char* last_log_line;  // before the exit line: why the visit ended
};

const WayOutCase kWaysOut[] = {
    {"Q", WayOut::Quit, 10, "User is Returning to the BBS."},
    {"G with ALLOWLOGOFF", WayOut::LogOff, 11, "User choose to log off from MORVANTE."},
    {"MAIN missing", WayOut::MissingMain, 12, "Error Opening MAIN.ANS or MAIN.ASC."},
    {"carrier lost", WayOut::CarrierLost, 1, "User lost carrier."},
    {"time up", WayOut::TimeUp, 3, "User's time limit ran out."},
    {"inactivity", WayOut::Inactivity, 4, "User was inactive too long."},
    {"signal from the BBS", WayOut::Signal, 1, "The BBS ended the door (SIGTERM)."},
};

// Prepares the run before it starts, since the configuration and the session are read from then
// on. What must happen in the middle of a visit is left to the test's on_moment.
void script_way_out(DoorSessionTest& run, WayOut way) {
  switch (way) {
    case WayOut::Quit:
      run.keys(1000, " ");
      run.keys(1000, "Q");
      break;
    case WayOut::LogOff:
      run.config = "ALLOWLOGOFF YES\n";
      run.keys(1000, " ");
      run.keys(1000, "G");
      break;
    case WayOut::MissingMain:  // MAIN.ASC goes once the session runs (below)
      run.keys(1000, " ");
      break;
    // Nothing follows the space, and the scripted line hangs up when it has run out of keys.
    case WayOut::CarrierLost:
      run.keys(1000, " ");
      break;
    case WayOut::TimeUp:
      // With one minute left and no keys, time runs out first. The line must stay up, or the lost
      // carrier would end the visit instead.
      run.door.session.minutes_left = 1;
      run.door.line.set_hangup_when_done(false);
      break;
    case WayOut::Inactivity:
      run.door.line.set_hangup_when_done(false);
      break;
    case WayOut::Signal:
      // Has to be in place before the test raises SIGTERM, whose default action would end the
      // whole test process.
      install_door_signal_handlers();
      break;
  }
}

TEST(game_session_log_ways_out, EveryWayOutSavesTheRecordAndAppendsTheLog) {
  for (const WayOutCase& c : kWaysOut) {
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    script_way_out(run, c.way);
    // A change made while the caller is in the door must reach the file at exit.
    bool marked = false;
    run.screen.on_moment = [&](const ScreenMoment&) {
      // Waits until the record has been loaded, as loading would overwrite an earlier change, and
      // then acts once. The raise comes after the change, so the saved record has to show it on
      // that way out too.
      if (marked || !run.visit->caller.playerRecordLoaded) return;
      marked = true;
      run.visit->caller.playerRecord.totalPoints = 4321;
      if (c.way == WayOut::MissingMain) std::filesystem::remove(run.door.dir() / "MAIN.ASC");
      if (c.way == WayOut::Signal) std::raise(SIGTERM);
    };
    EXPECT_EQ(run.run_session(), c.errorlevel) << c.name;
    EXPECT_TRUE(marked) << c.name;
    const std::string data = run.door.read_file("MORVANTE.DAT");
    // Exactly one record, checked before decoding because the decoder is handed a bare pointer
    // without a length.
    ASSERT_EQ(data.size(), PLAYER_RECORD_SIZE) << c.name;
    PlayerRecord stored{};
    decode_player_record(reinterpret_cast<const uint8_t*>(data.data()), stored);
    EXPECT_STREQ(stored.userName, "Test Caller") << c.name;
    EXPECT_EQ(stored.totalPoints, 4321u) << c.name;
    const auto log = run.lines_of("DOOR.LOG");
    ASSERT_GE(log.size(), 2u) << c.name;
    EXPECT_EQ(log.front(), "MORVANTE - Test Caller Entered At 09:05:07 on 03-15-1997.") << c.name;
    EXPECT_EQ(log.back(), visit_line("  Exited ", run.door.clock.local_time())) << c.name;
    // A missing screen's line is followed by where it was looked for.
    ASSERT_EQ(log.size(), c.way == WayOut::MissingMain ? 4u : 3u) << c.name;
    EXPECT_EQ(log[1], c.last_log_line) << c.name;
    EXPECT_FALSE(run.door.file_exists("MORVANTE.1")) << c.name;
  }
  // Signal handlers belong to the whole process, so the defaults are put back for the tests that
  // run after this one.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST_F(game_session_log, KitsLimitMessagesAreCentredOnRowTwentyTwo) {
  door.session.minutes_left = 1;
  door.line.set_hangup_when_done(false);
  EXPECT_EQ(run_session(), 3);
  EXPECT_NE(screen.find_sleep(2000, 22, 17, "Sorry, You have no time left to play this door!"),
            nullptr);
}

TEST_F(game_session_log, InactivityTimeoutIsShownAndHangsUp) {
  door.line.set_hangup_when_done(false);
  EXPECT_EQ(run_session(), 4);
  // The caller is cut off here, besides being shown the message and the door ending with 4.
  EXPECT_TRUE(door.line.was_hung_up());
  EXPECT_NE(screen.find_sleep(2000, 22, 10,
                              "Inactivity Timeout, please call back when you have more time!"),
            nullptr);
}

}  // namespace
