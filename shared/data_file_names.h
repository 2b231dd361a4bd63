#pragma once
// The names of the game's data files, shared by the door and the bulletin creator.
constexpr const char* USER_DATA_FILE = "MORVANTE.DAT";
constexpr const char* ALL_TIME_FILE = "MALLTIME.DAT";
constexpr const char* MONTHLY_TOP_FILE = "MORVANTE.SCR";
constexpr const char* LAST_MONTH_FILE = "MORVANTE.MB4";
constexpr const char* SINGLE_GAME_FILE = "GAMEHIGH.DAT";
// A second name of MORVANTE.DAT while a month rollover moves this month's
// list on: it tells a rollover started again after a crash that the list has
// been moved already. Gone again when the rollover ends.
constexpr const char* ROLLOVER_MARK_FILE = "MORVANTE.ROL";
// Holds no data: a caller's visit keeps a lock on one byte of it.
constexpr const char* CALLER_LOCK_FILE = "MORVANTE.LCK";
// Holds no data: the door on node n keeps a lock on byte n of it (the kit's node lock).
constexpr const char* NODE_LOCK_FILE = "MORVANTE.NOD";
constexpr int SCORE_LIST_ENTRIES = 11;  // entries kept in MORVANTE.SCR and GAMEHIGH.DAT
constexpr int SCORE_LIST_SHOWN = 10;    // entries the readers show
