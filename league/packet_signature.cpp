/*
 * Wraps libsodium's crypto_auth to sign a packet's text and to check a signature, with key and
 * signature given as hex; start_signatures has to succeed before the others are used.
 */
#include "league/packet_signature.h"

#include <sodium.h>

// LeagueKey's bytes go to crypto_auth as they are, so the two sizes must agree.
static_assert(crypto_auth_KEYBYTES == LEAGUE_KEY_BYTES);

bool parse_league_key(const std::string& hex, LeagueKey& out) {
  if (hex.size() != 2 * LEAGUE_KEY_BYTES) return false;
  size_t length = 0;
  // With no characters to ignore and no end pointer, decoding fails at the first character that is
  // not a hex digit.
  return sodium_hex2bin(out.bytes, sizeof out.bytes, hex.data(), hex.size(), nullptr, &length,
                        nullptr) == 0 &&
         length == LEAGUE_KEY_BYTES;
}

// sodium_init returns 1 when it has already run, which is a success too.
bool start_signatures() { return sodium_init() >= 0; }

std::string sign_packet(const std::string& signed_part, const LeagueKey& key) {
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size(),
              key.bytes);
  char hex[2 * crypto_auth_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return hex;
}

bool signature_matches(const std::string& signed_part, const std::string& hex_signature,
                       const LeagueKey& key) {
  unsigned char mac[crypto_auth_BYTES];
  size_t length = 0;
  if (hex_signature.size() != 2 * crypto_auth_BYTES ||
      sodium_hex2bin(mac, sizeof mac, hex_signature.data(), hex_signature.size(), nullptr, &length,
                     nullptr) != 0 ||
      length != sizeof mac)
    return false;
  return crypto_auth_verify(mac, reinterpret_cast<const unsigned char*>(signed_part.data()),
                            signed_part.size(), key.bytes) == 0;
}
