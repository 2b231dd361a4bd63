// The rule for one more pick, judged on a board and a selection of its own:
// what it comes to, and that judging leaves both as they were.
#include "game/play/selection_judge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/play/card_value.h"

namespace {

// A board whose positions 1.. hold the given texts ("" for an empty position).
DealState board_of(const std::vector<std::string>& texts) {
  // Zeroed first because the copy below leaves out the terminating NUL: the byte after "7\x03" has
  // to be zero already for the text to end there.
  DealState board{};
  for (int i = 0; i < TABLEAU_SIZE; ++i) board.tableauCard[i] = NO_CARD;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    std::memcpy(board.tableauText[i], texts[i].c_str(), texts[i].size());
    // The index becomes the id whatever the text says, so ids run 0, 1, 2 in board order and tell
    // nothing about rank. An empty text is skipped above and keeps NO_CARD.
    board.tableauCard[i] = cardId(i);
  }
  return board;
}

// Builds the selection as if the 1-based positions had been picked earlier, without running the
// judge. Flags and values are filled and the other fields stay zero, so a total such as 2 + 4 = 6
// has to come from the values or the board.
SelectionState picked_of(const DealState& board, const std::vector<int>& positions) {
  SelectionState picked{};
  for (int p : positions) {
    picked.selectedFlag[p - 1] = 1;
    picked.selectedValue[p - 1] = uint16_t(card_text_value(board.tableauText[p - 1]));
  }
  return picked;
}

constexpr const char* SETS = "Tens, Jacks, Queens, and Kings MUST be Selected in Sets of Four!";
constexpr const char* FIFTEEN =
    "Cards Other than Tens, Jacks, Queens, and Kings MUST Total 15 points!";

// One pick and its expected outcome. The numbers in picked and position count from 1, while the
// arrays behind them count from 0. A null text means the outcome's text is not looked at.
struct JudgeCase {
  const char* what;
  std::vector<std::string> board;
  std::vector<int> picked;
  int position;
  Verdict verdict;
  const char* text;
  int points;
  int total;
};

// Small cards score 15 points a card: 7 + 8 gives 30, A + 9 + 5 gives 45. A set of four scores 30
// whatever its rank. Total is what a waiting selection has reached, such as three queens at 3 * 40
// = 120, and it is 0 once the cards are removed, refused or dropped.
const JudgeCase kCases[] = {
    {"an empty position",
     {"7\x03", ""},
     {},
     2,
     Verdict::PickRefused,
     "No Card in That Position!",
     0,
     0},
    {"a card picked before",
     {"7\x03", "5\x04"},
     {1},
     1,
     Verdict::PickRefused,
     "That Card has ALREADY been picked.  Remember to use <T>hrow Away to Start Over!",
     0,
     0},
    {"two cards make 15", {"7\x03", "8\x04"}, {1}, 2, Verdict::Removed, nullptr, 30, 0},
    {"three cards make 15",
     {"A\x03", "9\x05", "5\x06"},
     {1, 2},
     3,
     Verdict::Removed,
     nullptr,
     45,
     0},
    {"one small card waits", {"5\x03"}, {}, 1, Verdict::Pending, nullptr, 0, 5},
    {"small cards under 15 wait", {"2\x03", "4\x05"}, {1}, 2, Verdict::Pending, nullptr, 0, 6},
    {"small cards over 15", {"9\x03", "8\x05"}, {1}, 2, Verdict::SelectionDropped, FIFTEEN, 0, 0},
    {"a king among small cards", {"9\x03", "K\x05"}, {1}, 2, Verdict::SelectionDropped, SETS, 0, 0},
    {"a ten with a jack", {"10\x03", "J\x05"}, {1}, 2, Verdict::SelectionDropped, SETS, 0, 0},
    {"three queens wait",
     {"Q\x03", "Q\x04", "Q\x05"},
     {1, 2},
     3,
     Verdict::Pending,
     nullptr,
     0,
     120},
    {"the fourth king",
     {"K\x03", "K\x04", "K\x05", "K\x06"},
     {1, 2, 3},
     4,
     Verdict::Removed,
     nullptr,
     30,
     0},
    {"four tens",
     {"10\x03", "10\x04", "10\x05", "10\x06"},
     {1, 2, 3},
     4,
     Verdict::Removed,
     nullptr,
     30,
     0},
};

TEST(game_selection_judge, EachPickComesToItsOutcome) {
  for (const JudgeCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const DealState board = board_of(c.board);
    const SelectionState picked = picked_of(board, c.picked);
    const SelectionOutcome outcome = judge_selection(board, picked, c.position);
    EXPECT_EQ(outcome.verdict, c.verdict);
    if (c.text) {
      ASSERT_NE(outcome.text, nullptr);
      EXPECT_STREQ(outcome.text, c.text);
    }
    EXPECT_EQ(outcome.points, c.points);
    EXPECT_EQ(outcome.total, c.total);
  }
}

TEST(game_selection_judge, JudgingChangesNeitherTheBoardNorTheSelection) {
  for (const JudgeCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const DealState board = board_of(c.board);
    const SelectionState picked = picked_of(board, c.picked);
    DealState board_after = board;
    SelectionState picked_after = picked;
    judge_selection(board_after, picked_after, c.position);
    // Comparing whole objects instead of chosen fields also catches a changed text or value that
    // no outcome would show.
    EXPECT_EQ(std::memcmp(&board_after, &board, sizeof board), 0);
    EXPECT_EQ(std::memcmp(&picked_after, &picked, sizeof picked), 0);
  }
}

TEST(game_selection_judge, CardTextsHaveTheirSelectionValues) {
  // A ten counts 20, not 10, and the faces go up from there, so one such card is already past 15
  // and cannot be part of a fifteen. An empty text counts 0.
  const struct {
    const char* text;
    int value;
  } values[] = {{"A\x03", 1},  {"2\x04", 2},  {"9\x05", 9},  {"10\x06", 20},
                {"J\x03", 30}, {"Q\x04", 40}, {"K\x05", 50}, {"", 0}};
  for (const auto& v : values) {
    CardText text{};
    std::memcpy(text, v.text, std::strlen(v.text));
    EXPECT_EQ(card_text_value(text), v.value) << v.text;
  }
}

}  // namespace
