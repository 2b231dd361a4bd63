/*
 * Places entries in lists of 11 kept in descending order of points, in memory only. Both
 * placements search for the first entry the newcomer equals or beats, which relies on the list
 * being sorted already. The monthly one then takes out the caller's old entry before inserting;
 * the single-game one just inserts, so a name may stand there several times.
 */
#include "game/records/score_list_update.h"

namespace {

// The first slot whose entry has no more points than points, or 11.
int first_place_for(const StoredScoreList& list, uint32_t points) {
  for (int i = 0; i < SCORE_LIST_ENTRIES; ++i) {
    // A tie goes to the newcomer: against 900, 700, 700, a total of 700 gets slot 1.
    if (list.entries[i].totalPoints <= points) return i;
  }
  return SCORE_LIST_ENTRIES;
}

int slot_of_name(const StoredScoreList& list, const char* name) {
  for (int i = 0; i < SCORE_LIST_ENTRIES; ++i) {
    if (same_user_name(list.entries[i].userName, name)) return i;
  }
  return -1;
}

void remove_slot(StoredScoreList& list, int slot) {
  for (int i = slot; i + 1 < SCORE_LIST_ENTRIES; ++i) list.entries[i] = list.entries[i + 1];
  list.entries[SCORE_LIST_ENTRIES - 1] = empty_score_slot();
}

// Inserts at slot; the last entry drops out.
void insert_slot(StoredScoreList& list, int slot, const PlayerRecord& entry) {
  // Runs from the bottom up, so each entry is copied down before it is overwritten.
  for (int i = SCORE_LIST_ENTRIES - 1; i > slot; --i) list.entries[i] = list.entries[i - 1];
  list.entries[slot] = entry;
}

}  // namespace

StoredScoreList empty_score_list() {
  StoredScoreList list;
  for (PlayerRecord& entry : list.entries) entry = empty_score_slot();
  return list;
}

MonthlyPlacement place_in_monthly_list(StoredScoreList& list, const PlayerRecord& caller) {
  int place = first_place_for(list, caller.totalPoints);
  // Overwriting keeps the order: entries above have more points than the new total, and those
  // below had no more than the old one.
  if (place < SCORE_LIST_ENTRIES && same_user_name(list.entries[place].userName, caller.userName)) {
    list.entries[place] = caller;
    return {true, true, place};
  }
  const int old = slot_of_name(list, caller.userName);
  if (old < 0 && place == SCORE_LIST_ENTRIES) return {false, false, place};
  if (old >= 0) {
    // An old entry above the place is one whose total has fallen since.
    remove_slot(list, old);
    // The removal moved everything below old up by one: with old 2 and place 5, the entry to
    // insert above now stands at 4. A place of 11 becomes 10, the slot just freed.
    if (old < place) --place;
  }
  insert_slot(list, place, caller);
  return {true, false, place};
}

int place_in_single_game_list(StoredScoreList& list, const PlayerRecord& game_entry) {
  const int place = first_place_for(list, game_entry.totalPoints);
  if (place < SCORE_LIST_ENTRIES) insert_slot(list, place, game_entry);
  return place;
}
