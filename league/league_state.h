#pragma once
// The state folder of a board: the packets it has taken, one per sender and
// month (the one with the highest sequence), the standings of each month,
// its own sequence counter and the packets it refused.
//
//   STATEDIR/SEQUENCE            the last sequence number this board used
//   STATEDIR/YYYY-MM/<addr>.mlp  a board's latest scores packet (at the hub)
//   STATEDIR/YYYY-MM/standings.mlp  the month's standings
//   STATEDIR/refused/            refused packets, kept for the sysop to look at
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_packet.h"

struct LeagueState {
  std::string folder;

  std::string month_folder(int year, int month) const;
  std::string board_packet(int year, int month, const std::string& address) const;
  std::string standings(int year, int month) const;
  std::string refused_folder() const;
  // The next sequence number, made durable before it is used, so a number is
  // never given to two different packets. 0 when it cannot be stored.
  uint64_t next_sequence() const;
};

// A stored packet, signature checked again: false when missing or spoiled.
bool read_stored_packet(const std::string& path, const LeagueKey& key, LeaguePacket& out,
                        std::string* bytes = nullptr);
// The signed bytes of a packet.
std::string signed_packet(const LeaguePacket& packet, const LeagueKey& key);

// Today's year and month by the local clock, and the month before it.
void this_month(int& year, int& month);
void month_before(int year, int month, int& out_year, int& out_month);
