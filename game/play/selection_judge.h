#pragma once
// The rule for one more pick: what adding a position to the selection comes to.
#include <cstdint>

#include "game/state/game_state.h"

enum class Verdict : uint8_t {
  PickRefused,       // the pick is not taken; the selection stays (text says why)
  SelectionDropped,  // the pick breaks a rule; the whole selection is thrown away (text)
  Removed,           // the selection with the pick is a group: its cards go (points)
  Pending,           // the selection with the pick waits for more cards (total)
};

struct SelectionOutcome {
  Verdict verdict;
  const char* text;  // Refused, Rejected
  int points;        // Removed
  int total;         // Pending: the selection's value so far
};

// Judges adding tableau position 1..16 to the selection; changes nothing.
SelectionOutcome judge_selection(const DealState& board, const SelectionState& picked,
                                 int position);
