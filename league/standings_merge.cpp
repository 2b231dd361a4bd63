/*
 * Joins the boards' score packets into one standings packet, with entry_before and board_before as
 * the sort orders.
 */
#include "league/standings_merge.h"

#include <algorithm>
#include <tuple>

bool entry_before(const EntryLine& a, const EntryLine& b) {
  // Swapping a and b in a field sorts it downwards: 50 points against 40 compares 40 < 50, so a
  // goes first. Games, address and name are not swapped and sort upwards.
  return std::make_tuple(b.points, b.wins, a.games, std::cref(a.address), std::cref(a.name)) <
         std::make_tuple(a.points, a.wins, b.games, std::cref(b.address), std::cref(b.name));
}

bool board_before(const BoardLine& a, const BoardLine& b) {
  return std::make_tuple(b.points, b.callers, std::cref(a.address)) <
         std::make_tuple(a.points, a.callers, std::cref(b.address));
}

LeaguePacket merge_standings(const std::string& league, const std::string& hub, int year, int month,
                             const std::vector<LeaguePacket>& boards) {
  LeaguePacket out;
  out.kind = PacketKind::Standings;
  out.league = league;
  out.from = hub;
  out.year = year;
  out.month = month;
  for (const LeaguePacket& p : boards) {
    BoardLine board;
    board.address = p.from;
    board.name = p.boards.empty() ? p.from : p.boards[0].name;
    board.callers = uint32_t(p.entries.size());
    // Totals are summed before the list is cut, so callers below the cut still count for their
    // board.
    for (const EntryLine& e : p.entries) {
      board.points += e.points;
      out.entries.push_back(e);
    }
    out.boards.push_back(std::move(board));
  }
  std::sort(out.boards.begin(), out.boards.end(), board_before);
  // With 250 callers only the first 100 are put in order and kept; with 30, all 30.
  const size_t kept = std::min(out.entries.size(), STANDINGS_ENTRIES);
  std::partial_sort(out.entries.begin(), out.entries.begin() + long(kept), out.entries.end(),
                    entry_before);
  out.entries.resize(kept);
  return out;
}
