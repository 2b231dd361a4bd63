#pragma once
// The league's month from its boards' packets: every board's callers in one
// list, and the boards by their callers' points. The result depends only on
// the packets' entries, never on the order they came in.
#include <vector>

#include "league/league_packet.h"

// Callers the hub sends back; the bulletins show fewer.
constexpr size_t STANDINGS_ENTRIES = 100;

// A standings packet (sequence left 0) for league and month from the latest
// scores packet of each board.
LeaguePacket merge_standings(const std::string& league, const std::string& hub, int year, int month,
                             const std::vector<LeaguePacket>& boards);

// Callers in standings order: points, then wins, then fewer games, then the
// board's address and the name's bytes, so no two entries tie.
bool entry_before(const EntryLine& a, const EntryLine& b);
// Boards by points, then callers, then address.
bool board_before(const BoardLine& a, const BoardLine& b);
