/*
 * Looks for a move without trying out groups: four of one face rank settle it at once, otherwise a
 * subset sum kept in bit masks tells whether small cards can reach the target.
 */
#include "game/play/move_search.h"

#include <cstdint>

#include "game/play/card_value.h"
#include "game/state/game_state.h"

namespace {

constexpr int TARGET = 15;
constexpr int MIN_GROUP = 2;
constexpr int MAX_GROUP = 7;
// Keeps bits 0 to 15; a sum past the target can be dropped, as further cards only raise it.
constexpr uint32_t SUM_MASK = (1u << (TARGET + 1)) - 1;

// Face-card selection values 20, 30, 40, 50 mapped to 0..3; -1 for small cards.
int face_rank(int value) { return value >= 20 ? value / 10 - 2 : -1; }

}  // namespace

int any_move_left_in(const int* small_values, int count, const int face_counts[4]) {
  for (int rank = 0; rank < 4; ++rank) {
    if (face_counts[rank] == 4) return 1;
  }
  // reachable[k] has bit s set when some k different cards total s.
  uint32_t reachable[MAX_GROUP + 1] = {1u};
  for (int i = 0; i < count; ++i) {
    const int v = small_values[i];
    // k runs downward so that reachable[k] does not yet include this card; upward, a single 5
    // would count as 5 + 5 + 5 = 15.
    for (int k = MAX_GROUP - 1; k >= 0; --k) reachable[k + 1] |= (reachable[k] << v) & SUM_MASK;
  }
  for (int k = MIN_GROUP; k <= MAX_GROUP; ++k) {
    if (reachable[k] & (1u << TARGET)) return 1;
  }
  return 0;
}

int any_move_left(const DealState& board) {
  int small[TABLEAU_SIZE];
  int count = 0;
  int faces[4] = {0, 0, 0, 0};
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    if (board.tableauCard[position - 1] == NO_CARD) continue;
    const int value = card_value(board, position);
    const int rank = face_rank(value);
    if (rank >= 0) {
      ++faces[rank];
    } else if (value > 0) {
      small[count++] = value;
    }
  }
  return any_move_left_in(small, count, faces);
}
