#pragma once
// The league key and the signature it gives a packet: HMAC-SHA512-256 over
// the packet's signed text, checked in constant time.
#include <cstdint>
#include <string>

constexpr size_t LEAGUE_KEY_BYTES = 32;

struct LeagueKey {
  uint8_t bytes[LEAGUE_KEY_BYTES];
};

// 64 hex digits; false for anything else.
bool parse_league_key(const std::string& hex, LeagueKey& out);
// False when the crypto library cannot start (no entropy source, say).
bool start_signatures();
// The signature line's 64 lower-case hex digits.
std::string sign_packet(const std::string& signed_part, const LeagueKey& key);
bool signature_matches(const std::string& signed_part, const std::string& hex_signature,
                       const LeagueKey& key);
