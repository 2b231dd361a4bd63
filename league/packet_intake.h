#pragma once
// Taking packets from the mailer's secure inbound. A packet is checked whole
// before anything changes: its form, its signature under the league key, its
// league, sender, kind and month, and its sequence against the one already
// taken from that sender for that month. A good packet is stored durably in
// the state folder before it leaves the inbound; a refused one is moved to
// the refused folder with a log line; a duplicate is dropped.
#include <string>

#include "league/league_config.h"
#include "league/league_log.h"
#include "league/league_state.h"

enum class Intake { Taken, Duplicate, Refused, Failed };

struct IntakeResult {
  Intake outcome;
  std::string text;         // the log line's words after the file name
  int year = 0, month = 0;  // the month a taken packet changed
};

// Judges packet bytes for this board (the hub takes members' scores, a
// member the hub's standings) without changing anything. stored_path is
// where a taken packet goes.
IntakeResult judge_packet(const LeagueConfig& config, const LeagueState& state,
                          const std::string& bytes, std::string& stored_path);

// Every *.mlp file of the secure inbound, in name order. Returns false when
// a failure (the disk, say) stopped it; whatever was taken is on disk.
bool take_inbound(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log);

// Names, in the log, each packet lying in the non-secure inbound: it came in
// a session without the board's password, so it is never read.
void name_unsecure_packets(const LeagueConfig& config, const LeagueLog& log);
