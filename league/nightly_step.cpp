/*
 * Runs one night's work in a fixed order: prepare the state folder, check the output files,
 * exchange packets, then write the bulletins. A member sends its own scores and then takes its
 * inbound packets; the hub stores its own scores, takes inbound packets and merges last month and
 * this month. The steps share no data in memory beyond the configuration, the log and the state
 * folder: each finds the work of the one before it as signed packets on disk. A step that fails
 * logs why and ends the run.
 */
#include "league/nightly_step.h"

#include <cerrno>
#include <cstring>

#include "league/board_month.h"
#include "league/durable_file.h"
#include "league/league_bulletins.h"
#include "league/league_state.h"
#include "league/packet_delivery.h"
#include "league/packet_intake.h"
#include "league/standings_merge.h"

namespace {

struct Month {
  int year, month;
};

// For address 21:1/101 and March 2025 this gives "scores-21-1-101-2025-03". The sequence is not
// part of the stem; deliver_packet gets it separately.
std::string scores_stem(const LeagueConfig& config, const Month& m) {
  return "scores-" + address_file_piece(config.address) + "-" + month_text(m.year, m.month);
}

std::string standings_stem(const Month& m) { return "standings-" + month_text(m.year, m.month); }

// This board's own scores packet, or false with a log line.
bool make_own_packet(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log,
                     Month& month, LeaguePacket& packet) {
  // An error means the door's data could not be read; a board that is merely not found is no error
  // and goes on to an empty packet.
  std::string error;
  const BoardMonth board = read_board_month(config.door_folder, config.address, error);
  if (!error.empty()) {
    log.line("cannot read the door's month: " + error);
    return false;
  }
  Month now{}, last{};
  this_month(now.year, now.month);
  month_before(now.year, now.month, last.year, last.month);
  // This month is the default. If the door has no data, or data from neither this month nor the
  // last, the packet still goes out for this month with no entries.
  month = now;
  packet = LeaguePacket{};
  // On 1 April with the door's file still at March, the packet is made for March, so the month's
  // last scores reach the hub.
  if (board.found && board.year == last.year && board.month == last.month) {
    // No caller this month yet: the file still holds last month's final scores.
    month = last;
    packet.entries = board.entries;
  } else if (board.found && board.year == now.year && board.month == now.month) {
    packet.entries = board.entries;
  }
  packet.kind = PacketKind::Scores;
  packet.league = config.league;
  packet.from = config.address;
  packet.year = month.year;
  packet.month = month.month;
  BoardLine self;
  self.address = config.address;
  self.name = config.board;
  // Must equal the number of entries, or parse_packet_body refuses the scores packet.
  self.callers = uint32_t(packet.entries.size());
  // The sum is 64 bits wide, while each caller's points have 32.
  for (const EntryLine& e : packet.entries) self.points += e.points;
  packet.boards.push_back(self);
  // Taken last, so a door that cannot be read uses up no number.
  packet.sequence = state.next_sequence();
  if (packet.sequence == 0) {
    log.line("cannot keep the sequence number in " + state.folder + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// The sequence number is already stored when delivery starts, so a failed delivery leaves a gap in
// the numbers and the next run sends a higher one.
bool export_to_hub(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log) {
  Month month{};
  LeaguePacket packet;
  if (!make_own_packet(config, state, log, month, packet)) return false;
  std::string error;
  if (!deliver_packet(config.to_hub, config.address, state, scores_stem(config, month),
                      packet.sequence, signed_packet(packet, config.key), error)) {
    log.line("cannot hand the packet to the mailer: " + error);
    return false;
  }
  log.line("sent " + month_text(month.year, month.month) + " sequence " +
           std::to_string(packet.sequence) + " to " + config.hub + ", " +
           std::to_string(packet.entries.size()) + " callers");
  return true;
}

// The hub's own board goes straight into its state, as a member's packet would.
bool take_own_board(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log) {
  Month month{};
  LeaguePacket packet;
  if (!make_own_packet(config, state, log, month, packet)) return false;
  // The same path and signed form that merge_month reads, so the hub's own board needs no special
  // case in the merge.
  const std::string path = state.board_packet(month.year, month.month, config.address);
  if (!make_folder(state.month_folder(month.year, month.month)) ||
      !write_file_durably(path, signed_packet(packet, config.key))) {
    log.line("cannot store this board's month in " + state.folder + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// Takes a by value in order to change its sequence. Without that, two merges of the same scores
// would always differ and be sent again every night.
bool same_standings(LeaguePacket a, const LeaguePacket& b) {
  a.sequence = b.sequence;
  return packet_body(a) == packet_body(b);
}

// Merges one month from the board packets kept; sends and keeps the
// standings when they changed.
bool merge_month(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log,
                 const Month& m) {
  const std::string folder = state.month_folder(m.year, m.month);
  std::vector<LeaguePacket> boards;
  for (const std::string& name : files_in(folder)) {
    // The month's standings lie in the same folder as the packets they are made from and must not
    // be merged into themselves.
    if (name == std::string("standings") + PACKET_SUFFIX || name[0] == '.') continue;
    LeaguePacket p;
    // A file that is spoiled, signed with another key, not a scores packet or for another month is
    // passed over without a log line; the other boards still count.
    if (read_stored_packet(folder + "/" + name, config.key, p) && p.kind == PacketKind::Scores &&
        p.year == m.year && p.month == m.month)
      boards.push_back(std::move(p));
  }
  // A month without any board packet is no failure: no standings are made and the run goes on.
  if (boards.empty()) return true;
  LeaguePacket merged = merge_standings(config.league, config.address, m.year, m.month, boards);
  LeaguePacket old;
  // If the kept standings are missing or spoiled, this test fails and the merge is sent as new.
  if (read_stored_packet(state.standings(m.year, m.month), config.key, old) &&
      same_standings(merged, old))
    return true;
  // Drawn only when there is something to send, and before signing, since the signature covers it.
  // All members get the same bytes with the same number.
  merged.sequence = state.next_sequence();
  if (merged.sequence == 0) {
    log.line("cannot keep the sequence number in " + state.folder + ": " + std::strerror(errno));
    return false;
  }
  const std::string bytes = signed_packet(merged, config.key);
  // Sent before it is kept: a crash between the two sends them again.
  for (const Destination& member : config.members) {
    std::string error;
    if (member.address == config.address) continue;
    if (!deliver_packet(member, config.address, state, standings_stem(m), merged.sequence, bytes,
                        error)) {
      // Stops before the standings are kept, so the next run finds them changed and sends to every
      // member again, under a higher sequence, including those already served.
      log.line("cannot hand the standings for " + member.address + " to the mailer: " + error);
      return false;
    }
  }
  if (!write_file_durably(state.standings(m.year, m.month), bytes)) {
    log.line("cannot store the standings in " + state.folder + ": " + std::strerror(errno));
    return false;
  }
  log.line("merged " + month_text(m.year, m.month) + " from " + std::to_string(boards.size()) +
           " boards, sequence " + std::to_string(merged.sequence) + " sent to " +
           std::to_string(config.members.size()) + " members");
  return true;
}

// Reads the standings back from the state folder with their signatures checked. have_this and
// have_last tell whether each month can be used; a month without standings is not an error here.
LeagueBulletinData bulletin_data(const LeagueConfig& config, const LeagueState& state) {
  LeagueBulletinData data;
  data.league = config.league;
  this_month(data.year, data.month);
  int last_year = 0, last_month = 0;
  month_before(data.year, data.month, last_year, last_month);
  data.have_this =
      read_stored_packet(state.standings(data.year, data.month), config.key, data.this_month);
  data.have_last =
      read_stored_packet(state.standings(last_year, last_month), config.key, data.last_month);
  return data;
}

}  // namespace

int run_nightly_step(const LeagueConfig& config, const std::string& config_path,
                     const LeagueLog& log) {
  const LeagueState state{config.state_folder};
  if (!make_folder(state.folder)) {
    log.line("cannot make the state folder " + state.folder + ": " + std::strerror(errno));
    return LEAGUE_EXIT_FAILED;
  }
  // Checked before any packet is made, so a refused bulletin stops the run before a sequence
  // number is used or anything is sent.
  const std::string refusal = check_league_outputs(config, config_path);
  if (!refusal.empty()) {
    log.line("bulletin refused: " + refusal);
    return LEAGUE_EXIT_FAILED;
  }
  if (config.is_hub()) {
    // The hub's own scores and the inbound packets must both be stored before the merge, or they
    // would miss tonight's standings.
    if (config.has_door() && !take_own_board(config, state, log)) return LEAGUE_EXIT_FAILED;
    if (!take_inbound(config, state, log)) return LEAGUE_EXIT_FAILED;
    name_unsecure_packets(config, log);
    Month now{}, last{};
    this_month(now.year, now.month);
    month_before(now.year, now.month, last.year, last.month);
    // Last month is still merged because its final packets can arrive after the month has turned.
    // If it fails, this month is not tried.
    if (!merge_month(config, state, log, last) || !merge_month(config, state, log, now))
      return LEAGUE_EXIT_FAILED;
  } else {
    // A member sends before it takes, so a failed delivery ends the run with the inbound packets
    // left for the next one.
    if (!export_to_hub(config, state, log)) return LEAGUE_EXIT_FAILED;
    if (!take_inbound(config, state, log)) return LEAGUE_EXIT_FAILED;
    name_unsecure_packets(config, log);
  }
  // Comes last so that the bulletins show the standings stored in this run. A failure here undoes
  // nothing that was sent or stored before.
  const std::string error = write_league_bulletins(config, bulletin_data(config, state));
  if (!error.empty()) {
    log.line("bulletins not replaced: " + error);
    return LEAGUE_EXIT_FAILED;
  }
  return LEAGUE_EXIT_DONE;
}
