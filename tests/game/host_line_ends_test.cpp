// Some BBS hosts turn every line feed of a door's output into CR LF. A door
// that moved down with a bare LF and then sideways showed them scattered
// cards and a cursor inside the prompt; every screen must look the same,
// cell for cell and cursor included, whether or not the host does it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doorkit/door/door.h"
#include "tests/game/session_fixture.h"
#include "tests/support/bbs_terminal.h"
#include "tests/support/crlf_front.h"
#include "tests/support/door_harness.h"
#include "tests/support/screen_check.h"
#include "tests/support/screen_recorder.h"

namespace {

// One step of a caller's script. The delays belong to each key rather than counting from the start
// of the visit: the timed game waits 100000 three times and then 10000.
struct Key {
  int64_t delay_ms;
  const char* bytes;
};

// One visit and the proof that it got where it was meant to go. The keys drive the door, and the
// text must be seen at some wait, so a script that strays from its screen fails instead of
// comparing the wrong screens.
struct HostCase {
  const char* name;
  std::vector<Key> keys;
  const char* config;  // besides the settings every case has
  bool avatar;
  bool used_up;  // today's game already played: the calendar opens
  // What shows that the screen was reached: text at (row, column) at some
  // wait (row 0: anywhere).
  int row;
  int column;
  const char* text;
};

std::string long_screen() {
  std::string text;
  for (int line = 1; line <= 40; ++line) text += "Screen line " + std::to_string(line) + "\r\n";
  return text;
}

// Rows and columns count from 1 while find() counts from 0, so column 15 means index 14. Only the
// first occurrence in a row is looked at. With row 0 the column is not used, which is why callers
// can pass 0 for both.
bool shows(const BbsTerminal& t, int row, int column, const std::string& text) {
  for (int r = 1; r <= 25; ++r) {
    const size_t at = t.row_text(r).find(text);
    if (at != std::string::npos && (row == 0 || (r == row && at == size_t(column - 1))))
      return true;
  }
  return false;
}

// Each script starts with the space that leaves the opening screen and ends with Q.
const HostCase kScreens[] = {
    {"main menu", {{1000, " "}, {1000, "Q"}}, "", false, false, 1, 1, "MAIN MENU SCREEN"},
    {"help",
     {{1000, " "}, {1000, "D"}, {1000, " "}, {1000, "Q"}},
     "",
     false,
     false,
     1,
     1,
     "HELP SCREEN"},
    {"play screen, timer and the quit box",
     {{1000, " "}, {1000, "A"}, {4000, "0"}, {1500, "1"}, {1000, "Q"}, {1000, "N"}, {1000, "Q"}},
     "",
     false,
     false,
     22,
     15,
     "Play another game"},
    {"a game to its end by time and its result box",
     {{1000, " "},
      {1000, "A"},
      {100000, "T"},
      {100000, "T"},
      {100000, "T"},
      {10000, "N"},
      {1000, "Q"}},
     "",
     false,
     false,
     22,
     15,
     "Play another game"},
    {"colour screen",
     {{1000, " "},
      {1000, "A"},
      {1000, "C"},
      {1000, "B"},
      {1000, "C"},
      {1000, "Q"},
      {1000, "Q"},
      {1000, "N"},
      {1000, "Q"}},
     "",
     false,
     false,
     4,
     18,
     "Morvante Solitaire 1.00 Color Configuration"},
    {"calendar",
     {{1000, " "}, {1000, "M"}, {1000, "N"}, {1000, "N"}, {1000, "N"}, {1000, "Q"}},
     "",
     false,
     true,
     19,
     15,
     "Do you want to play March 16"},
    {"score lists",
     {{1000, " "},
      {1000, "V"},
      {1000, "\r"},
      {1000, "\r"},
      {1000, "\r"},
      {1000, "\r"},
      {1000, "Q"}},
     "",
     false,
     false,
     10,
     32,
     "NO High Scores Yet!"},
    {"sysop page",
     {{1000, " "}, {1000, "P"}, {1000, "a question\r"}, {8000, "Q"}},
     "",
     false,
     false,
     5,
     2,
     "Paging the sysop"},
    {"play screen for an AVATAR caller",
     {{1000, " "}, {1000, "A"}, {4000, "0"}, {1500, "1"}, {1000, "Q"}, {1000, "N"}, {1000, "Q"}},
     "",
     true,
     false,
     22,
     15,
     "Play another game"},
};

TEST(host_line_ends, EveryScreenLooksTheSameWhenTheHostTurnsLineFeedsIntoCrLf) {
  for (const HostCase& c : kScreens) {
    SCOPED_TRACE(c.name);
    // The fixture needs a TestBody before an object of it can be made by hand. A new one for each
    // case keeps records, keys and output from passing to the next.
    struct Run : DoorSessionTest {
      void TestBody() override {}
    } run;
    run.door.install_screen("CALENDAR.ASC");
    // With one game a day, the single game stored for a used_up caller fills today. The case's own
    // settings follow the last line end, so they begin on a line of their own.
    run.config = std::string("GAMESPERDAY 1\nPLAYAHEADDAYS 1\nMAKEUPDAYS 1\n") + c.config;
    run.door.session.page_pausing = 1;
    if (c.avatar) run.door.session.avatar_enabled = 1;
    PlayerRecord caller = run.test_caller();
    if (c.used_up) {
      // Days are indexed from 0, so day 15 is entry 14.
      caller.gamesPlayedByDay[14] = 1;  // 15 March, today
      caller.gamesPlayed = 1;
    }
    run.store_records({caller});
    for (const Key& k : c.keys) run.keys(k.delay_ms, k.bytes);

    BbsTerminal::Mode mode = c.avatar ? BbsTerminal::Mode::Avatar : BbsTerminal::Mode::Ansi;
    BbsTerminal clean(mode), converted(mode);
    // Both terminals get the same writes in the same pieces; the line ends are the only difference
    // between them.
    run.screen.on_write = [&](std::string_view bytes) {
      clean.feed(bytes);
      converted.feed(lf_to_crlf(bytes));
    };
    int compared = 0, differing = 0;
    bool reached = false;
    run.screen.on_moment = [&](const ScreenMoment&) {
      ++compared;
      reached = reached || shows(clean, c.row, c.column, c.text);
      ::testing::AssertionResult same = screens_match(clean, converted);
      // Every difference is counted, but only the first two are described, so one early fault does
      // not flood the output.
      if (!same && ++differing <= 2)
        ADD_FAILURE() << "at " << run.door.clock.now_ms() << " ms\n" << same.message();
    };
    run.run_session();
    // Without enough comparisons, a count of zero differences would prove nothing.
    EXPECT_GE(compared, int(c.keys.size())) << "a moment at every wait";
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(reached) << c.text;
    // The hooks hold references to locals that are destroyed before run is, so they are detached
    // first.
    run.screen.on_moment = nullptr;
    run.screen.on_write = nullptr;
  }
}

// The MORE prompt of a long screen file, and the lines after it.
TEST(host_line_ends, TheMorePromptLooksTheSameWhenTheHostTurnsLineFeedsIntoCrLf) {
  DoorHarness door;
  door.write_file("LONG.ASC", long_screen());
  ScreenRecorder screen(door.clock, door.line);
  DoorPlatform platform = door.platform();
  // The door gets the recorder's clock and line in place of the harness's own, so its writes and
  // waits reach the hooks below. This is set before door_init().
  platform.clock = &screen.clock();
  platform.connection = &screen.line();
  door_set_platform(platform);
  door_init();
  BbsTerminal clean, converted;
  screen.on_write = [&](std::string_view bytes) {
    clean.feed(bytes);
    converted.feed(lf_to_crlf(bytes));
  };
  int differing = 0;
  bool prompted = false;
  screen.on_moment = [&](const ScreenMoment&) {
    prompted = prompted || shows(clean, 0, 0, door_settings().more_prompt);
    if (!screens_match(clean, converted)) ++differing;
  };
  door.line.then(1000, "\r");
  door_info().page_pausing = 1;
  door_print("`bright white blue`");
  door_clear_screen();
  door_goto(3, 10);
  EXPECT_EQ(door_show_screen_file("LONG"), 1);
  // A move made right after the file's last line: had the two cursors parted there, the text that
  // follows could land in different cells.
  door_goto(20, 30);
  door_print("after the file");
  door_flush();
  // No key wait follows the last print, so the hook is called by hand to compare the final screen,
  // after the flush has sent what was held back.
  screen.on_moment(ScreenMoment{});
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(shows(clean, 0, 0, "Screen line 40"));
  EXPECT_TRUE(screens_match(clean, converted));
  EXPECT_EQ(differing, 0);
  screen.on_moment = nullptr;
  screen.on_write = nullptr;
  door_kit_reset();
}

}  // namespace
