/*
 * Works through the inbound one file at a time: judge_packet gives a verdict without changing
 * anything, then take_inbound acts on it. A taken packet is stored before the inbound copy is
 * removed, a duplicate is only removed, and a refused one goes through set_aside. After a stop
 * between storing and removing, the next run finds equal bytes stored and, while the month is
 * still accepted, drops the file as a duplicate. A disk failure ends the loop at once, leaving the
 * remaining files for a later run.
 */
#include "league/packet_intake.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "league/durable_file.h"
#include "league/packet_signature.h"

namespace {

bool is_packet_name(const std::string& name) {
  const size_t n = std::strlen(PACKET_SUFFIX);
  // The name must be longer than the suffix, so a bare suffix is no packet, and names starting
  // with a dot are passed over.
  return name.size() > n && name[0] != '.' &&
         strcasecmp(name.c_str() + name.size() - n, PACKET_SUFFIX) == 0;
}

IntakeResult refused(const std::string& why) { return {Intake::Refused, "refused: " + why}; }

bool is_member(const LeagueConfig& config, const std::string& address) {
  // Addresses are compared as text, so one address written in two ways does not match.
  for (const Destination& m : config.members)
    if (m.address == address) return true;
  return false;
}

// Moves a refused packet out of the inbound, kept under a name of its own.
bool set_aside(const LeagueState& state, const std::string& path, const std::string& name) {
  const std::string folder = state.refused_folder();
  if (!make_folder(folder)) return false;
  std::string target = folder + "/" + std::to_string(time(nullptr)) + "-" + name;
  // A second file of the same name within one second gets a counter: time-name, then time-1-name.
  for (int n = 1; file_exists(target); ++n)
    target = folder + "/" + std::to_string(time(nullptr)) + "-" + std::to_string(n) + "-" + name;
  if (rename(path.c_str(), target.c_str()) == 0) return remove_file_durably(path);
  // rename cannot cross file systems (EXDEV); then the bytes are copied, and the original goes
  // only once the copy is written.
  if (errno != EXDEV) return false;
  std::string bytes;
  return read_whole_file(path, bytes) && write_file_durably(target, bytes) &&
         remove_file_durably(path);
}

}  // namespace

// Checks run from form to signature to content, so the body is parsed only after its signature has
// matched. stored_path is set only once league, sender, kind and month have passed; an earlier
// refusal leaves it as it was.
IntakeResult judge_packet(const LeagueConfig& config, const LeagueState& state,
                          const std::string& bytes, std::string& stored_path) {
  const PacketParts parts = split_packet(bytes);
  switch (parts.fault) {
    case PacketFault::None:
      break;
    case PacketFault::Malformed:
      return refused("malformed (not a league packet)");
    case PacketFault::Version:
      return refused("a packet version this program does not read");
    case PacketFault::Truncated:
      return refused("truncated");
    case PacketFault::Unsigned:
      return refused("unsigned");
    // Not refused here: the comparison below decides on the signature for this case too.
    case PacketFault::BadSignature:
      break;
  }
  if (!signature_matches(parts.signed_part, parts.signature, config.key))
    return refused("signature does not match the league key");
  LeaguePacket packet;
  int line = 0;
  if (parse_packet_body(parts.signed_part, packet, line) != PacketFault::None)
    return refused("malformed (line " + std::to_string(line) + ")");
  if (packet.league != config.league)
    return refused("for league \"" + packet.league + "\", not \"" + config.league + "\"");
  if (config.is_hub()) {
    if (packet.kind != PacketKind::Scores) return refused("standings sent to the hub");
    if (!is_member(config, packet.from))
      return refused("from " + packet.from + ", which is not a MEMBER of this hub");
  } else {
    if (packet.kind != PacketKind::Standings) return refused("scores sent to a member board");
    if (packet.from != config.hub)
      return refused("standings from " + packet.from + ", not from the hub " + config.hub);
  }
  int year = 0, month = 0, last_year = 0, last_month = 0;
  this_month(year, month);
  month_before(year, month, last_year, last_month);
  // The month before still counts, so scores exported on its last night are taken after the month
  // has turned.
  const bool current = packet.year == year && packet.month == month;
  const bool last = packet.year == last_year && packet.month == last_month;
  if (!current && !last)
    return refused("for month " + month_text(packet.year, packet.month) +
                   ", not this month or the last");
  stored_path = packet.kind == PacketKind::Scores
                    ? state.board_packet(packet.year, packet.month, packet.from)
                    : state.standings(packet.year, packet.month);
  const std::string what = packet.from + " " + month_text(packet.year, packet.month) +
                           " sequence " + std::to_string(packet.sequence);
  LeaguePacket stored;
  std::string stored_bytes;
  // With 7 stored, 6 is refused, 7 is a duplicate if every byte agrees and refused if not, and 8
  // is taken. When no stored packet can be read, any sequence is taken.
  if (read_stored_packet(stored_path, config.key, stored, &stored_bytes)) {
    if (packet.sequence < stored.sequence)
      return refused("sequence " + std::to_string(packet.sequence) + " from " + packet.from +
                     " is older than " + std::to_string(stored.sequence) + ", already merged");
    if (packet.sequence == stored.sequence) {
      if (stored_bytes == bytes) return {Intake::Duplicate, "duplicate of " + what + ", dropped"};
      return refused("sequence " + std::to_string(packet.sequence) + " from " + packet.from +
                     " was used before for other scores");
    }
  }
  return {Intake::Taken,
          "taken: " + what + ", " + std::to_string(packet.entries.size()) + " callers", packet.year,
          packet.month};
}

bool take_inbound(const LeagueConfig& config, const LeagueState& state, const LeagueLog& log) {
  for (const std::string& name : files_in(config.inbound)) {
    if (!is_packet_name(name)) continue;
    const std::string path = config.inbound + "/" + name;
    std::string bytes;
    struct stat info;
    // A file that stat cannot reach, such as one gone since the listing, is skipped and does not
    // stop the run.
    if (stat(path.c_str(), &info) != 0) continue;
    IntakeResult result;
    std::string stored_path;
    // Size is checked before reading, so an oversized file is not loaded into memory.
    if (size_t(info.st_size) > PACKET_BYTES_MAX) {
      result = refused("larger than any league packet");
    } else if (!read_whole_file(path, bytes)) {
      log.line(name + ": cannot be read: " + std::strerror(errno));
      return false;
    } else {
      result = judge_packet(config, state, bytes, stored_path);
    }
    if (result.outcome == Intake::Taken) {
      // On disk first; only then may the mailer's copy go.
      if (!make_folder(stored_path.substr(0, stored_path.rfind('/'))) ||
          !write_file_durably(stored_path, bytes)) {
        log.line(name + ": cannot be stored in " + state.folder + ": " + std::strerror(errno) +
                 "; left in the inbound");
        return false;
      }
    }
    log.line(name + ": " + result.text);
    const bool gone = result.outcome == Intake::Refused ? set_aside(state, path, name)
                                                        : remove_file_durably(path);
    if (!gone) {
      log.line(name + ": cannot be removed from the inbound: " + std::strerror(errno));
      return false;
    }
  }
  return true;
}

void name_unsecure_packets(const LeagueConfig& config, const LeagueLog& log) {
  // Only names are looked at; the files stay where they are, so a later run names them again.
  if (config.unsecure_inbound.empty()) return;
  for (const std::string& name : files_in(config.unsecure_inbound))
    if (is_packet_name(name))
      log.line(name +
               ": arrived in the non-secure inbound (a session without the password); not read");
}
