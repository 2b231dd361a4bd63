/*
 * Writes a LeaguePacket as signed text and reads such text back in two stages. split_packet looks
 * only at the frame, that is the first line, the last "end" line and the signature line, so a
 * caller can check the signature over signed_part before parse_packet_body reads a field. The body
 * reader takes the lines in the fixed order in which packet_body writes them, so a change to a
 * line's form has to be made on both sides.
 */
#include "league/league_packet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* HEX = "0123456789abcdef";

// The counterpart of unescape_name. An escaped line feed cannot start a new packet line, and bytes
// from 0x80 up pass unchanged.
std::string escape_name(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '%') {
      out += '%';
      // High half first: "%" is 0x25 and becomes "%25", a tab becomes "%09". The digits must be
      // lower case, as unescape_name refuses capitals.
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Takes both cases and gives -1 for anything else; callers that want lower case only test for that
// themselves.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name as sent: escapes decoded, non-empty, no NUL, at most max bytes.
bool unescape_name(const std::string& text, size_t max, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F) return false;
      out += text[i];
      continue;
    }
    // Two digits must follow the "%". In "ab%2" it stands at 2, and 2 + 2 reaches the size 4, so
    // the name is refused.
    if (i + 2 >= text.size()) return false;
    // Only the bytes that must be escaped, in lower-case hex: one name has
    // one form, so what is signed is what is shown.
    const int high = hex_digit(text[i + 1]);
    const int low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0 || std::isupper(static_cast<unsigned char>(text[i + 1])) ||
        std::isupper(static_cast<unsigned char>(text[i + 2])))
      return false;
    const unsigned char c = static_cast<unsigned char>(high * 16 + low);
    // "%25" gives "%", but "%41" is refused because "A" travels as itself.
    if (c == 0 || !(c < 0x20 || c == 0x7F || c == '%')) return false;
    out += char(c);
    i += 2;
  }
  // The limit counts decoded bytes, so "%25" is one byte, not three.
  return !out.empty() && out.size() <= max;
}

// Splits off the next space-separated word of rest.
bool take_word(std::string& rest, std::string& word) {
  // With no space left, the whole of rest is the word and rest becomes empty. Two spaces in a row
  // give an empty word, which fails, so fields are parted by exactly one space.
  const size_t space = rest.find(' ');
  word = rest.substr(0, space);
  rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
  return !word.empty();
}

// Takes plain decimal digits in their one shortest form: "0" passes, while "007", "+7" and an
// empty text do not. out is set only on success.
bool parse_unsigned(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = uint64_t(c - '0');
    // Tests before multiplying, so value cannot overflow. With max 32767 and value 3276, a digit 7
    // gives the limit 3276 and passes; a digit 8 gives 3275 and is refused.
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// Takes -32768 to 32767, the range of a signed 16-bit number. "-0" is refused, so zero has one
// form.
bool parse_wins(const std::string& text, int32_t& out) {
  uint64_t value = 0;
  if (!text.empty() && text[0] == '-') {
    if (!parse_unsigned(text.substr(1), 32768, value) || value == 0) return false;
    out = -int32_t(value);
    return true;
  }
  if (!parse_unsigned(text, 32767, value)) return false;
  out = int32_t(value);
  return true;
}

// "MM-DD-YYYY", each number in the range a record's date field holds.
bool parse_date(const std::string& text, EntryLine& e) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  for (const size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  // Only digits reach atoi here, and it reads them as decimal: "08" gives 8.
  e.month = std::atoi(text.substr(0, 2).c_str());
  e.day = std::atoi(text.substr(3, 2).c_str());
  e.year = std::atoi(text.substr(6, 4).c_str());
  return true;
}

// Reads what month_text writes, and unlike parse_date it checks that the month is 1 to 12. The
// outputs may be set even when the answer is false.
bool parse_month(const std::string& text, int& year, int& month) {
  if (text.size() != 7 || text[4] != '-') return false;
  for (const size_t i : {0, 1, 2, 3, 5, 6})
    if (text[i] < '0' || text[i] > '9') return false;
  year = std::atoi(text.substr(0, 4).c_str());
  month = std::atoi(text.substr(5, 2).c_str());
  return year >= 1980 && month >= 1 && month <= 12;
}

// The league name travels without escapes, unlike board and caller names, so only printable ASCII
// passes. Spaces are allowed inside the name but not at either end.
bool valid_league_name(const std::string& name) {
  if (name.empty() || name.size() > LEAGUE_NAME_MAX || name.front() == ' ' || name.back() == ' ')
    return false;
  for (const unsigned char c : name)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

// Reads one "key value" line of the body.
class BodyReader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit BodyReader(const std::string& text) : text_(text) {}
  int line() const { return line_; }
  bool next(std::string& out) {
    if (at_ >= text_.size()) return false;
    const size_t end = text_.find('\n', at_);
    // A last line without its line feed is not handed out.
    if (end == std::string::npos) return false;
    out = text_.substr(at_, end - at_);
    at_ = end + 1;
    // Counted as soon as a line is taken, so after a failed check line() is the number of the line
    // at fault, counting from 1.
    ++line_;
    return true;
  }
  // The value of a line that must start with key and a space.
  bool field(const char* key, std::string& value) {
    std::string text;
    if (!next(text)) return false;
    const size_t n = std::strlen(key);
    // The space test keeps a longer word that merely starts with key from matching. "league "
    // passes with an empty value, which the caller's own check must refuse.
    if (text.compare(0, n, key) != 0 || text.size() <= n || text[n] != ' ') return false;
    value = text.substr(n + 1);
    return true;
  }
  bool at_end() const { return at_ == text_.size(); }

 private:
  const std::string& text_;
  size_t at_ = 0;
  int line_ = 0;
};

// The name comes last because it may contain spaces: after three words are taken, whatever remains
// is the name.
bool parse_board_line(std::string rest, BoardLine& b) {
  std::string word;
  uint64_t value = 0;
  if (!take_word(rest, b.address) || !valid_ftn_address(b.address)) return false;
  if (!take_word(rest, word) || !parse_unsigned(word, UINT32_MAX, value)) return false;
  b.callers = uint32_t(value);
  if (!take_word(rest, word) || !parse_unsigned(word, UINT64_MAX, value)) return false;
  b.points = value;
  return unescape_name(rest, BOARD_NAME_MAX, b.name);
}

// Same scheme as parse_board_line, with five words before the name. On false, e may be partly
// filled and must be dropped.
bool parse_entry_line(std::string rest, EntryLine& e) {
  std::string word;
  uint64_t value = 0;
  if (!take_word(rest, e.address) || !valid_ftn_address(e.address)) return false;
  if (!take_word(rest, word) || !parse_unsigned(word, UINT32_MAX, value)) return false;
  e.points = uint32_t(value);
  if (!take_word(rest, word) || !parse_unsigned(word, UINT32_MAX, value)) return false;
  e.games = uint32_t(value);
  if (!take_word(rest, word) || !parse_wins(word, e.wins)) return false;
  if (!take_word(rest, word) || !parse_date(word, e)) return false;
  return unescape_name(rest, CALLER_NAME_MAX, e.name);
}

}  // namespace

// Walks number by number and expects the separator that belongs after each one.
bool valid_ftn_address(const std::string& text) {
  // zone:net/node, optionally .point, each a number of up to five digits.
  const char separators[] = {':', '/', '.'};
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    if (digits == 0 || digits > 5) return false;
    // The text may end after the node or the point: "21:1/101" ends at part 2 and passes, "21:1"
    // ends at part 1 and does not.
    if (at == text.size()) return part >= 2;
    if (part == 3 || text[at] != separators[part]) return false;
    ++at;
  }
  return false;
}

std::string month_text(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

// Valid addresses have their separators in a fixed order, so two different ones cannot give the
// same piece.
std::string address_file_piece(const std::string& address) {
  std::string out = address;
  for (char& c : out)
    if (c == ':' || c == '/' || c == '.') c = '-';
  return out;
}

PacketParts split_packet(const std::string& bytes) {
  PacketParts parts;
  // The trailing space belongs to the prefix, so what follows it up to the line feed is the
  // version alone.
  const std::string first = std::string(PACKET_MAGIC) + " ";
  if (bytes.compare(0, first.size(), first) != 0) {
    // A file cut inside its first line is a truncated packet all the same.
    parts.fault = first.compare(0, bytes.size(), bytes) == 0 && !bytes.empty()
                      ? PacketFault::Truncated
                      : PacketFault::Malformed;
    return parts;
  }
  const size_t newline = bytes.find('\n');
  if (newline == std::string::npos) {
    parts.fault = PacketFault::Truncated;
    return parts;
  }
  // Compared as text, so "01" is another version, not version 1.
  if (bytes.substr(first.size(), newline - first.size()) != std::to_string(PACKET_VERSION)) {
    parts.fault = PacketFault::Version;
    return parts;
  }
  // Searches from the back, since the signature covers the text up to the last "end" line. Without
  // such a line the file counts as cut.
  const size_t end = bytes.rfind("\nend\n");
  if (end == std::string::npos) {
    parts.fault = PacketFault::Truncated;
    return parts;
  }
  // Five bytes for "\nend\n", so the signed text includes the line feed after "end", just as
  // packet_body writes it.
  const size_t body_end = end + 5;
  const std::string tail = bytes.substr(body_end);
  if (tail.empty()) {
    parts.fault = PacketFault::Unsigned;
    return parts;
  }
  // "sig " and 64 hex digits and the line end; anything shorter that could
  // grow into one is a cut file, anything else a malformed one.
  const std::string sig = "sig ";
  // Compares only as much of "sig " as is there: a tail of "si" still counts as a good beginning.
  bool prefix_ok = tail.compare(0, std::min(tail.size(), sig.size()), sig, 0,
                                std::min(tail.size(), sig.size())) == 0;
  for (size_t i = sig.size(); prefix_ok && i < tail.size() && i < sig.size() + 64; ++i)
    prefix_ok = hex_digit(tail[i]) >= 0 && !(tail[i] >= 'A' && tail[i] <= 'F');
  // A whole signature line is 4 + 64 + 1 = 69 bytes. A good beginning of 68 bytes lacks only its
  // line feed and is Truncated; extra bytes after a whole line make it Malformed.
  if (prefix_ok && tail.size() < sig.size() + 65) {
    parts.fault = PacketFault::Truncated;
    return parts;
  }
  if (!prefix_ok || tail.size() != sig.size() + 65 || tail.back() != '\n') {
    parts.fault = PacketFault::Malformed;
    return parts;
  }
  // Set only here, after the last check, so a fault leaves both texts empty.
  parts.signed_part = bytes.substr(0, body_end);
  parts.signature = tail.substr(sig.size(), 64);
  return parts;
}

PacketFault parse_packet_body(const std::string& signed_part, LeaguePacket& out, int& line) {
  // Starts from an empty packet, so nothing of an earlier one survives. After a fault, out holds
  // the fields read so far and must not be used.
  out = LeaguePacket{};
  BodyReader reader(signed_part);
  std::string value;
  const auto fail = [&]() {
    line = reader.line();
    return PacketFault::Malformed;
  };
  if (!reader.next(value) ||
      value != std::string(PACKET_MAGIC) + " " + std::to_string(PACKET_VERSION))
    return fail();
  if (!reader.field("kind", value)) return fail();
  if (value == "scores") {
    out.kind = PacketKind::Scores;
  } else if (value == "standings") {
    out.kind = PacketKind::Standings;
  } else {
    return fail();
  }
  if (!reader.field("league", out.league) || !valid_league_name(out.league)) return fail();
  if (!reader.field("from", out.from) || !valid_ftn_address(out.from)) return fail();
  if (!reader.field("month", value) || !parse_month(value, out.year, out.month)) return fail();
  uint64_t number = 0;
  // Zero is no valid sequence: next_sequence returns it to say that it failed.
  if (!reader.field("sequence", value) || !parse_unsigned(value, UINT64_MAX, number) || number == 0)
    return fail();
  out.sequence = number;
  // Counts are checked against what follows, never trusted for a size.
  if (!reader.field("boards", value) || !parse_unsigned(value, UINT32_MAX, number)) return fail();
  const uint64_t boards = number;
  // Each pass needs a real "b" line, so a count that is too high fails at the first line that is
  // missing, and one that is too low fails when "entries" is expected.
  for (uint64_t i = 0; i < boards; ++i) {
    BoardLine b;
    if (!reader.field("b", value) || !parse_board_line(value, b)) return fail();
    // An address may appear once, so an entry's address points to exactly one board.
    for (const BoardLine& seen : out.boards)
      if (seen.address == b.address) return fail();
    out.boards.push_back(std::move(b));
  }
  if (!reader.field("entries", value) || !parse_unsigned(value, UINT32_MAX, number)) return fail();
  const uint64_t entries = number;
  for (uint64_t i = 0; i < entries; ++i) {
    EntryLine e;
    if (!reader.field("e", value) || !parse_entry_line(value, e)) return fail();
    // An entry may name only a board listed above it, which is why the boards must come first.
    bool known_board = false;
    for (const BoardLine& b : out.boards) known_board = known_board || b.address == e.address;
    if (!known_board) return fail();
    out.entries.push_back(std::move(e));
  }
  // Nothing may follow "end", so an "end" line in the middle of the text is a fault.
  if (!reader.next(value) || value != "end" || !reader.at_end()) return fail();
  // A board's own packet tells of that board alone.
  if (out.kind == PacketKind::Scores &&
      (out.boards.size() != 1 || out.boards[0].address != out.from ||
       out.boards[0].callers != out.entries.size()))
    return fail();
  // Zero tells the caller that no line is at fault.
  line = 0;
  return PacketFault::None;
}

// The same fields give the same bytes, which same_standings relies on to compare two packets. The
// counts are taken from the vectors, so they match the lines that follow.
std::string packet_body(const LeaguePacket& p) {
  std::string out = std::string(PACKET_MAGIC) + " " + std::to_string(PACKET_VERSION) + "\n";
  out += std::string("kind ") + (p.kind == PacketKind::Scores ? "scores" : "standings") + "\n";
  out += "league " + p.league + "\n";
  out += "from " + p.from + "\n";
  out += "month " + month_text(p.year, p.month) + "\n";
  out += "sequence " + std::to_string(p.sequence) + "\n";
  out += "boards " + std::to_string(p.boards.size()) + "\n";
  for (const BoardLine& b : p.boards)
    out += "b " + b.address + " " + std::to_string(b.callers) + " " + std::to_string(b.points) +
           " " + escape_name(b.name) + "\n";
  out += "entries " + std::to_string(p.entries.size()) + "\n";
  char date[16];
  for (const EntryLine& e : p.entries) {
    // The remainders keep the numbers within the buffer: a year 12005 is written as 2005, and a
    // negative remainder as 0000.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", e.month % 100, e.day % 100,
                  e.year % 10000 < 0 ? 0 : e.year % 10000);
    out += "e " + e.address + " " + std::to_string(e.points) + " " + std::to_string(e.games) + " " +
           std::to_string(e.wins) + " " + date + " " + escape_name(e.name) + "\n";
  }
  out += "end\n";
  return out;
}
