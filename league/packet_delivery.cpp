/*
 * Puts one packet where a board's mailer will pick it up. deliver_packet either writes it straight
 * into a file box, or keeps it under the state folder and appends its path to the flow file that
 * bso_flow_file works out from the address. On both routes the new packet is in place before
 * withdraw_older removes lower sequences, so a failure on the way leaves the older packet to be
 * sent.
 */
#include "league/packet_delivery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "league/durable_file.h"

namespace {

struct Address {
  int zone = 0, net = 0, node = 0, point = 0;
};

Address parse_address(const std::string& text) {
  Address a;
  std::sscanf(text.c_str(), "%d:%d/%d.%d", &a.zone, &a.net, &a.node, &a.point);
  return a;
}

// Our older files of the stem in folder.
void withdraw_older(const std::string& folder, const std::string& stem, uint64_t sequence) {
  const std::string prefix = stem + "-";
  for (const std::string& name : files_in(folder)) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // Compared as a number, since as text 9 would sort after 12: with sequence 12, stem-9.mlp goes
    // while stem-12.mlp stays.
    const uint64_t older = std::strtoull(name.c_str() + prefix.size(), nullptr, 10);
    if (older < sequence) remove_file_durably(folder + "/" + name);
  }
}

bool append_durably(const std::string& path, const std::string& line) {
  // O_APPEND puts the line at the end even if another process has added to the file meanwhile; a
  // short write counts as a failure.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, line.data(), line.size()) == ssize_t(line.size()) && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

}  // namespace

std::string bso_flow_file(const std::string& outbound, const std::string& address, int home_zone) {
  const Address a = parse_address(address);
  char piece[64];
  std::string folder = outbound;
  // With home zone 2, 1:234/56 gives outbound.001/00ea0038.flo, and its point 7 gives
  // outbound.001/00ea0038.pnt/00000007.flo.
  if (a.zone != home_zone) {
    std::snprintf(piece, sizeof piece, ".%03x", unsigned(a.zone) & 0xFFF);
    folder += piece;
  }
  std::snprintf(piece, sizeof piece, "%04x%04x", unsigned(a.net) & 0xFFFF,
                unsigned(a.node) & 0xFFFF);
  if (a.point != 0) {
    char point[32];
    std::snprintf(point, sizeof point, "/%08x.flo", unsigned(a.point) & 0xFFFF);
    return folder + "/" + piece + ".pnt" + point;
  }
  return folder + "/" + piece + ".flo";
}

bool deliver_packet(const Destination& to, const std::string& own_address, const LeagueState& state,
                    const std::string& stem, uint64_t sequence, const std::string& bytes,
                    std::string& error) {
  const std::string name = stem + "-" + std::to_string(sequence) + PACKET_SUFFIX;
  if (!to.bso) {
    if (!write_file_durably(to.folder + "/" + name, bytes)) {
      error = to.folder + ": " + std::strerror(errno);
      return false;
    }
    withdraw_older(to.folder, stem, sequence);
    return true;
  }
  const std::string kept = state.folder + "/outbound/" + address_file_piece(to.address);
  char absolute[PATH_MAX];
  // realpath needs an existing folder, so the folder is made first; the flow line carries a full
  // path because the mailer may run in another directory.
  if (!make_folder(kept) || realpath(kept.c_str(), absolute) == nullptr ||
      !write_file_durably(kept + "/" + name, bytes)) {
    error = kept + ": " + std::strerror(errno);
    return false;
  }
  const std::string flow = bso_flow_file(to.folder, to.address, parse_address(own_address).zone);
  if (!make_folder(flow.substr(0, flow.rfind('/'))) ||
      !append_durably(flow, std::string("^") + absolute + "/" + name + "\r\n")) {
    error = flow + ": " + std::strerror(errno);
    return false;
  }
  // The flow file's older lines now name missing files, which mailers skip.
  withdraw_older(kept, stem, sequence);
  return true;
}
