#pragma once
// The two list updates as pure functions on the list in memory, so the rules
// can be seen apart from the file handling around them.
#include "shared/data_file_names.h"
#include "shared/player_record.h"

// The 11 entries of MORVANTE.SCR or GAMEHIGH.DAT.
struct StoredScoreList {
  PlayerRecord entries[SCORE_LIST_ENTRIES];
};

// Every slot an empty score slot.
StoredScoreList empty_score_list();

// How the monthly top list changes for one save.
struct MonthlyPlacement {
  bool changed;   // false: the list stays as it is
  bool in_place;  // only the caller's own entry at slot is overwritten
  int slot;       // the caller's new slot (when changed)
};

// Places the caller by totalPoints, descending, at the first entry with as
// many points or fewer. The caller's entry there is overwritten in place;
// otherwise the caller's old entry, wherever it stands, is taken out, so the
// list holds each caller at most once, and the list is cut to 11 entries.
MonthlyPlacement place_in_monthly_list(StoredScoreList& list, const PlayerRecord& caller);

// Enters one game (totalPoints = the game's points) above the first entry
// with as many points or fewer; the last entry drops out. Returns the slot,
// or SCORE_LIST_ENTRIES when every entry scored more.
int place_in_single_game_list(StoredScoreList& list, const PlayerRecord& game_entry);
