#pragma once
// The night's work of a board, by its role.
//  member: export this month's callers to the hub, take the hub's
//          standings from the secure inbound, write the bulletins;
//  hub:    take its own board's month (when it has a door), take every
//          member's packet from the secure inbound, merge each month that
//          has packets, send changed standings to every member, write the
//          bulletins.
// Every step leaves what is on disk whole; a step that fails stops the
// night and the next night starts again from what was kept.
#include <string>

#include "league/league_config.h"
#include "league/league_log.h"

// Exit codes of morleague.
constexpr int LEAGUE_EXIT_DONE = 0;
constexpr int LEAGUE_EXIT_FAILED = 1;  // configuration, disk or mailer folder
constexpr int LEAGUE_EXIT_USAGE = 2;

int run_nightly_step(const LeagueConfig& config, const std::string& config_path,
                     const LeagueLog& log);
