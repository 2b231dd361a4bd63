// The sysop's own terminal in local mode (morvante --local): with the status
// line shown, below the 25 rows or over row 25 after F1, every screen of a
// visit is cell for cell the screen of the same visit without it. The status
// line is painted while screen files are still being sent; a paint inside one
// of their escape sequences would leave its pieces on the screen; its own
// cursor save must not undo the one the door's timer returns to.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/bbs_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr int START_MS = 10000;
constexpr char NEVER[] = "\x01-never-sent-\x01";
constexpr char F1[] = "\x1bOP";

struct Step {
  const char* keys;
  const char* shows;  // text the step's screen ends with
  bool named;         // the caller has a name and the door waits: the status line is up
  // The play screen: its deal and timer are the run's own, so it is compared
  // only with its own bytes less the status line.
  bool own_deal = false;
  int ticks_ms = 0;  // the timer's ticks waited for
};

// Logon, the opening screen, the menu, the rules, the menu again, a game
// quit, the menu, leaving.
const Step VISIT[] = {
    {"", "Your name", false},         {"Local Sysop\r", "Press any key", true},
    {" ", "Enter your choice", true}, {"D", "Press any key to return", true},
    {" ", "Enter your choice", true}, {"A", "Enter Card Number", true, true, 3500},
    {"Q", "lay Ahead]?", true, true}, {"N", "Enter your choice", true},
    {"Q", "Returning you", false},
};

// What the terminal had been sent when each step's screen had settled.
struct Visit {
  std::vector<std::string> screens;
  int exit_code = -1;
};

Visit run_visit(int rows, const std::string& first_keys) {
  ScratchDir dir{"morvante-local-screens"};
  for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
  }
  dir.write("MORVANTE.CFG", "Node 3\r\n");
  Visit visit;
  DoorProcess door;
  if (!door.start_on_pty(program, {"--local", "--utf8"}, dir.path(), rows)) return visit;
  size_t from = 0;
  for (const Step& step : VISIT) {
    // The keys before the name come once the door has the terminal in raw mode.
    door.send(&step == &VISIT[1] ? first_keys + step.keys : std::string(step.keys));
    for (int waited = 0; waited < START_MS; waited += 100) {
      if (door.seen().find(step.shows, from) != std::string::npos) break;
      door.wait_for(NEVER, 100);
    }
    door.wait_for(NEVER, 500 + step.ticks_ms);
    EXPECT_NE(door.seen().find(step.shows, from), std::string::npos)
        << "rows " << rows << ": no \"" << step.shows << "\"";
    from = door.seen().size();
    visit.screens.push_back(door.seen());
  }
  visit.exit_code = door.wait_exit(8000);
  return visit;
}

bool same_cell(const TerminalCell& a, const TerminalCell& b) {
  if (a.character != b.character) return false;
  const uint8_t mask = a.erased || b.erased ? 0x77 : 0xFF;
  return (a.attribute & mask) == (b.attribute & mask);
}

// Rows 1 to last of the two screens, and the cursor; "" when they agree.
std::string difference(const BbsTerminal& shown, const BbsTerminal& clean, int last) {
  for (int r = 1; r <= last; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (!same_cell(shown.cell(r, c), clean.cell(r, c))) {
        return "row " + std::to_string(r) + " column " + std::to_string(c) + ":\n  " +
               shown.row_text(r) + "\n  " + clean.row_text(r);
      }
    }
  }
  if (shown.cursor().row != clean.cursor().row || shown.cursor().column != clean.cursor().column)
    return "cursor";
  return "";
}

// The bytes less every paint of the status line (which saves the cursor,
// draws its row and restores it): what the door itself sent.
std::string without_status_paints(const std::string& bytes) {
  static const std::regex paint(
      "\x1b"
      "7\x1b\\[2[56];1H[^\x1b]*(\x1b\\[[0-9;]*m[^\x1b]*)*\x1b"
      "8");
  return std::regex_replace(bytes, paint, "");
}

TEST(LocalStatusScreens, EveryScreenOfAVisitIsTheScreenWithoutTheStatusLine) {
  // The three visits run side by side, each in its own folder.
  auto clean_run = std::async(std::launch::async, [] { return run_visit(25, ""); });
  auto below_run = std::async(std::launch::async, [] { return run_visit(26, ""); });
  auto over_run = std::async(std::launch::async, [] { return run_visit(25, F1); });
  const Visit clean = clean_run.get();
  const Visit shown_runs[] = {below_run.get(), over_run.get()};
  ASSERT_EQ(clean.screens.size(), std::size(VISIT));
  EXPECT_EQ(clean.exit_code, 10);
  const struct {
    const char* name;
    int rows;
    int status_row;
    const Visit& shown;
  } cases[] = {
      {"26 rows: the status line below the 25", 26, 26, shown_runs[0]},
      {"25 rows after F1: the status line over row 25", 25, 25, shown_runs[1]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Visit& shown = c.shown;
    ASSERT_EQ(shown.screens.size(), clean.screens.size());
    EXPECT_EQ(shown.exit_code, 10);
    for (size_t i = 0; i < clean.screens.size(); ++i) {
      SCOPED_TRACE(std::string("after \"") + VISIT[i].shows + "\"");
      BbsTerminal with_status(BbsTerminal::Mode::Utf8Vt, c.rows);
      BbsTerminal without(BbsTerminal::Mode::Utf8Vt, 25);
      with_status.feed(shown.screens[i]);
      without.feed(clean.screens[i]);
      const std::string door_bytes = without_status_paints(shown.screens[i]);
      // The paints are found and taken out, or the comparison below proves nothing.
      if (VISIT[i].named) {
        EXPECT_LT(door_bytes.size(), shown.screens[i].size());
      }
      BbsTerminal unpainted(BbsTerminal::Mode::Utf8Vt, c.rows);
      unpainted.feed(door_bytes);
      // Row 25 under the status line is the one row that is not the door's.
      const int last = c.status_row == 25 ? 24 : 25;
      if (!VISIT[i].own_deal) {
        EXPECT_EQ(difference(with_status, without, last), "");
      }
      EXPECT_EQ(difference(with_status, unpainted, last), "");
      // The status line is there to be tested against.
      if (VISIT[i].named) {
        EXPECT_NE(with_status.row_text(c.status_row).find("Local Sysop  Node 3"), std::string::npos)
            << with_status.row_text(c.status_row);
      }
    }
  }
}

}  // namespace
