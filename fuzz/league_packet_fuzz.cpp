// Arbitrary bytes as a league packet from the inbound: split and parsed as
// the intake does, with no crash and no undefined behaviour; whatever parses
// writes back to the very bytes it was read from, so nothing a packet says
// is lost or changed on its way through the hub.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "league/league_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PacketParts parts = split_packet(bytes);
  if (parts.fault == PacketFault::None &&
      (parts.signature.size() != 64 || parts.signed_part.size() + 69 != bytes.size()))
    std::abort();
  // The body is parsed as it would be once its signature matched.
  const std::string& body = parts.fault == PacketFault::None ? parts.signed_part : bytes;
  LeaguePacket packet;
  int line = 0;
  if (parse_packet_body(body, packet, line) == PacketFault::None) {
    if (packet_body(packet) != body) std::abort();
    for (const EntryLine& e : packet.entries)
      if (e.name.empty() || e.name.size() > CALLER_NAME_MAX) std::abort();
  }
  return 0;
}
