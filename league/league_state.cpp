/*
 * Names the files in a board's state folder, hands out sequence numbers and moves packets between
 * their signed bytes and LeaguePacket. signed_packet and read_stored_packet are a pair: what the
 * first makes, the second accepts under the same key.
 */
#include "league/league_state.h"

#include <ctime>

#include "league/durable_file.h"
#include "league/packet_signature.h"

std::string LeagueState::month_folder(int year, int month) const {
  return folder + "/" + month_text(year, month);
}

// One path for each board and month, so a later packet replaces the earlier one. The name starts
// with a digit of the address and cannot meet "standings".
std::string LeagueState::board_packet(int year, int month, const std::string& address) const {
  return month_folder(year, month) + "/" + address_file_piece(address) + PACKET_SUFFIX;
}

std::string LeagueState::standings(int year, int month) const {
  return month_folder(year, month) + "/standings" + PACKET_SUFFIX;
}

std::string LeagueState::refused_folder() const { return folder + "/refused"; }

uint64_t LeagueState::next_sequence() const {
  std::string text;
  uint64_t last = 0;
  if (read_whole_file(folder + "/SEQUENCE", text)) last = std::strtoull(text.c_str(), nullptr, 10);
  // A lost counter restarts from the clock, which is past every number an
  // earlier counter of this board gave out (one a second at most).
  const uint64_t clock = uint64_t(time(nullptr));
  // With 5 stored and the clock at 1000 this gives 1001; a second call in the same second finds
  // 1001 stored and gives 1002.
  const uint64_t next = (last >= clock ? last : clock) + 1;
  if (!write_file_durably(folder + "/SEQUENCE", std::to_string(next) + "\n")) return 0;
  return next;
}

bool read_stored_packet(const std::string& path, const LeagueKey& key, LeaguePacket& out,
                        std::string* bytes) {
  std::string text;
  if (!read_whole_file(path, text)) return false;
  const PacketParts parts = split_packet(text);
  int line = 0;
  // The order matters: fields are parsed only after the signature matches.
  if (parts.fault != PacketFault::None ||
      !signature_matches(parts.signed_part, parts.signature, key) ||
      parse_packet_body(parts.signed_part, out, line) != PacketFault::None)
    return false;
  // Filled only on success; the text is moved because it is not needed again.
  if (bytes != nullptr) *bytes = std::move(text);
  return true;
}

std::string signed_packet(const LeaguePacket& packet, const LeagueKey& key) {
  const std::string body = packet_body(packet);
  return body + "sig " + sign_packet(body, key) + "\n";
}

void this_month(int& year, int& month) {
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
}

// January 2025 gives December 2024.
void month_before(int year, int month, int& out_year, int& out_month) {
  out_year = month == 1 ? year - 1 : year;
  out_month = month == 1 ? 12 : month - 1;
}
