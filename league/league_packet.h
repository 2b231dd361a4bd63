#pragma once
// A league packet: the text that travels between boards through the mailer.
// Small, versioned and self-describing, one field a line, ending in the
// signature line over every byte before it:
//
//   MORLEAGUE PACKET 1
//   kind scores                 (a board's month) or standings (the hub's merge)
//   league <name>
//   from <FTN address>
//   month <YYYY-MM>
//   sequence <n>                (grows with every packet its sender makes)
//   boards <n>
//   b <address> <callers> <points> <board name>
//   entries <n>
//   e <address> <points> <games> <wins> <MM-DD-YYYY> <caller name>
//   end
//   sig <64 hex digits>
//
// Names are kept as typed; a control byte or "%" in them travels as %XX.
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* PACKET_MAGIC = "MORLEAGUE PACKET";
constexpr int PACKET_VERSION = 1;
constexpr const char* PACKET_SUFFIX = ".mlp";
constexpr size_t LEAGUE_NAME_MAX = 40;
constexpr size_t BOARD_NAME_MAX = 40;
constexpr size_t CALLER_NAME_MAX = 35;
// No packet of a sane league comes near this; a bigger file is not read.
constexpr size_t PACKET_BYTES_MAX = 16u << 20;

enum class PacketKind { Scores, Standings };

struct BoardLine {
  std::string address;
  uint32_t callers = 0;
  uint64_t points = 0;
  std::string name;
};

struct EntryLine {
  std::string address;  // the caller's board
  uint32_t points = 0;
  uint32_t games = 0;
  int32_t wins = 0;
  int month = 0, day = 0, year = 0;  // the visit date
  std::string name;
};

struct LeaguePacket {
  PacketKind kind = PacketKind::Scores;
  std::string league;
  std::string from;
  int year = 0, month = 0;
  uint64_t sequence = 0;
  std::vector<BoardLine> boards;
  std::vector<EntryLine> entries;
};

// Why a packet was not taken; None for a good one.
enum class PacketFault {
  None,
  Malformed,  // not a league packet, or a line out of its form
  Version,    // a version this program does not read
  Truncated,  // ends before its signature line is whole
  Unsigned,   // whole, but without a signature
  BadSignature,
};

// The signed text and the signature of packet bytes, before any field is
// trusted. A fault other than None leaves signed_part and signature empty.
struct PacketParts {
  PacketFault fault = PacketFault::None;
  std::string signed_part;  // every byte up to and including "end\n"
  std::string signature;    // the 64 hex digits
};
PacketParts split_packet(const std::string& bytes);

// The fields of the signed text; the line number of the first fault in line.
PacketFault parse_packet_body(const std::string& signed_part, LeaguePacket& out, int& line);

// The signed text of a packet (without its signature line).
std::string packet_body(const LeaguePacket& packet);

bool valid_ftn_address(const std::string& text);
// "YYYY-MM".
std::string month_text(int year, int month);
// The address as a file-name piece: "21:1/101.2" gives "21-1-101-2".
std::string address_file_piece(const std::string& address);
