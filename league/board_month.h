#pragma once
// This board's month as the door keeps it: every caller of the user data
// file, read under the door's own sharing rules.
#include <string>

#include "league/league_packet.h"

struct BoardMonth {
  bool found = false;       // the door's user data file was there and read
  int year = 0, month = 0;  // the month the file belongs to (its last write)
  std::vector<EntryLine> entries;
};

// Reads MORVANTE.DAT in folder; entries carry address. A name found twice
// (a race between two new callers) counts once, its first record.
// error is set when the file is there but cannot be read.
BoardMonth read_board_month(const std::string& folder, const std::string& address,
                            std::string& error);
