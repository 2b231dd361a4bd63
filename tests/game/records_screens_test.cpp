// The score list screens as the caller's terminal shows them.
#include <string>

#include "game/screens/score_list_screens.h"
#include "tests/game/records_fixture.h"
#include "tests/support/bbs_terminal.h"
#include "tests/support/screen_check.h"

namespace {

// These are DOS text attributes: the high nibble is the background and the low nibble the
// foreground, so 0x74 is red (4) on white (7).
constexpr uint8_t PANEL_LIGHT = 0x7F;  // bright white on white
constexpr uint8_t PANEL_DARK = 0x70;   // black on white
constexpr uint8_t TITLE_RED = 0x74;    // red on white
constexpr uint8_t ENTRY = 0x7E;        // bright yellow on white
// Differs from ENTRY in the foreground nibble alone: bright white marks the caller's own line,
// bright yellow everyone else's.
constexpr uint8_t OWN_ENTRY = 0x7F;
constexpr uint8_t PROMPT = 0x0F;  // bright white on black

// The line with a probe: whether another node could take MORVANTE.SCR
// exclusively at the moment the door first waits for the caller.
class ProbingLine final : public Connection {
 public:
  // The line is borrowed, not owned, so the MemoryConnection has to outlive the probe.
  explicit ProbingLine(MemoryConnection& line, std::string path)
      : line_(line), path_(std::move(path)) {}
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return line_.read_some(buffer, capacity);
  }
  // The probe runs before the wait is passed on, so its answer describes the locks held while the
  // caller has not yet been given a chance to type. Later waits go straight through.
  bool wait_readable(int timeout_ms) override {
    if (!probed) {
      probed = true;
      // An OFD lock refuses this process's own second open as well.
      const ShareOpenResult other = share_open(path_.c_str(), ShareAccess::ExclusiveUpdate);
      free_while_waiting = other.status == ShareStatus::Opened;
      // Closing at once gives the exclusive access back; otherwise the probe itself would shut the
      // door out of the file for the rest of the test.
      if (other.fd >= 0) ::close(other.fd);
    }
    return line_.wait_readable(timeout_ms);
  }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    return line_.write_all(data, size, stall_ms);
  }
  // Doubles as the run-once guard and as proof that a wait happened, which tells "never waited"
  // apart from "waited with the file locked".
  bool probed = false;
  bool free_while_waiting = false;

 private:
  MemoryConnection& line_;
  std::string path_;
};

// Columns count from 1 as on the terminal, the string from 0. A row shorter than the range gives a
// shorter text, so the comparison fails instead of reading past the end.
std::string text_at(const BbsTerminal& term, int row, int column, size_t length) {
  return term.row_text(row).substr(size_t(column - 1), length);
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// The columns after the name, as a score line prints them.
std::string figures(unsigned played, int won, unsigned points, const char* date) {
  char text[64];
  // With a ten-character date this is 12 + 7 + 12 + 13 = 44 columns; after the 35-column name
  // field a score line fills 79.
  std::snprintf(text, sizeof text, "  %10u  %5d  %10u  %s ", played, won, points, date);
  return text;
}

// The terminal is fed after the run is over, so expectations see what the last byte left behind.
// The keys passed to show() therefore choose the screen under test: "s" stays on the first, "\rS"
// on the second, and three Enters end on the third.
class RecordsScreens : public RecordsTest {
 protected:
  RecordsScreens() {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, "Test Caller");
  }

  // Shows the screens with the caller answering keys; returns the errorlevel
  // (-1 when show_score_lists returned), keeps the key the screens ended on in
  // endKey and fills the terminal.
  int show(const std::string& keys, uint32_t caller_points = 0) {
    start_door();
    caller_is("Test Caller", caller_points);
    door.line.then(100, keys);
    // As the V command runs them: the caller's record saved first.
    const int result = door.run([this] {
      save_player_record(caller);
      // Assigned only if the screens return; a run that leaves through an exit keeps the initial
      // 0.
      endKey = show_score_lists();
    });
    // Flushed before sent() is read, so output still buffered by the door is part of what the
    // terminal gets.
    door_flush();
    term.feed(door.sent());
    return result;
  }

  // The panel's top border on row, as the caller sees it.
  void expect_top_border(int row) {
    // Names the row in a failure, since several borders on one screen go through the same lines
    // here.
    SCOPED_TRACE(row);
    EXPECT_TRUE(shows_colour(term.cell(row, 1), PANEL_LIGHT));
    EXPECT_EQ(term.cell(row, 2).character, 0xDA);
    EXPECT_EQ(text_at(term, row, 3, 75), std::string(75, '\xC4'));
    // The colour changes between columns 77 and 78: the line is light up to its last dash, while
    // the right corner and the margin after it are dark.
    EXPECT_TRUE(shows_colour(term.cell(row, 77), PANEL_LIGHT));
    EXPECT_EQ(term.cell(row, 78).character, 0xBF);
    EXPECT_TRUE(shows_colour(term.cell(row, 78), PANEL_DARK));
    EXPECT_TRUE(shows_colour(term.cell(row, 79), PANEL_DARK));
  }
  void expect_bottom_border(int row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(term.cell(row, 2).character, 0xC0);
    EXPECT_TRUE(shows_colour(term.cell(row, 2), PANEL_LIGHT));
    // 75 dashes in columns 3 to 77 and the corner in 78. Here the dark colour starts right after
    // the left corner, the reverse of the top border.
    EXPECT_EQ(text_at(term, row, 3, 76), std::string(75, '\xC4') + "\xD9");
    EXPECT_TRUE(shows_colour(term.cell(row, 3), PANEL_DARK));
  }
  // leading counts the blanks between the left border in column 2 and the text, so 14 puts the
  // first letter in column 17. The colour is checked on that letter alone; a text in several
  // colours needs its own checks for the rest.
  void expect_text_row(int row, int leading, const std::string& text, uint8_t colour) {
    SCOPED_TRACE(text);
    EXPECT_EQ(term.cell(row, 2).character, 0xB3);
    EXPECT_EQ(text_at(term, row, 3 + leading, text.size()), text);
    EXPECT_TRUE(shows_colour(term.cell(row, 3 + leading), colour));
    EXPECT_EQ(term.cell(row, 78).character, 0xB3);
    EXPECT_TRUE(shows_colour(term.cell(row, 78), PANEL_DARK));
  }
  void expect_footer(int row) {
    expect_top_border(row);
    expect_text_row(row + 1, 1, "Morvante's Solitaire v1.00", 0x71);
    // The text starts in column 4 and "Morvante's Solitaire " is 21 characters, which puts the "v"
    // in column 25.
    EXPECT_TRUE(shows_colour(term.cell(row + 1, 25), TITLE_RED)) << "the version";
    expect_bottom_border(row + 2);
  }

  BbsTerminal term;
  int16_t endKey = 0;
};

}  // namespace

TEST_F(RecordsScreens, TheFirstScreenShowsBothLeadersAndStopsOnS) {
  store(ALL_TIME_FILE, {record_of("Champion", 4321)});
  // The caller's 100 points stay below 4321, so the save made first leaves Champion in the lead.
  // The lower-case key is reported as 'S'.
  EXPECT_EQ(show("s", 100), -1);
  EXPECT_EQ(endKey, 'S');
  expect_top_border(3);
  expect_text_row(4, 14, "Alltime High Score for Morvante's Solitaire v1.00", TITLE_RED);
  expect_text_row(5, 39, "Games  Games     Total", PANEL_LIGHT);
  expect_text_row(6, 10, "User Name                   Played   Won     Points       Date",
                  PANEL_LIGHT);
  expect_bottom_border(7);
  // Names are centred in 35 columns with the odd blank on the right: 8 letters leave 27, split 13
  // and 14.
  EXPECT_EQ(term.row_text(8).substr(0, 79),
            spaces(13) + "Champion" + spaces(14) + figures(0, 0, 4321, "00-00-0000"));
  EXPECT_TRUE(shows_colour(term.cell(8, 1), ENTRY));
  expect_top_border(9);
  expect_text_row(10, 12, "Last Month's High Score for Morvante's Solitaire v1.00", TITLE_RED);
  expect_bottom_border(13);
  EXPECT_EQ(text_at(term, 14, 1, 79),
            spaces(13) + "NoOneYet" + spaces(14) + figures(0, 0, 0, "00-00-0000"));
  expect_footer(15);
  EXPECT_EQ(text_at(term, 18, 1, 73), spaces(5) + "<ENTER>" + spaces(55) + "<S>top");
  EXPECT_TRUE(shows_colour(term.cell(18, 6), PROMPT));
  // The prompt is 5 + 7 + 55 + 6 = 73 columns wide, and the cursor waits right behind it.
  EXPECT_EQ(term.cursor(), (TerminalPosition{18, 74}));
  // No last month's list yet: it is created with the one empty slot shown.
  EXPECT_EQ(summary_of(stored(LAST_MONTH_FILE)), (std::vector<std::string>{"NoOneYet 0"}));
  EXPECT_FALSE(door.file_exists(SINGLE_GAME_FILE)) << "stopping leaves the single-game list alone";
  const ShareOpenResult monthly =
      share_open((door.dir() / MONTHLY_TOP_FILE).c_str(), ShareAccess::ExclusiveUpdate);
  EXPECT_EQ(monthly.status, ShareStatus::Opened) << "this month's list is closed again";
  if (monthly.fd >= 0) ::close(monthly.fd);
}

TEST_F(RecordsScreens, ThisMonthsListIsReadBeforeTheFirstScreenWaits) {
  ProbingLine probe(door.line, (door.dir() / MONTHLY_TOP_FILE).string());
  // The door's usual platform with just the connection swapped. This has to be in place before
  // door_init(), which is why the test does its own setup instead of calling show().
  DoorPlatform platform = door.platform();
  platform.connection = &probe;
  door_set_platform(platform);
  door_init();
  open_log();
  caller_is("Test Caller", 10);
  door.line.then(100, "\rS");
  EXPECT_EQ(door.run([this] {
    save_player_record(caller);
    show_score_lists();
  }),
            -1);
  // Checked first, because free_while_waiting means nothing if the door never waited.
  ASSERT_TRUE(probe.probed);
  EXPECT_TRUE(probe.free_while_waiting);
  door_flush();
  term.feed(door.sent());
  // The second screen still shows the list, although the file was already free during the first
  // screen's wait.
  EXPECT_EQ(text_at(term, 10, 1, 35), spaces(12) + "Test Caller" + spaces(12));
  door_kit_reset();  // the kit lets go of the probe before it goes
}

TEST_F(RecordsScreens, ANewMonthsListShowsTheCallerAndNineEmptySlots) {
  // No list is stored beforehand; the save inside show() is what enters the caller with 250
  // points.
  EXPECT_EQ(show("\rS", 250), -1);
  expect_top_border(3);
  expect_text_row(4, 17, "Top Ten Scores for Morvante's Solitaire v1.00", TITLE_RED);
  expect_bottom_border(5);
  expect_top_border(6);
  expect_text_row(7, 39, "Games  Games     Total", PANEL_LIGHT);
  expect_bottom_border(9);
  EXPECT_EQ(text_at(term, 10, 1, 79),
            spaces(12) + "Test Caller" + spaces(12) + figures(0, 0, 250, "00-00-0000"));
  EXPECT_TRUE(shows_colour(term.cell(10, 13), OWN_ENTRY));
  // The caller in row 10 and nine empty slots in rows 11 to 19 make ten lines, so the footer
  // starts in row 20.
  for (int row = 11; row <= 19; ++row) {
    EXPECT_EQ(text_at(term, row, 14, 8), "NoOneYet") << row;
    EXPECT_TRUE(shows_colour(term.cell(row, 14), ENTRY)) << row;
  }
  expect_footer(20);
  EXPECT_EQ(text_at(term, 23, 6, 68), "<ENTER>" + spaces(55) + "<S>top");
  EXPECT_EQ(endKey, 'S');
}

TEST_F(RecordsScreens, TheSingleGameScreenSaysNoHighScoresYetUntilAGameIsEntered) {
  // Two keys pass the first two screens and the third ends the last one; the line feed shows that
  // it is accepted there as well as a carriage return.
  EXPECT_EQ(show("\r\r\n"), -1);
  EXPECT_EQ(endKey, '\n');
  expect_text_row(4, 12, "Top Ten Scores for A Single Morvante's Solitaire v1.00", TITLE_RED);
  // "Top Ten Scores for A " is 21 characters, so the cell is the "S" of "Single" in column 36.
  EXPECT_TRUE(shows_colour(term.cell(4, 3 + 12 + 21), 0x71)) << "\"Single \" in blue";
  EXPECT_EQ(text_at(term, 10, 1, 79), spaces(31) + "NO High Scores Yet!" + spaces(29));
  EXPECT_TRUE(shows_colour(term.cell(10, 1), ENTRY));
  expect_footer(11);
  // The last screen offers <ENTER> at both ends and no <S>top, there being no further list to stop
  // before.
  EXPECT_EQ(text_at(term, 14, 6, 67), "<ENTER>" + spaces(53) + "<ENTER>");
  EXPECT_NE(log_text().find("Error Opening Score Data File GAMEHIGH.DAT.\n"), std::string::npos);
}

TEST_F(RecordsScreens, NamesAreCentredCutAndHighlightedWhateverTheirCase) {
  const std::string name35 = "Abcdefghijklmnopqrstuvwxyz012345678";
  const std::string name34 = name35.substr(0, 34);
  std::vector<PlayerRecord> games = {record_of(name35.c_str(), 900), record_of(name34.c_str(), 800),
                                     record_of("TEST caller", 700), record_of("test CALLER", 600)};
  // A name with no terminator in its 36 bytes is shown cut to 35.
  std::string bytes = encode_records(games);
  // Index 35 is the last byte of the first record's name field, where the terminator stood.
  // Reading on from there would run into the record's other fields.
  bytes.replace(35, 1, "9");
  door.write_file(SINGLE_GAME_FILE, bytes);
  EXPECT_EQ(show("\r\r\r"), -1);
  EXPECT_EQ(text_at(term, 10, 1, 37), name35 + "  ");
  // 34 letters leave one blank, which goes to the right; the other two open the played column.
  EXPECT_EQ(text_at(term, 11, 1, 37), name34 + "   ");
  EXPECT_TRUE(shows_colour(term.cell(10, 1), ENTRY));
  EXPECT_TRUE(shows_colour(term.cell(12, 13), OWN_ENTRY));
  EXPECT_TRUE(shows_colour(term.cell(13, 13), OWN_ENTRY));
  // Four entries end in row 13 and the footer follows directly: this list is not filled up with
  // empty slots as the month's is.
  expect_footer(14);
}

TEST_F(RecordsScreens, ANameCannotChangeColoursOrMoveTheCursor) {
  store(SINGLE_GAME_FILE,
        {record_of("Evil`red black`\x1b[2J\r\nName", 500), record_of("Next", 400)});
  EXPECT_EQ(show("\r\r\r"), -1);
  // A backtick, which would otherwise start a colour code, is shown as an apostrophe, and the
  // escape, carriage return and line feed as one question mark each. The length stays 25, so
  // centring gives 5 blanks and a start in column 6.
  const std::string shown = "Evil'red black'?[2J??Name";
  EXPECT_EQ(text_at(term, 10, 6, shown.size()), shown);
  for (int column = 1; column <= 79; ++column) {
    EXPECT_TRUE(shows_colour(term.cell(10, column), ENTRY)) << column;
  }
  // The next entry sits in the next row, so the line break in the name moved nothing.
  EXPECT_EQ(text_at(term, 11, 16, 4), "Next");
}

TEST_F(RecordsScreens, AListShowsAtMostTenEntries) {
  std::vector<PlayerRecord> eleven;
  for (int i = 0; i < 11; ++i)
    eleven.push_back(record_of(("Player " + std::to_string(i)).c_str(), 1000 - i));
  store(SINGLE_GAME_FILE, eleven);
  EXPECT_EQ(show("\r\r\r"), -1);
  EXPECT_EQ(text_at(term, 19, 14, 8), "Player 9");
  // The footer directly under the tenth entry shows that no eleventh line was printed.
  expect_footer(20);
  EXPECT_EQ(text_at(term, 23, 6, 7), "<ENTER>");
}
