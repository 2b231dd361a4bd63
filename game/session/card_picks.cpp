/*
 * Applies a picked position to the selection, the scores and the table. select_card has the pick
 * judged first, then marks it and either drops the selection, removes its cards or keeps the new
 * total. Removal refills the table and searches for a move, and the game loop reads that result on
 * its next pass to see whether the game is over.
 */
#include "game/session/card_picks.h"

#include "game/play/card_value.h"
#include "game/play/deck.h"
#include "game/play/move_search.h"
#include "game/play/selection_judge.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_screen.h"
#include "game/screens/screen_pens.h"
#include "game/session/timer_pause.h"
#include "game/session/visit.h"

namespace {

void award(Visit& visit, int points) {
  GameState& game = visit.table.game;
  // The game score is 16 bits wide and wraps past 65535, while the record's total has 32 bits.
  game.gameScore = uint16_t(game.gameScore + points);
  visit.caller.playerRecord.totalPoints += uint32_t(points);
}

}  // namespace

void select_card(Visit& visit, int position) {
  const DealState& deal = visit.table.deal;
  SelectionState& selection = visit.table.selection;
  const ScreenColours colours = visit_colours(visit);
  const SelectionOutcome outcome = judge_selection(deal, selection, position);
  // A refused pick returns before anything is stored, so the selection stays as it was.
  if (outcome.verdict == Verdict::PickRefused) {
    show_message(colours, outcome.text);
    return;
  }
  const int index = position - 1;
  const SavedCursor cursor = remember_cursor();
  selection.selectedFlag[index] = 1;
  selection.selectedValue[index] = uint16_t(card_value(deal, position));
  // The mark is drawn before the verdict is acted on, so the caller sees the last pick even when
  // the selection is then dropped and its marks redrawn.
  draw_selection_mark(colours, position);
  switch (outcome.verdict) {
    case Verdict::SelectionDropped:
      show_message(colours, outcome.text);
      throw_away_selection(visit, true);
      put_cursor_back(cursor);
      return;
    case Verdict::Removed:
      award(visit, outcome.points);
      remove_selected_cards(visit);
      // remove_selected_cards clears flags and values but not the total.
      selection.selectedTotal = 0;
      break;
    default:
      selection.selectedTotal = int16_t(outcome.total);
      break;
  }
  draw_panel_values(play_view(visit));
  put_cursor_back(cursor);
}

void throw_away_selection(Visit& visit, bool redraw) {
  SelectionState& selection = visit.table.selection;
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    selection.selectedFlag[i] = 0;
    selection.selectedValue[i] = 0;
  }
  selection.selectedTotal = 0;
  if (!redraw) return;
  const SavedCursor cursor = remember_cursor();
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    // Empty positions have no card edge to restore.
    if (visit.table.deal.tableauCard[position - 1] != NO_CARD)
      draw_numbered_edge(visit_colours(visit), position);
  }
  draw_panel_values(play_view(visit));
  put_cursor_back(cursor);
}

void remove_selected_cards(Visit& visit) {
  DealState& deal = visit.table.deal;
  SelectionState& selection = visit.table.selection;
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    const int index = position - 1;
    if (!selection.selectedFlag[index]) continue;
    selection.selectedFlag[index] = 0;
    selection.selectedValue[index] = 0;
    refill_position(deal, index);
  }
  draw_tableau(play_view(visit));
  // The timer stands still during the search, so its duration is not taken from the caller's
  // playing time.
  pause_game_timer(visit.table.game);
  selection.movesLeft = uint16_t(any_move_left(deal));
  resume_game_timer(visit.table.game);
}
