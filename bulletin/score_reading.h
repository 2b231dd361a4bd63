#pragma once
// The four score files as the bulletins show them. Each is opened read-only
// at once, never waited for: a file that a game node holds in a conflicting
// mode counts as missing.
#include "bulletin/console.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"
#include "shared/score_files.h"

// The first whole entries of a top-ten file, at most ten, as a bulletin shows them.
struct BulletinList {
  PlayerRecord entries[SCORE_LIST_SHOWN];
  int count;
};

struct BulletinScores {
  PlayerRecord last_month;
  PlayerRecord all_time;
  BulletinList monthly;
  BulletinList single_game;
};

// Entry 0 of name; the default record when the file holds no whole record.
// False (and the default record) when the file cannot be opened.
bool read_leader(const char* name, ShareAccess access, PlayerRecord& out);

// The first whole entries of name, at most ten, in file order; bytes after
// the last whole entry are not an entry. False (no entries) when the file
// cannot be opened.
bool read_bulletin_list(const char* name, BulletinList& out);

// Reads MORVANTE.MB4, MALLTIME.DAT, MORVANTE.SCR and GAMEHIGH.DAT from the
// current directory, in that order, telling the console of each that cannot
// be opened. Names come back printable.
BulletinScores read_bulletin_scores(Console& console);
