/*
 * Reads the league's configuration, one keyword and value a line, into a LeagueConfig. Each line
 * is checked as it is read, and the first bad one ends the reading with an error naming its line
 * number. Requirements that depend on several keywords, such as those of a hub or a member, are
 * checked after the last line because the keywords may come in any order. The defaults are filled
 * in last.
 */
#include "league/league_config.h"

#include <strings.h>

#include "league/durable_file.h"
#include "league/league_packet.h"

namespace {

std::string trimmed(const std::string& text) {
  // The carriage return counts as blank, so a file with CRLF line ends reads the same as one with
  // LF.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A folder or file named relative to the configuration's own folder.
std::string beside(const std::string& config_path, const std::string& path) {
  // With the configuration at /bbs/league.cfg, "out" becomes /bbs/out. Absolute paths stay as they
  // are, and so does NONE, which must reach the bulletin code unchanged.
  if (path.empty() || path[0] == '/' || path == "NONE") return path;
  const size_t slash = config_path.rfind('/');
  return slash == std::string::npos ? path : config_path.substr(0, slash + 1) + path;
}

// Takes an optional address, an optional BSO mark and then the folder, which may contain blanks.
// HUBBOX has no address of its own; it gets the hub's at the end of read_league_config.
bool parse_destination(const std::string& config_path, std::string value, Destination& out,
                       bool with_address) {
  if (with_address) {
    const size_t space = value.find_first_of(" \t");
    out.address = value.substr(0, space);
    value = space == std::string::npos ? "" : trimmed(value.substr(space));
    if (!valid_ftn_address(out.address)) return false;
  }
  // BSO counts as a mark only when a blank and more text follow, so a folder called BSOBOX is
  // still read as a folder.
  if (value.size() > 4 && strncasecmp(value.c_str(), "BSO", 3) == 0 &&
      (value[3] == ' ' || value[3] == '\t')) {
    out.bso = true;
    value = trimmed(value.substr(4));
  }
  out.folder = beside(config_path, value);
  return !out.folder.empty();
}

}  // namespace

std::string read_league_config(const std::string& path, LeagueConfig& out) {
  // Starts from defaults, so nothing of an earlier reading survives. After an error out may be
  // partly filled.
  out = LeagueConfig{};
  std::string text;
  if (!read_whole_file(path, text)) return path + ": cannot be read";
  bool have_key = false;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A last line without a newline is still read; at then moves to the end and stops the loop.
    at = end == std::string::npos ? text.size() : end + 1;
    ++number;
    // Everything from the first semicolon on is a comment, so no value can contain one.
    line = trimmed(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    const size_t space = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : trimmed(line.substr(space));
    const std::string where = path + " line " + std::to_string(number) + ": ";
    const auto is = [&](const char* name) { return strcasecmp(keyword.c_str(), name) == 0; };
    // Applies before the keyword is looked up, so an unknown keyword standing alone is reported as
    // having no value.
    if (value.empty()) return where + keyword + " has no value";
    if (is("LEAGUE")) {
      out.league = value;
    } else if (is("ADDRESS")) {
      out.address = value;
      if (!valid_ftn_address(value)) return where + "not an FTN address: " + value;
    } else if (is("BOARD")) {
      out.board = value;
      if (value.size() > BOARD_NAME_MAX) return where + "the board name is longer than 40";
    } else if (is("HUB")) {
      out.hub = value;
      if (!valid_ftn_address(value)) return where + "not an FTN address: " + value;
    } else if (is("KEY")) {
      // The value is left out of the message, unlike with a bad address, so the key is not
      // repeated in the error.
      if (!parse_league_key(value, out.key)) return where + "the key is not 64 hex digits";
      // Kept apart from the key itself, so that a missing KEY line can be told after the loop.
      have_key = true;
    } else if (is("DOORDIR")) {
      out.door_folder = beside(path, value);
    } else if (is("STATEDIR")) {
      out.state_folder = beside(path, value);
    } else if (is("INBOUND")) {
      out.inbound = beside(path, value);
    } else if (is("UNSECUREINBOUND")) {
      out.unsecure_inbound = beside(path, value);
    } else if (is("HUBBOX")) {
      if (!parse_destination(path, value, out.to_hub, false)) return where + "no folder";
    } else if (is("MEMBER")) {
      Destination member;
      if (!parse_destination(path, value, member, true))
        return where + "MEMBER takes an FTN address and a folder";
      // Addresses are compared as written, byte for byte.
      for (const Destination& seen : out.members)
        if (seen.address == member.address) return where + member.address + " is named twice";
      out.members.push_back(member);
    } else if (is("PLAINBULLETIN")) {
      out.plain_bulletin = beside(path, value);
    } else if (is("ANSIBULLETIN")) {
      out.ansi_bulletin = beside(path, value);
    } else if (is("RIPBULLETIN")) {
      out.rip_bulletin = beside(path, value);
    } else if (is("LOGFILE")) {
      out.log_file = beside(path, value);
    } else {
      return where + "unknown keyword " + keyword;
    }
  }
  const std::string missing = path + ": ";
  if (out.league.empty()) return missing + "LEAGUE is missing";
  if (out.league.size() > LEAGUE_NAME_MAX || out.league.front() == ' ')
    return missing + "the league name must be 1 to 40 characters";
  // Read as unsigned, so bytes from 0x80 up compare as large values and are refused.
  for (const unsigned char c : out.league)
    if (c < 0x20 || c >= 0x7F) return missing + "the league name must be plain ASCII";
  if (out.address.empty()) return missing + "ADDRESS is missing";
  if (out.hub.empty()) return missing + "HUB is missing";
  if (!have_key) return missing + "KEY is missing";
  if (out.inbound.empty()) return missing + "INBOUND is missing";
  // The board name is required only where there is a door, so a hub without one may leave it out.
  if (out.board.empty() && out.has_door()) return missing + "BOARD is missing";
  if (out.is_hub()) {
    if (out.members.empty()) return missing + "a hub needs MEMBER lines";
  } else if (out.to_hub.folder.empty()) {
    return missing + "HUBBOX is missing";
  }
  // A configuration that is neither a hub nor has a door would have no part to play in the league.
  if (!out.is_hub() && !out.has_door()) return missing + "a member needs its DOORDIR";
  // The state folder comes first because the default log path is built from it: /bbs/league.cfg
  // with neither set gives /bbs/LEAGUE and /bbs/LEAGUE/MORLEAGUE.LOG.
  if (out.state_folder.empty()) out.state_folder = beside(path, "LEAGUE");
  if (out.log_file.empty()) out.log_file = out.state_folder + "/MORLEAGUE.LOG";
  out.to_hub.address = out.hub;
  return "";
}
