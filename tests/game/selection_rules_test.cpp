// Picks on the play screen: what each rule accepts, completes or refuses,
// the scores, the refills and what the caller sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/card_value.h"
#include "game/screens/play_screen.h"
#include "game/session/card_picks.h"
#include "game/state/game_state.h"
#include "tests/game/play_fixture.h"

namespace {

constexpr char M1[] = "Tens, Jacks, Queens, and Kings MUST be Selected in Sets of Four!";
constexpr char M2[] = "Cards Other than Tens, Jacks, Queens, and Kings MUST Total 15 points!";
constexpr char ALREADY[] =
    "That Card has ALREADY been picked.  Remember to use <T>hrow Away to Start Over!";
constexpr char EMPTY[] = "No Card in That Position!";

// Faces with no rank four times, so only the cards in front decide.
constexpr char FACES_12[] = "10H 10D 10C JH JD JC QH QD QC KH KD KC";

// A board of 16 cards in position order, "--" for an empty one, and the picks made on it from left
// to right. The stock is dealt from its end: with "2H 2S" and picks 1 and 3, position 1 gets 2S
// and position 3 gets 2H.
struct PickCase {
  const char* name;
  std::string tableau;
  const char* stock;
  std::vector<int> picks;
  const char* tableau_after;  // nullptr: as before
  int points;                 // added to the game and to the month
  const char* message;        // on the message line afterwards, "" for none
  std::vector<int> selected;  // still selected afterwards
  const char* total_field;    // Selected Cards Total as shown
  int moves_left;
};

// Moves left is 0 where the refilled board holds neither a fifteen nor four of a rank: after seven
// and eight the small cards are 2, 3, 2 and 9, which make 14 or 16 but not 15. In the last case 3
// + 5 + 7 is removed with two cards in stock, so positions 2 and 9 are refilled and 16 stays
// empty.
const PickCase kPickCases[] = {
    {"seven and eight",
     std::string("7H 3D 8C 9S ") + FACES_12,
     "2H 2S",
     {1, 3},
     "2S 3D 2H 9S 10H 10D 10C JH JD JC QH QD QC KH KD KC",
     30,
     "",
     {},
     " 0",
     0},
    {"ace to five",
     std::string("AH 2D 3C 4S 5H 9S 9D 9H ") + "10H 10D JH JD QH QD KH KD",
     "6H 6D 6C 6S 7D",
     {1, 2, 3, 4, 5},
     "7D 6S 6C 6D 6H 9S 9D 9H 10H 10D JH JD QH QD KH KD",
     75,
     "",
     {},
     " 0",
     1},
    {"three kings stand",
     "KH KD KC 9S 9D 9H 9C 8S 8D 8H 10H 10D JH JD QH KS",
     "",
     {1, 2, 3},
     nullptr,
     0,
     "",
     {1, 2, 3},
     " 0",
     1},
    {"the fourth king completes the set",
     "KH KD KC 9S 9D 9H 9C 8S 8D 8H 10H 10D JH JD QH KS",
     "AS 2S 3S 4S",
     {1, 2, 3, 16},
     "4S 3S 2S 9S 9D 9H 9C 8S 8D 8H 10H 10D JH JD QH AS",
     30,
     "",
     {},
     " 0",
     1},
    {"jack then five",
     std::string("JS 5D 9C 9S ") + FACES_12,
     "",
     {1, 2},
     nullptr,
     0,
     M1,
     {},
     " 0",
     1},
    {"five then jack",
     std::string("JS 5D 9C 9S ") + FACES_12,
     "",
     {2, 1},
     nullptr,
     0,
     M1,
     {},
     " 0",
     1},
    {"ten then jack",
     std::string("JS 5D 9C 9S ") + FACES_12,
     "",
     {5, 1},
     nullptr,
     0,
     M1,
     {},
     " 0",
     1},
    {"two kings then a five",
     std::string("JS 5D 9C 9S ") + FACES_12,
     "",
     {14, 15, 2},
     nullptr,
     0,
     M1,
     {},
     " 0",
     1},
    {"nine then eight",
     std::string("9H 8D 5C 3S ") + FACES_12,
     "",
     {1, 2},
     nullptr,
     0,
     M2,
     {},
     " 0",
     1},
    {"the same five twice",
     std::string("5H 8D 9C 9S ") + FACES_12,
     "",
     {1, 1},
     nullptr,
     0,
     ALREADY,
     {1},
     " 5",
     1},
    {"an empty position",
     std::string("5H 8D -- 9S ") + FACES_12,
     "",
     {1, 3},
     nullptr,
     0,
     EMPTY,
     {1},
     " 5",
     1},
    {"an incomplete fifteen shows its total",
     std::string("5H 8D 9C 9S ") + FACES_12,
     "",
     {1, 2},
     nullptr,
     0,
     "",
     {1, 2},
     "13",
     1},
    {"the stock runs out in the middle of a removal",
     "9S 3H 9D 9H 8S 8D 8H 8C 5C 10H 10D JH JD QH QD 7D",
     "AS 2S",
     {2, 9, 16},
     "9S 2S 9D 9H 8S 8D 8H 8C AS 10H 10D JH JD QH QD --",
     45,
     "",
     {},
     " 0",
     0},
};

class game_selection : public PlayFixture {};

// The cards stand seven columns apart from column 7, four to a row. Position 6 is second in its
// row: column 14, offset 13 in the string.
std::string bottom_edge(const std::string& row_text, int position) {
  return row_text.substr(size_t(7 + 7 * ((position - 1) % 4) - 1), 7);
}

// Seven characters, as wide as the piece bottom_edge cuts out: a corner, three bars, two digits
// and a corner. The zero padding keeps that width for positions 1 to 9, so 5 reads "05".
std::string numbered_edge(int position) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02d", position);
  return std::string("\xC0\xC4\xC4\xC4") + digits + "\xD9";
}

TEST_F(game_selection, PicksFollowTheRules) {
  for (const PickCase& c : kPickCases) {
    SCOPED_TRACE(c.name);
    set_board(c.tableau, c.stock);
    // The fixture's state carries over from one case to the next, so a selection left standing,
    // such as the three kings, has to go before new picks are made.
    throw_away_selection(visit, false);
    // A marker that shows whether the moves were counted again. The board of "nine then eight" has
    // no move at all, yet 1 is expected there, because a dropped selection leaves the count alone;
    // a removal replaces it.
    selection.movesLeft = 1;
    game.gameScore = 100;
    playerRecord.totalPoints = 1000;
    const int cards_before = deal.cardsLeft;
    draw_play_screen(play_view(visit));
    for (int p : c.picks) {
      // Cleared before each pick, so what row 23 shows at the end comes from the last pick and not
      // from an earlier one.
      clear_message_line(colours());
      select_card(visit, p);
    }
    std::string after;
    for (int p = 1; p <= 16; ++p) after += (p > 1 ? " " : "") + card_at(p);
    std::string before;
    // Splitting and joining again gives the case's tableau the same single spaces as the string
    // built from the board, so the two can be compared as text.
    for (const auto& w : split(c.tableau)) before += (before.empty() ? "" : " ") + w;
    EXPECT_EQ(after, c.tableau_after ? c.tableau_after : before);
    EXPECT_EQ(game.gameScore, 100 + c.points);
    EXPECT_EQ(playerRecord.totalPoints, 1000u + unsigned(c.points));
    if (c.tableau_after) {
      EXPECT_LT(deal.cardsLeft, cards_before);
    }
    std::vector<int> selected;
    for (int p = 1; p <= 16; ++p) {
      if (selection.selectedFlag[p - 1]) selected.push_back(p);
    }
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(selection.movesLeft, c.moves_left);

    const std::string message = row(23);
    const std::string text(c.message);
    if (text.empty()) {
      EXPECT_EQ(message, std::string(80, ' '));
    } else {
      // Messages are centred by starting at column 40 less half their length. "No Card in That
      // Position!" has 25 characters: 40 - 12 is column 28, offset 27.
      EXPECT_EQ(message.substr(size_t(40 - int(text.size()) / 2 - 1), text.size()), text);
    }
    EXPECT_EQ(row(3).substr(68, 2), c.total_field);
    for (int p = 1; p <= 16; ++p) {
      const std::string edge = bottom_edge(row(6 + 4 * ((p - 1) / 4)), p);
      const bool is_selected = selection.selectedFlag[p - 1] != 0;
      // Emptiness is tested first, since an empty position shows blanks and neither kind of edge.
      // Otherwise a selected card has bars where an unselected one has its number.
      if (deal.tableauCard[p - 1] == NO_CARD) {
        EXPECT_EQ(edge, "       ") << "position " << p;
      } else if (is_selected) {
        EXPECT_EQ(edge, "\xC0\xC4\xC4\xC4\xC4\xC4\xD9") << "position " << p;
      } else {
        EXPECT_EQ(edge, numbered_edge(p)) << "position " << p;
      }
    }
  }
}

TEST_F(game_selection, ThrowAwayEmptiesTheSelectionAndBringsBackTheNumbers) {
  set_board(std::string("5H 3D 9C -- ") + FACES_12);
  throw_away_selection(visit, false);
  draw_play_screen(play_view(visit));
  select_card(visit, 1);
  select_card(visit, 2);
  // Makes sure that 5 + 3 is really selected and shown; without it the zeros below could pass on a
  // selection that had never been filled.
  ASSERT_EQ(row(3).substr(68, 2), " 8");
  door_goto(22, 50);
  throw_away_selection(visit, true);
  EXPECT_EQ(door_cursor_row(), 22);
  EXPECT_EQ(door_cursor_column(), 50);
  for (int p = 1; p <= 16; ++p) EXPECT_EQ(selection.selectedFlag[p - 1], 0);
  EXPECT_EQ(selection.selectedTotal, 0);
  EXPECT_EQ(row(3).substr(68, 2), " 0");
  EXPECT_EQ(bottom_edge(row(6), 1), numbered_edge(1));
  EXPECT_EQ(bottom_edge(row(6), 2), numbered_edge(2));
  // Position 4 is empty, so bringing back the numbers must not draw an edge there.
  EXPECT_EQ(bottom_edge(row(6), 4), "       ");
}

TEST_F(game_selection, APickPutsTheCursorBack) {
  set_board(std::string("5H 3D 9C 9S ") + FACES_12, "AH");
  throw_away_selection(visit, false);
  draw_play_screen(play_view(visit));
  // The walk passes through several outcomes: 5 and 3 wait at 8, the 9 makes 17 and drops the
  // selection, then two tens start a new one and wait. The cursor has to come back after each of
  // them, message or not.
  for (int p : {1, 2, 3, 5, 6}) {
    door_goto(22, 56);
    select_card(visit, p);
    EXPECT_EQ(door_cursor_row(), 22) << p;
    EXPECT_EQ(door_cursor_column(), 56) << p;
  }
}

TEST_F(game_selection, CardValuesByTheFirstCharacter) {
  set_board("AH 2D 3C 4S 5H 6D 7C 8S 9H 10D JC QS KH -- 10S KS");
  // An ace is written with A, so a leading 1 stands for a ten. Position 14 is empty and counts 0.
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50, 0, 20, 50};
  for (int p = 1; p <= 16; ++p) EXPECT_EQ(card_value(deal, p), expected[p - 1]) << p;
}

}  // namespace
