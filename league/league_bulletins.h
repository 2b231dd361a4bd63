#pragma once
// The league's bulletins in plain text, ANSI and RIPscrip: this month's top
// callers with each caller's board, the best boards, and last month's final
// standings. Names reach the BBS as text only, as in morboard's bulletins.
#include <cstdio>
#include <string>

#include "league/league_config.h"
#include "league/league_packet.h"

constexpr size_t BULLETIN_CALLERS = 20;
constexpr size_t BULLETIN_BOARDS = 10;
constexpr size_t BULLETIN_LAST_MONTH = 10;

struct LeagueBulletinData {
  std::string league;
  int year = 0, month = 0;  // this month
  bool have_this = false, have_last = false;
  LeaguePacket this_month;  // standings
  LeaguePacket last_month;
};

void write_league_plain(FILE* out, const LeagueBulletinData& data);
void write_league_ansi(FILE* out, const LeagueBulletinData& data);
void write_league_rip(FILE* out, const LeagueBulletinData& data);

// The first configured output that would write over a file it must not
// (a game file in the door's folder, the configuration or the log, a file in
// the inbound, a file box or the state folder, an earlier output): what it
// would overwrite, or empty.
std::string check_league_outputs(const LeagueConfig& config, const std::string& config_path);

// Writes every configured bulletin; all are replaced or none. Empty, or the
// error.
std::string write_league_bulletins(const LeagueConfig& config, const LeagueBulletinData& data);
