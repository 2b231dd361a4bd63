/*
 * Judges a pick by tallying the cards already selected plus the new one, then testing the tally
 * against the rules in a fixed order. It only reads its arguments: the caller of judge_selection
 * has to carry out the verdict, and for a pending pick record both flag and value, since later
 * tallies are built from them.
 */
#include "game/play/selection_judge.h"

#include "game/play/card_value.h"

namespace {

constexpr const char* EMPTY_POSITION_TEXT = "No Card in That Position!";
constexpr const char* ALREADY_PICKED_TEXT =
    "That Card has ALREADY been picked.  Remember to use <T>hrow Away to Start Over!";
constexpr const char* SETS_OF_FOUR_TEXT =
    "Tens, Jacks, Queens, and Kings MUST be Selected in Sets of Four!";
constexpr const char* TOTAL_15_TEXT =
    "Cards Other than Tens, Jacks, Queens, and Kings MUST Total 15 points!";

constexpr int TEN_VALUE = 20;
constexpr int JACK_VALUE = 30;
constexpr int QUEEN_VALUE = 40;
constexpr int KING_VALUE = 50;
constexpr int SET_POINTS = 30;
constexpr int POINTS_PER_CARD = 15;
constexpr int FIFTEEN = 15;

struct SelectionCount {
  int tens = 0, jacks = 0, queens = 0, kings = 0, small = 0;
  int sum = 0;
  int faces() const { return tens + jacks + queens + kings; }
  void add(int v) {
    sum += v;
    switch (v) {
      case TEN_VALUE:
        ++tens;
        break;
      case JACK_VALUE:
        ++jacks;
        break;
      case QUEEN_VALUE:
        ++queens;
        break;
      case KING_VALUE:
        ++kings;
        break;
      default:
        ++small;
        break;
    }
  }
};

// A partial set of one face rank may not share the selection with another rank.
bool mixes_face_ranks(const SelectionCount& c) {
  // A rank with no cards or all four falls through to the next test, so four tens and a jack are
  // caught at the jacks.
  if (c.tens >= 1 && c.tens <= 3) return c.jacks + c.queens + c.kings > 0;
  if (c.jacks >= 1 && c.jacks <= 3) return c.tens + c.queens + c.kings > 0;
  if (c.queens >= 1 && c.queens <= 3) return c.tens + c.jacks + c.kings > 0;
  if (c.kings >= 1 && c.kings <= 3) return c.tens + c.jacks + c.queens > 0;
  return false;
}

bool is_set_of_four(const SelectionCount& c) {
  return (c.tens == 4 || c.jacks == 4 || c.queens == 4 || c.kings == 4) && c.small == 0;
}

SelectionOutcome outcome(Verdict verdict, const char* text, int points, int total) {
  return SelectionOutcome{verdict, text, points, total};
}

}  // namespace

SelectionOutcome judge_selection(const DealState& board, const SelectionState& picked,
                                 int position) {
  const int index = position - 1;
  if (board.tableauCard[index] == NO_CARD)
    return outcome(Verdict::PickRefused, EMPTY_POSITION_TEXT, 0, 0);
  if (picked.selectedFlag[index]) return outcome(Verdict::PickRefused, ALREADY_PICKED_TEXT, 0, 0);
  SelectionCount c;
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    // Earlier picks count with the value stored when they were picked; only the new card is read
    // from the board.
    if (picked.selectedFlag[i]) c.add(picked.selectedValue[i]);
  }
  c.add(card_text_value(board.tableauText[index]));
  if (mixes_face_ranks(c)) return outcome(Verdict::SelectionDropped, SETS_OF_FOUR_TEXT, 0, 0);
  if (is_set_of_four(c)) return outcome(Verdict::Removed, nullptr, SET_POINTS, 0);
  // A face card alone is worth 20 or more, so a sum of 15 holds small cards only: 7 and 8 score
  // 30, while 4, 5 and 6 score 45.
  if (c.sum == FIFTEEN) return outcome(Verdict::Removed, nullptr, POINTS_PER_CARD * c.small, 0);
  // One face card with any small card is already past 15, so that mix ends here: a ten and a 3
  // make 23 and get the sets-of-four text.
  if (c.sum > FIFTEEN && c.small > 0) {
    return outcome(Verdict::SelectionDropped, c.faces() > 0 ? SETS_OF_FOUR_TEXT : TOTAL_15_TEXT, 0,
                   0);
  }
  // What remains is one to three faces of a single rank, or small cards below 15; two queens wait
  // with a total of 80.
  return outcome(Verdict::Pending, nullptr, 0, c.sum);
}
