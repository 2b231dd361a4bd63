#pragma once
// What the score list screens read: each file opened, read into memory and
// closed before anything is drawn, so no other node's update waits on a
// caller reading a screen.
#include "shared/data_file_names.h"
#include "shared/player_record.h"

// The entries a list screen shows, in file order.
struct ShownList {
  PlayerRecord entries[SCORE_LIST_SHOWN];
  int count;  // 0: "NO High Scores Yet!"
};

// Entry 0 of MORVANTE.MB4, creating the file with one empty score slot when
// it is missing or empty; the default record when it cannot be read.
PlayerRecord read_last_month_best();
// Entry 0 of MALLTIME.DAT; the default record when it cannot be read.
PlayerRecord read_all_time_best();
// The first ten whole entries of MORVANTE.SCR or GAMEHIGH.DAT.
ShownList read_shown_list(const char* name, const char* open_error);
