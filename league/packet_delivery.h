#pragma once
// Handing a packet to the mailer for one board. Into a file box it is
// written durably under its own name; into a BSO outbound it is kept in the
// state folder and listed in the board's flow file with "^" (the mailer
// removes it once sent). Older packets of the same month for that board that
// the mailer has not sent yet are withdrawn, so a board that is off-line for
// a week gets one packet per month when it comes back.
#include <string>

#include "league/league_config.h"
#include "league/league_state.h"

// name is "<stem>-<sequence>.mlp"; stem identifies the month's packets.
bool deliver_packet(const Destination& to, const std::string& own_address, const LeagueState& state,
                    const std::string& stem, uint64_t sequence, const std::string& bytes,
                    std::string& error);

// The flow file of address in a BSO outbound whose own zone is home_zone.
std::string bso_flow_file(const std::string& outbound, const std::string& address, int home_zone);
