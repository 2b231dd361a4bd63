// The play screen as the caller's terminal shows it: the panel, the card
// boxes and the value fields, cell by cell.
#include "game/screens/play_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/codecs/cp437.h"
#include "doorkit/door/kit_state.h"
#include "game/session/card_picks.h"
#include "game/session/game_loop.h"
#include "game/state/game_state.h"
#include "tests/game/play_fixture.h"
#include "tests/support/screen_check.h"

namespace {

// A state with position 3 selected and position 7 empty, drawn from column 1.
const char* const kSamplePanel[] = {
    "",
    "    ┌──────────────────────────────┐       ┌───────────────────────────┐",
    "    │ ┌─────┐┌─────┐┌─────┐┌─────┐ │       │ Selected Cards Total:   7 │",
    "    │ │A♥   ││10♠  ││7♣   ││K♦   │ │       └───────────────────────────┘",
    "    │ │   ♥A││  ♠10││   ♣7││   ♦K│ │   ┌───────────────────────────────────┐",
    "    │ └───01┘└───02┘└─────┘└───04┘ │   │        Current Score:          45 │",
    "    │ ┌─────┐┌─────┐       ┌─────┐ │   │          Total Score:        1230 │",
    "    │ │5♦   ││Q♠   │       │9♥   │ │   │            Games Won:           2 │",
    "    │ │   ♦5││   ♠Q│       │   ♥9│ │   │    Make Up Days Left:           1 │",
    "    │ └───05┘└───06┘       └───08┘ │   │ Play Ahead Days Left:           1 │",
    "    │ ┌─────┐┌─────┐┌─────┐┌─────┐ │   │          Playing Day:  03-14-1997 │",
    "    │ │2♣   ││J♥   ││4♠   ││8♦   │ │   └───────────────────────────────────┘",
    "    │ │   ♣2││   ♥J││   ♠4││   ♦8│ │      ┌─────────────────────────────┐",
    "    │ └───09┘└───10┘└───11┘└───12┘ │      │ Playing Game 00003 of 00010 │",
    "    │ ┌─────┐┌─────┐┌─────┐┌─────┐ │      └─────────────────────────────┘",
    "    │ │3♥   ││6♣   ││10♦  ││A♠   │ │   ┌───────────────────────────────────┐",
    "    │ │   ♥3││   ♣6││  ♦10││   ♠A│ │   │ <C>hange Color    <Q>uit Game     │",
    "    │ └───13┘└───14┘└───15┘└───16┘ │   │ <D>isplay Rules   <R>edraw Screen │",
    "    └──────────────────────────────┘   │ <P>age Sysop      <V>iew Scores   │",
    "     Cards Left in Stock Pile:   31    │    <T>hrow Away Current Choices   │",
    "     ────────═ Timer: 247 ═────────    └───────────────────────────────────┘",
    "                 Enter Card Number (45 minutes left):",
    "                           No Card in That Position!",
};

// A UTF-8 row as 80 CP437 bytes.
std::string cp437_row(const std::string& utf8) {
  // Decodes one UTF-8 character per turn, from one to four bytes, and appends its CP437 byte, so
  // each character of the panel ends up as one screen column.
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask drops the length bits of the lead byte, and each following byte then adds six bits.
    // For "♥", bytes E2 99 A5, the length is 3, the lead gives 2, the next step 0x99 and the last
    // 0x2665.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = (code << 6) | (utf8[i + size_t(k)] & 0x3F);
    out += char(cp437_from_code_point(code));
    i += size_t(length);
  }
  // Pads to the full screen width, because row() returns 80 bytes even for a short line. A line of
  // more than 80 characters would make the unsigned subtraction wrap, so panel lines must stay
  // within 80.
  return out + std::string(80 - out.size(), ' ');
}

constexpr uint8_t LIT = 0x7F;     // bright white on grey
constexpr uint8_t SHADE = 0x70;   // black on grey
constexpr uint8_t RED = 0x74;     // red on grey
constexpr uint8_t LINE = 0x0F;    // bright white on black
constexpr uint8_t PROMPT = 0x0E;  // bright yellow on black

// What the kit believes the caller's screen holds.
const ShadowScreen& kit_screen() {
  // Output still waiting has to go out first, so that this picture and the test terminal are
  // compared after the same bytes.
  door_flush();
  return kit_state().writer.screen();
}

class game_play_screen : public PlayFixture {
 protected:
  // Builds the state that kSamplePanel shows: 15 cards on the board and 31 in the stock. The
  // numbers set here are the ones to change together with the panel text.
  void draw_sample() {
    set_board("AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS",
              "2H 2D 2S 3D 3S 3C 4H 4D 4C 5H 5C 5S 6H 6D 6S 7H 7D 7S 8H 8C 8S 9D 9C 9S 10H "
              "10C JD JC JS QH QD");
    throw_away_selection(visit, false);
    // The selection arrays count from 0, so index 2 is position 3, the seven of clubs. Flag, value
    // and total are set by hand and have to agree with each other, since select_card is not used
    // here.
    selection.selectedFlag[2] = 1;
    selection.selectedValue[2] = 7;
    selection.selectedTotal = 7;
    game.gameScore = 45;
    playerRecord.totalPoints = 1230;
    playerRecord.gamesWon = 2;
    recordDate.month = 3;
    recordDate.year = 1997;
    // playDay counts from 0: 13 is shown as the 14th, and the same index into gamesPlayedByDay
    // yields "Playing Game 00003". The day in recordDate is left alone because the panel takes its
    // day from playDay.
    playDay = 13;
    playerRecord.gamesPlayedByDay[13] = 3;
    door_info().minutes_left = 45;
    // The panel goes first; the timer, the prompt and the message are then written over or below
    // it.
    draw_play_screen(play_view(visit));
    draw_timer(colours(), 247);
    write_prompt_line(colours());
    show_message(colours(), "No Card in That Position!");
  }
};

TEST_F(game_play_screen, TheSamplePanelCellByCell) {
  draw_sample();
  // Screen rows count from 1 and the array from 0, hence r - 1. Rows 24 and 25 have no sample
  // text.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(row(r), cp437_row(kSamplePanel[r - 1])) << "row " << r;
  // Matching text alone would miss a kit whose own idea of the screen has drifted from what the
  // caller sees, which would spoil later output that sends only changes.
  EXPECT_TRUE(screens_match(screen.terminal(), kit_screen()));
}

// Row and column count from 1, as cell() takes them; what only labels a failure.
struct PenCase {
  int row, column;
  uint8_t attribute;
  const char* what;
};

// The boxes are drawn in relief. The frame and the lit box have bright top or left edges and dark
// bottom or right ones, while the shaded boxes and the cards have it the other way round. A corner
// takes the pen of its vertical side: the frame's bottom-left at 19,5 is LIT like the left edge,
// although the bottom edge is SHADE.
const PenCase kPenCases[] = {
    {2, 5, LIT, "frame top-left"},
    {2, 20, LIT, "frame top edge"},
    {2, 36, SHADE, "frame top-right"},
    {10, 5, LIT, "frame left edge"},
    {10, 36, SHADE, "frame right edge"},
    {19, 5, LIT, "frame bottom-left"},
    {19, 20, SHADE, "frame bottom edge"},
    {19, 36, SHADE, "frame bottom-right"},
    {3, 46, LIT, "lit box label"},
    {3, 69, LIT, "selected total"},
    {4, 50, SHADE, "lit box bottom"},
    {5, 40, SHADE, "shaded box top-left"},
    {5, 60, SHADE, "shaded box top"},
    {5, 76, LIT, "shaded box top-right"},
    {8, 76, LIT, "shaded box right"},
    {12, 60, LIT, "shaded box bottom"},
    {6, 49, SHADE, "shaded box label"},
    {6, 73, LIT, "current score"},
    {11, 65, LIT, "playing day"},
    {14, 45, LIT, "playing game label"},
    {14, 58, LIT, "game number"},
    {17, 42, SHADE, "legend"},
    {20, 6, SHADE, "stock label"},
    {20, 35, LIT, "stock count"},
    {21, 14, SHADE, "timer rule"},
    {21, 25, LIT, "timer"},
    {3, 7, SHADE, "card box top-left"},
    {3, 13, LIT, "card box top-right"},
    {4, 7, SHADE, "card box left"},
    {4, 13, LIT, "card box right"},
    {4, 8, RED, "heart rank"},
    {4, 9, RED, "heart suit"},
    {5, 11, RED, "heart corner suit"},
    {4, 15, SHADE, "spade ten"},
    {5, 19, SHADE, "spade ten corner"},
    {6, 7, SHADE, "bottom-left corner"},
    {6, 11, LIT, "position number"},
    {6, 21, SHADE, "selection mark corner"},
    {6, 23, LIT, "selection mark"},
    {8, 28, SHADE, "empty position"},
    {17, 24, RED, "diamond ten corner"},
    {22, 18, PROMPT, "prompt"},
    {23, 28, LINE, "message"},
};

TEST_F(game_play_screen, PensOfTheSamplePanel) {
  draw_sample();
  for (const PenCase& c : kPenCases) {
    EXPECT_EQ(cell(c.row, c.column).attribute, c.attribute)
        << c.what << " at " << c.row << "," << c.column;
  }
}

TEST_F(game_play_screen, AnAvatarCallerSeesTheSameScreen) {
  draw_sample();
  door_flush();
  // Copied before the switch to AVATAR, so this text holds ANSI output only.
  const std::string ansi = door.sent();
  door_info().avatar_enabled = 1;
  // Marks where the AVATAR output begins. Everything before it is ANSI and would be misread by the
  // AVATAR terminal below.
  const size_t from = door.sent().size();
  // Only what changes is sent: a screen of another colour first makes the
  // AVATAR caller get the whole sample in its own codes.
  door_print("`red red`");
  door_clear_screen();
  door_flush();
  draw_sample();
  door_flush();
  // Each terminal is fresh and gets only the bytes of its own mode, so neither can owe a cell to
  // the other's output.
  BbsTerminal ansi_caller(BbsTerminal::Mode::Ansi);
  ansi_caller.feed(ansi);
  BbsTerminal avatar_caller(BbsTerminal::Mode::Avatar);
  avatar_caller.feed(door.sent().substr(from));
  // An AVATAR clear leaves its own colour in the cells it erased: compare
  // the colours of what was drawn, the panel and the texts below it.
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(avatar_caller.row_text(r), ansi_caller.row_text(r)) << "row " << r;
    for (int c = 1; c <= 80; ++c) {
      // Inside this rectangle blanks count too, since their background is part of the drawing.
      // Outside it a blank cell is skipped, as its colour may come from the clear.
      const bool panel = r >= 2 && r <= 21 && c >= 4 && c <= 77;
      if (!panel && ansi_caller.cell(r, c).character == ' ') continue;
      ASSERT_TRUE(shows_colour(avatar_caller.cell(r, c), ansi_caller.cell(r, c).attribute))
          << r << "," << c;
    }
  }
  EXPECT_EQ(avatar_caller.cursor(), ansi_caller.cursor());
}

TEST_F(game_play_screen, AnEmptiedBoardLeavesTheFrameEmpty) {
  set_board("-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
  deal.cardsLeft = 0;
  throw_away_selection(visit, false);
  draw_play_screen(play_view(visit));
  for (int r = 3; r <= 18; ++r) {
    // Offset 5 and length 30 are columns 6 to 35, the inside of the frame whose edges stand at
    // columns 5 and 36.
    EXPECT_EQ(row(r).substr(5, 30), std::string(30, ' ')) << "row " << r;
    for (int c = 6; c <= 35; ++c) ASSERT_EQ(cell(r, c).attribute, SHADE) << r << "," << c;
  }
  // The count is right-aligned in columns 34 and 35, so zero is a space and a digit.
  EXPECT_EQ(row(20).substr(33, 2), " 0");
}

TEST_F(game_play_screen, ANegativeStockCountShowsZero) {
  set_board("AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS");
  // Set after set_board, which writes stockCount itself from the number of stock words, here 0.
  deal.stockCount = -3;
  draw_play_screen(play_view(visit));
  EXPECT_EQ(row(20).substr(33, 2), " 0");
}

TEST_F(game_play_screen, TotalsAboveFifteenKeepTheFieldAsItWas) {
  set_board("KH KD 5C 9S 10H 10D 10C JH JD JC QH QD QC KC 2D 3D");
  throw_away_selection(visit, false);
  draw_play_screen(play_view(visit));
  // select_card takes positions from 1, so 3 is the five of clubs. Seeing 5 in the field first
  // proves that the later 0 was written by throwing the selection away.
  select_card(visit, 3);
  ASSERT_EQ(row(3).substr(68, 2), " 5");
  throw_away_selection(visit, true);
  select_card(visit, 1);
  select_card(visit, 2);
  // Two kings total 100, which is kept in the state but not drawn: the two-column field still
  // shows the 0 from before.
  EXPECT_EQ(selection.selectedTotal, 100);
  EXPECT_EQ(row(3).substr(68, 2), " 0");
}

struct MessageCase {
  std::string text;
  int column;
};

// The expected column is 40 minus half the length, rounded down: 14 characters start at 33, 31 at
// 25, and both 78 and 79 at 1.
TEST_F(game_play_screen, MessagesAreCentredOnRow23) {
  const MessageCase cases[] = {
      {"No More Moves!", 33},
      {"Number Entered is Out of Range!", 25},
      {std::string(79, 'x'), 1},
      {std::string(78, 'y'), 1},
      {"ab", 39},
  };
  for (const MessageCase& c : cases) {
    // Parks the cursor where a caller would be typing. The checks at the end of the loop body
    // require show_message to bring it back there.
    door_goto(22, 56);
    show_message(colours(), c.text.c_str());
    // The whole row is compared, blanks included, so leftovers of a longer message before it would
    // show: "ab" follows 78 letters.
    const std::string expected = std::string(size_t(c.column - 1), ' ') + c.text +
                                 std::string(80 - size_t(c.column - 1) - c.text.size(), ' ');
    EXPECT_EQ(row(23), expected) << c.text;
    EXPECT_EQ(cell(23, c.column).attribute, LINE);
    EXPECT_EQ(door_cursor_row(), 22);
    EXPECT_EQ(door_cursor_column(), 56);
  }
  clear_message_line(colours());
  EXPECT_EQ(row(23), std::string(80, ' '));
}

TEST_F(game_play_screen, HiddenFacesCoverEveryBoxWhileCardsAndMovesRemain) {
  set_board("AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS", "2H");
  draw_play_screen(play_view(visit));
  const std::string before_top = row(3);
  // The fixture starts with movesLeft at 1 and the board holds cards, so both conditions for
  // hiding are met.
  hide_card_faces(visit.table, colours());
  // Two CP437 vertical bars around five blanks: a card box row with no face in it.
  const std::string hidden = std::string("\xB3     \xB3");
  for (int p = 1; p <= 16; ++p) {
    // Boxes are four rows high and seven columns wide, the first at row 3, column 7. Position 7
    // gives r = 7 and c = 20, which is column 21 because c counts from 0. That position is empty
    // here and still gets a box.
    const int r = 3 + 4 * ((p - 1) / 4);
    const size_t c = size_t(7 + 7 * ((p - 1) % 4) - 1);
    EXPECT_EQ(row(r + 1).substr(c, 7), hidden) << p;
    EXPECT_EQ(row(r + 2).substr(c, 7), hidden) << p;
    EXPECT_EQ(cell(r + 1, int(c) + 1).attribute, SHADE);
    EXPECT_EQ(cell(r + 1, int(c) + 7).attribute, LIT);
  }
  // Only the two face rows are rewritten; the top edges stay as drawn.
  EXPECT_EQ(row(3), before_top);
}

TEST_F(game_play_screen, FacesStayWhenTheGameIsOver) {
  // Each round breaks one condition: 0 leaves cards but no moves, 1 leaves a move but no cards.
  // Either is enough to keep the faces.
  for (int moves_left : {0, 1}) {
    set_board("AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS");
    selection.movesLeft = uint16_t(moves_left);
    // Has to follow set_board, which counts the cards afresh in every round.
    if (moves_left) deal.cardsLeft = 0;
    draw_play_screen(play_view(visit));
    const std::string face = row(4);
    hide_card_faces(visit.table, colours());
    EXPECT_EQ(row(4), face) << "moves left " << moves_left;
  }
}

TEST_F(game_play_screen, ARedrawKeepsTheMarksOfASelection) {
  set_board("AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS");
  throw_away_selection(visit, false);
  draw_play_screen(play_view(visit));
  select_card(visit, 1);
  draw_play_screen(play_view(visit));
  // A selected card has a plain line where its number was, so the redraw must take the mark from
  // the selection state and not put "01" back.
  EXPECT_EQ(row(6).substr(6, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  // The literal is split because a hex escape takes in all hex digits after it: "\xC402" would be
  // read as one oversized escape.
  EXPECT_EQ(row(6).substr(13, 7),
            "\xC0\xC4\xC4\xC4"
            "02\xD9");
}

}  // namespace
