#include "game/session/card_picks.h"

#include "game/play/card_value.h"
#include "game/play/deck.h"
#include "game/play/move_search.h"
#include "game/play/selection_judge.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/screens/screen_pens.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

namespace {

void award(int points) {
  game.gameScore = uint16_t(game.gameScore + points);
  playerRecord.totalPoints += uint32_t(points);
}

}  // namespace

void select_card(int position) {
  const SelectionOutcome outcome = judge_selection(deal, selection, position);
  if (outcome.verdict == Verdict::PickRefused) {
    show_message(outcome.text);
    return;
  }
  const int index = position - 1;
  const SavedCursor cursor = remember_cursor();
  selection.selectedFlag[index] = 1;
  selection.selectedValue[index] = uint16_t(card_value(deal, position));
  draw_selection_mark(position);
  switch (outcome.verdict) {
    case Verdict::SelectionDropped:
      show_message(outcome.text);
      throw_away_selection(true);
      put_cursor_back(cursor);
      return;
    case Verdict::Removed:
      award(outcome.points);
      remove_selected_cards();
      selection.selectedTotal = 0;
      break;
    default:
      selection.selectedTotal = int16_t(outcome.total);
      break;
  }
  draw_panel_values();
  put_cursor_back(cursor);
}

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
    refill_position(deal, index);
  }
  draw_tableau();
  pause_game_timer();
  selection.movesLeft = uint16_t(any_move_left(deal));
  resume_game_timer();
}
