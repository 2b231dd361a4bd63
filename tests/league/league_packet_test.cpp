// League packets as bytes: what is written reads back the same, and every
// kind of damage is told apart before a field is trusted.
#include "league/league_packet.h"

#include <gtest/gtest.h>

#include "league/league_state.h"
#include "league/packet_signature.h"

namespace {

// Makes a key of 64 equal hex digits, so different digits give different keys. It uses EXPECT_TRUE
// because ASSERT_TRUE can't be used in a function that returns a value.
LeagueKey key_of(char digit) {
  LeagueKey key;
  EXPECT_TRUE(parse_league_key(std::string(64, digit), key));
  return key;
}

// The board line must agree with the entries: 3 callers, and 900 + 500 + 300 = 1700 points. The
// parser refuses a wrong caller count, so a new entry here needs both numbers changed, as well as
// the line numbers expected further down.
LeaguePacket sample_scores() {
  LeaguePacket p;
  p.kind = PacketKind::Scores;
  p.league = "Test Ring";
  p.from = "21:1/101";
  p.year = 2027;
  p.month = 1;
  p.sequence = 42;
  p.boards.push_back({"21:1/101", 3, 1700, "First BBS"});
  p.entries.push_back({"21:1/101", 900, 12, 2, 1, 2, 2027, "Ann Smith"});
  // Names as typed: a control byte, a percent sign, code page 437 letters.
  p.entries.push_back({"21:1/101", 500, 9, 0, 1, 1, 2027, "Bob\x1b[2J 100%"});
  // A hex escape in C++ runs on through every hex digit that follows. It ends here because "s" is
  // not one; a name going on with a letter from a to f would need the literal split.
  p.entries.push_back({"21:1/101", 300, 3, -1, 12, 31, 2026, "\x8e\x99ster"});
  return p;
}

TEST(LeaguePacket, ASignedPacketReadsBackFieldForField) {
  ASSERT_TRUE(start_signatures());
  const LeagueKey key = key_of('a');
  const LeaguePacket p = sample_scores();
  const std::string bytes = signed_packet(p, key);
  EXPECT_NE(bytes.find("e 21:1/101 500 9 0 01-01-2027 Bob%1b[2J 100%25\n"), std::string::npos)
      << bytes;
  // Reading takes three steps: split_packet separates the body from the signature,
  // signature_matches checks the two against the key, and parse_packet_body reads the fields from
  // the signed part alone.
  const PacketParts parts = split_packet(bytes);
  ASSERT_EQ(parts.fault, PacketFault::None);
  EXPECT_TRUE(signature_matches(parts.signed_part, parts.signature, key));
  EXPECT_FALSE(signature_matches(parts.signed_part, parts.signature, key_of('b')));
  LeaguePacket back;
  int line = -1;
  ASSERT_EQ(parse_packet_body(parts.signed_part, back, line), PacketFault::None) << line;
  // Comparing the written forms covers the fields that the body carries without naming them one by
  // one.
  EXPECT_EQ(packet_body(back), packet_body(p));
  ASSERT_EQ(back.entries.size(), 3u);
  EXPECT_EQ(back.entries[1].name, "Bob\x1b[2J 100%");
  EXPECT_EQ(back.entries[2].name, "\x8e\x99ster");
  EXPECT_EQ(back.entries[2].wins, -1);
}

TEST(LeaguePacket, EveryCutOfAPacketIsTruncatedNeverWhole) {
  const std::string bytes = signed_packet(sample_scores(), key_of('a'));
  // The last "sig " starts the signature line. A cut exactly there leaves a whole body with no
  // signature, which is Unsigned; one byte more or less is Truncated, even when only the final
  // newline is lost.
  const size_t body = bytes.rfind("sig ");
  for (size_t n = 1; n < bytes.size(); ++n) {
    const PacketFault fault = split_packet(bytes.substr(0, n)).fault;
    SCOPED_TRACE("cut after " + std::to_string(n) + " bytes");
    if (n == body) {
      EXPECT_EQ(fault, PacketFault::Unsigned);
    } else {
      EXPECT_EQ(fault, PacketFault::Truncated);
    }
  }
  EXPECT_EQ(split_packet("").fault, PacketFault::Malformed);
}

TEST(LeaguePacket, DamagedFormsAreToldApart) {
  const std::string good = signed_packet(sample_scores(), key_of('a'));
  const std::string body = packet_body(sample_scores());
  // split_packet judges form alone, with no key. The long signature has 66 digits, an even number,
  // so it is the length that is refused and not a half byte.
  struct Case {
    const char* what;
    std::string bytes;
    PacketFault fault;
  } cases[] = {
      {"another file", "ARCmail bundle\n", PacketFault::Malformed},
      {"a later version", "MORLEAGUE PACKET 2\n" + good.substr(good.find('\n') + 1),
       PacketFault::Version},
      {"no signature", body, PacketFault::Unsigned},
      {"signature in upper case", body + "sig " + std::string(64, 'A') + "\n",
       PacketFault::Malformed},
      {"bytes after the signature", good + "x", PacketFault::Malformed},
      {"a signature too long", body + "sig " + std::string(66, 'a') + "\n", PacketFault::Malformed},
  };
  for (const Case& c : cases) EXPECT_EQ(split_packet(c.bytes).fault, c.fault) << c.what;
}

TEST(LeaguePacket, BodyLinesOutOfTheirFormAreMalformedAtTheirLine) {
  const std::string body = packet_body(sample_scores());
  // Changes the first match in a copy of the body. The text must be there: if find fails, replace
  // throws std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string out = body;
    out.replace(out.find(from), from.size(), to);
    return out;
  };
  struct Case {
    const char* what;
    std::string body;
    int line;
  } cases[] = {
      {"unknown kind", replaced("kind scores", "kind gossip"), 2},
      {"league name with a control byte", replaced("league Test Ring", "league Test\x01Ring"), 3},
      {"not an address", replaced("from 21:1/101", "from 21:1"), 4},
      {"month 13", replaced("month 2027-01", "month 2027-13"), 5},
      {"sequence 0", replaced("sequence 42", "sequence 0"), 6},
      {"sequence with a sign", replaced("sequence 42", "sequence +42"), 6},
      {"points beyond 32 bits", replaced("e 21:1/101 900", "e 21:1/101 4294967296"), 10},
      {"name too long", replaced("Ann Smith", std::string(36, 'n')), 10},
      {"bad escape", replaced("100%25", "100%2"), 11},
      {"an escaped NUL", replaced("Ann Smith", "Ann%00"), 10},
      // One form per name: a byte that needs no escape, or upper-case hex.
      {"an escaped space", replaced("Ann Smith", "Ann%20Smith"), 10},
      {"upper-case hex", replaced("Bob%1b", "Bob%1B"), 11},
      {"more entries said than sent", replaced("entries 3", "entries 4"), 13},
      {"fewer entries said than sent", replaced("entries 3", "entries 2"), 12},
      {"an entry of a board not listed", replaced("e 21:1/101 300", "e 21:1/102 300"), 12},
      {"a scores packet telling of two boards",
       replaced("boards 1\nb 21:1/101 3 1700 First BBS\n",
                "boards 2\nb 21:1/101 3 1700 First BBS\nb 21:1/102 0 0 Other\n"),
       14},
      {"callers count not the entries", replaced("b 21:1/101 3 ", "b 21:1/101 2 "), 13},
      {"date out of its form", replaced("01-02-2027", "1-2-2027"), 10},
  };
  // The bodies go straight to the parser, unsigned, so the result is the parser's own and not that
  // of an earlier check.
  for (const Case& c : cases) {
    LeaguePacket out;
    int line = 0;
    EXPECT_EQ(parse_packet_body(c.body, out, line), PacketFault::Malformed) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
  }
}

TEST(LeaguePacket, AddressesAreFtnAddresses) {
  for (const char* good : {"1:2/3", "21:1/101", "2:5020/1042.7", "32767:32767/32767"})
    EXPECT_TRUE(valid_ftn_address(good)) << good;
  // Covers a missing node, swapped separators, letters, a point with no digits, a second point, a
  // number too long, a leading space and a domain.
  for (const char* bad : {"", "1:2", "1/2:3", "a:1/2", "1:2/3.", "1:2/3.4.5", "1:2/123456",
                          " 1:2/3", "1:2/3@fidonet"})
    EXPECT_FALSE(valid_ftn_address(bad)) << bad;
}

}  // namespace
