#pragma once
// The four score files as the bulletins show them. Each is opened read-only
// at once, never waited for: a file that a game node holds in a conflicting
// mode counts as missing.
#include "bulletin/console.h"
#include "shared/data_file_names.h"
#include "shared/file_sharing.h"
#include "shared/player_record.h"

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
  // The first file whose read failed (an I/O error, not its end), or
  // nullptr: bulletins made from it would show a list cut short as the list.
  const char* unreadable = nullptr;
};

// How a score file's read went.
enum class ScoreRead { Read, Unopened, Failed };

// Entry 0 of name; the default record when the file holds no whole record.
// Unopened (and the default record) when the file cannot be opened; Failed
// when a read failed, with its errno in error.
ScoreRead read_leader(const char* name, ShareAccess access, PlayerRecord& out, int& error);

// The first whole entries of name, at most ten, in file order; bytes after
// the last whole entry are not an entry. Unopened (no entries) when the file
// cannot be opened, Failed as above.
ScoreRead read_bulletin_list(const char* name, BulletinList& out, int& error);

// Reads MORVANTE.MB4, MALLTIME.DAT, MORVANTE.SCR and GAMEHIGH.DAT from the
// current directory, in that order, telling the console of each that cannot
// be opened or read. Names come back printable.
BulletinScores read_bulletin_scores(Console& console);
