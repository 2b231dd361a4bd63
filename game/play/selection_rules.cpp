/*
 * Applies a caller's pick to the shared selection and carries out the result on screen, in the
 * scores and on the tableau. A pick is flagged first and the whole selection then counted again,
 * so the rules always see the new card. Depending on the count the selection is thrown away, paid
 * for and replaced by new cards, or kept with its running total. Callers pass positions from 1,
 * while the state arrays are indexed from 0.
 */
#include "game/play/selection_rules.h"

#include "game/play/deck.h"
#include "game/play/game_state.h"
#include "game/play/game_timer.h"
#include "game/play/move_search.h"
#include "game/play/play_screen.h"
#include "game/play/screen_pens.h"
#include "game/records/player_state.h"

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
};

// Rebuilds the tally from the flags on each call, so no running count has to be kept in step with
// the selection.
SelectionCount count_selection() {
  SelectionCount c;
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    if (!selection.selectedFlag[i]) continue;
    const int v = selection.selectedValue[i];
    c.sum += v;
    switch (v) {
      case TEN_VALUE: ++c.tens; break;
      case JACK_VALUE: ++c.jacks; break;
      case QUEEN_VALUE: ++c.queens; break;
      case KING_VALUE: ++c.kings; break;
      default: ++c.small; break;
    }
  }
  return c;
}

// A partial set of one face rank may not share the selection with another rank.
bool mixes_face_ranks(const SelectionCount& c) {
  // One king and one queen fail at the queens line, as that rank is incomplete and another is
  // present. Four of a rank with no other face get through to the set test.
  if (c.tens >= 1 && c.tens <= 3) return c.jacks + c.queens + c.kings > 0;
  if (c.jacks >= 1 && c.jacks <= 3) return c.tens + c.queens + c.kings > 0;
  if (c.queens >= 1 && c.queens <= 3) return c.tens + c.jacks + c.kings > 0;
  if (c.kings >= 1 && c.kings <= 3) return c.tens + c.jacks + c.queens > 0;
  return false;
}

bool is_set_of_four(const SelectionCount& c) {
  return (c.tens == 4 || c.jacks == 4 || c.queens == 4 || c.kings == 4) && c.small == 0;
}

// The text goes out first, then the selection is emptied with a redraw. The cursor is left to
// select_card, which puts it back afterwards.
void reject(const char* text) {
  show_message(text);
  throw_away_selection(true);
}

void award(int points) {
  game.gameScore = uint16_t(game.gameScore + points);
  playerRecord.totalPoints += uint32_t(points);
}

}  // namespace

int card_value(int position) {
  const char first = deal.tableauText[position - 1][0];
  switch (first) {
    case 'A': return 1;
    // The first character is enough to tell the ranks apart: an ace is written with A, so a
    // leading 1 can stand for ten.
    case '1': return TEN_VALUE;
    case 'J': return JACK_VALUE;
    case 'Q': return QUEEN_VALUE;
    case 'K': return KING_VALUE;
    default: return first >= '2' && first <= '9' ? first - '0' : 0;
  }
}

// The two refusals return before anything is flagged, so the earlier picks stay as they were. Past
// them, each way out puts the cursor back.
void select_card(int position) {
  const int index = position - 1;
  if (deal.tableauCard[index] == NO_CARD) {
    show_message(EMPTY_POSITION_TEXT);
    return;
  }
  if (selection.selectedFlag[index]) {
    show_message(ALREADY_PICKED_TEXT);
    return;
  }
  const SavedCursor cursor = remember_cursor();
  // Flag and value must both be set before the count below, which reads the value of flagged
  // positions. A rejected pick is cleared again together with the others.
  selection.selectedFlag[index] = 1;
  selection.selectedValue[index] = uint16_t(card_value(position));
  draw_selection_mark(position);
  const SelectionCount c = count_selection();
  int total = c.sum;
  if (mixes_face_ranks(c)) {
    reject(SETS_OF_FOUR_TEXT);
    put_cursor_back(cursor);
    return;
  }
  if (is_set_of_four(c)) {
    award(SET_POINTS);
    remove_selected_cards();
    // Removal clears flags and values but not selectedTotal, so the zero has to reach it through
    // the assignment at the end.
    total = 0;
  } else if (c.sum == FIFTEEN) {
    award(POINTS_PER_CARD * c.small);
    remove_selected_cards();
    total = 0;
  } else if (c.sum > FIFTEEN && c.small > 0) {
    // A ten with a 5 makes 25 and gets the sets-of-four text; 9 and 8 make 17 and get the fifteen
    // text.
    reject(c.faces() > 0 ? SETS_OF_FOUR_TEXT : TOTAL_15_TEXT);
    put_cursor_back(cursor);
    return;
  }
  selection.selectedTotal = int16_t(total);
  draw_panel_values();
  put_cursor_back(cursor);
}

// The state is emptied even without redraw, which suits a caller that will draw the screen itself.
void throw_away_selection(bool redraw) {
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    selection.selectedFlag[i] = 0;
    selection.selectedValue[i] = 0;
  }
  selection.selectedTotal = 0;
  if (!redraw) return;
  const SavedCursor cursor = remember_cursor();
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    if (deal.tableauCard[position - 1] != NO_CARD) draw_numbered_edge(position);
  }
  draw_panel_values();
  put_cursor_back(cursor);
}

void remove_selected_cards() {
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    const int index = position - 1;
    if (!selection.selectedFlag[index]) continue;
    selection.selectedFlag[index] = 0;
    selection.selectedValue[index] = 0;
    refill_position(index);
  }
  // Drawn once, after all positions have been refilled.
  draw_tableau();
  pause_game_timer();
  // The search has to follow the refills, as its answer must hold for the new cards. The timer is
  // paused around it, so pause and resume belong together.
  selection.movesLeft = uint16_t(any_move_left());
  resume_game_timer();
}
