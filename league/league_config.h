#pragma once
// MORLEAGUE.CFG: one keyword a line, keywords in any case, ";" starts a
// comment. The board is the hub when its ADDRESS is the HUB address.
#include <string>
#include <vector>

#include "league/packet_signature.h"

// Where packets for one board go: a mailer's file box (a folder whose files
// are sent to that board and then removed) or a BSO outbound (the file is
// kept in the state folder and listed in the board's flow file).
struct Destination {
  std::string address;
  bool bso = false;
  std::string folder;
};

struct LeagueConfig {
  std::string league;
  std::string address;
  std::string board;
  std::string hub;
  LeagueKey key{};
  std::string door_folder = ".";  // "NONE": a hub without a door of its own
  std::string state_folder;
  std::string inbound;
  std::string unsecure_inbound;      // never read; its packets are only named in the log
  Destination to_hub;                // a member's way to the hub
  std::vector<Destination> members;  // the hub's members
  std::string plain_bulletin = "NONE";
  std::string ansi_bulletin = "NONE";
  std::string rip_bulletin = "NONE";
  std::string log_file;

  bool is_hub() const { return address == hub; }
  bool has_door() const { return door_folder != "NONE"; }
};

// Empty error when the file is read and complete; otherwise what is wrong
// with it ("MORLEAGUE.CFG line 4: ...").
std::string read_league_config(const std::string& path, LeagueConfig& out);
