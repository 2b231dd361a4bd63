/*
 * Lays the standings out once as a list of rows and lets the plain, ANSI and RIPscrip writers draw
 * that same list, so the three bulletins agree in content. Before writing, check_league_outputs
 * compares the configured paths with files and folders that must be left alone.
 * write_league_bulletins then creates, finishes and installs the outputs in three separate passes.
 * An output path of NONE turns that bulletin off.
 */
#include "league/league_bulletins.h"

#include <cstring>

#include "bulletin/bulletin_outputs.h"
#include "bulletin/inert_names.h"
#include "bulletin/output_guard.h"
#include "bulletin/rip_bulletin.h"
#include "shared/box_chars.h"
#include "shared/score_line.h"

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr int BOX_COLUMNS = 76;
constexpr const char* MONTH_NAMES[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// The kind of a row picks its colour in sgr and rip_colour; Frame is used just for the box drawn
// around a row, not for a row itself.
enum class Ink { Frame, Title, Heading, Entry, Board, Footer };

// The lines of the bulletin, one kind of line each, drawn by the three writers.
struct Row {
  Ink ink;
  std::string text;
  // A boxed row is centred between borders in the text forms. In RIPscrip it takes a taller step
  // down the screen, and a boxed title also starts a new one.
  bool boxed;
};

// A name from another board as text: no control bytes, no BBS codes, and the
// bytes that end a line or a field kept out.
std::string shown_name(const std::string& name, size_t width) {
  // The buffer starts as zeros and at most 63 bytes are copied, so the text stays terminated even
  // when strncpy fills its whole limit.
  char buffer[64] = {};
  std::strncpy(buffer, name.c_str(), std::min(sizeof buffer - 1, width));
  make_name_printable(buffer, sizeof buffer);
  make_name_inert(buffer, sizeof buffer);
  return buffer;
}

std::string month_title(int year, int month) {
  // A month outside 1 to 12 prints as "?" instead of reading past the table.
  return std::string(month >= 1 && month <= 12 ? MONTH_NAMES[month - 1] : "?") + " " +
         std::to_string(year);
}

std::string board_name_of(const LeaguePacket& p, const std::string& address) {
  for (const BoardLine& b : p.boards)
    if (b.address == address) return b.name;
  // An entry whose board is not in the packet's list is shown under its address.
  return address;
}

std::string caller_line(size_t rank, const LeaguePacket& p, const EntryLine& e) {
  char line[160];
  // The column widths here must match those of the heading in add_callers: 3, 35, 16, 6 and 10.
  // The precision in %-16.16s also cuts the board, so a long name cannot push the numbers out of
  // line.
  std::snprintf(line, sizeof line, " %3zu %-35s %-16.16s %6lu %10lu", rank,
                shown_name(e.name, CALLER_NAME_MAX).c_str(),
                shown_name(board_name_of(p, e.address), 16).c_str(),
                static_cast<unsigned long>(e.games), static_cast<unsigned long>(e.points));
  return line;
}

std::string board_line(size_t rank, const BoardLine& b) {
  char line[160];
  // Uses the same widths as the board heading in bulletin_rows: 3, 40, 13, 7 and 10.
  std::snprintf(line, sizeof line, " %3zu %-40s %-13s %7lu %10llu", rank,
                shown_name(b.name, BOARD_NAME_MAX).c_str(), b.address.c_str(),
                static_cast<unsigned long>(b.callers), static_cast<unsigned long long>(b.points));
  return line;
}

// Serves both this month and last month. A null packet and one without entries both give the "No
// scores yet." line; otherwise the first count entries are taken in the packet's own order and
// ranked from 1, with no sorting here.
void add_callers(std::vector<Row>& rows, const LeaguePacket* p, size_t count) {
  char heading[160];
  std::snprintf(heading, sizeof heading, " %3s %-35s %-16s %6s %10s", "#", "Caller", "Board",
                "Games", "Points");
  rows.push_back({Ink::Heading, heading, false});
  if (p == nullptr || p->entries.empty()) {
    rows.push_back({Ink::Entry, "     No scores yet.", false});
    return;
  }
  for (size_t i = 0; i < p->entries.size() && i < count; ++i)
    rows.push_back({Ink::Entry, caller_line(i + 1, *p, p->entries[i]), false});
}

// Builds the whole bulletin in reading order: this month's callers, the best boards, last month's
// callers and the credit line.
std::vector<Row> bulletin_rows(const LeagueBulletinData& d) {
  std::vector<Row> rows;
  // Null stands for a month without a packet, so this_month is not looked at unless have_this is
  // set.
  const LeaguePacket* now = d.have_this ? &d.this_month : nullptr;
  rows.push_back(
      {Ink::Title, d.league + " - league standings for " + month_title(d.year, d.month), true});
  add_callers(rows, now, BULLETIN_CALLERS);
  rows.push_back({Ink::Title, "The best boards of " + month_title(d.year, d.month), true});
  char heading[160];
  std::snprintf(heading, sizeof heading, " %3s %-40s %-13s %7s %10s", "#", "Board", "Address",
                "Callers", "Points");
  rows.push_back({Ink::Heading, heading, false});
  if (now == nullptr || now->boards.empty())
    rows.push_back({Ink::Entry, "     No boards yet.", false});
  for (size_t i = 0; now != nullptr && i < now->boards.size() && i < BULLETIN_BOARDS; ++i)
    rows.push_back({Ink::Board, board_line(i + 1, now->boards[i]), false});
  int last_year = 0, last_month = 0;
  // January steps back into the year before: month 1 of 2025 gives month 12 of 2024.
  last_year = d.month == 1 ? d.year - 1 : d.year;
  last_month = d.month == 1 ? 12 : d.month - 1;
  rows.push_back({Ink::Title, "Final standings of " + month_title(last_year, last_month), true});
  add_callers(rows, d.have_last ? &d.last_month : nullptr, BULLETIN_LAST_MONTH);
  rows.push_back({Ink::Footer, CREDIT_LINE, true});
  return rows;
}

// The ANSI colour of each kind of line, in the colours of morboard's samples.
const char* sgr(Ink ink) {
  // Each sequence begins with 0, which resets the attributes, so the bold of one row does not
  // carry into the footer's plain grey.
  switch (ink) {
    case Ink::Frame:
      return "\x1b[0;1;34;40m";
    case Ink::Title:
      return "\x1b[0;1;37;40m";
    case Ink::Heading:
      return "\x1b[0;1;33;40m";
    case Ink::Entry:
      return "\x1b[0;1;36;40m";
    case Ink::Board:
      return "\x1b[0;1;32;40m";
    case Ink::Footer:
      return "\x1b[0;37;40m";
  }
  return "";
}

std::string centred(const std::string& text, int columns) {
  // Longer text is cut to the columns. When the space left is odd, the extra blank goes to the
  // right: 9 characters in 76 columns get 33 blanks before and 34 after.
  const int length = int(std::min(text.size(), size_t(columns)));
  const int left = (columns - length) / 2;
  return std::string(size_t(left), ' ') + text.substr(0, size_t(length)) +
         std::string(size_t(columns - length - left), ' ');
}

// Plain and ANSI share this one path; with ansi false the colour and reset sequences are simply
// not sent, and the characters are identical.
void write_text(FILE* out, const LeagueBulletinData& data, bool ansi) {
  const auto colour = [&](Ink ink) {
    if (ansi) std::fputs(sgr(ink), out);
  };
  const auto end = [&]() {
    // The reset comes before the line end, so the colour does not run on into the next line.
    if (ansi) std::fputs("\x1b[0m", out);
    std::fputs(LINE_END, out);
  };
  // A border line is a blank, a corner, 76 horizontals and a corner: 79 columns, which keeps it
  // inside an 80-column screen.
  const auto border = [&](char left, char right) {
    colour(Ink::Frame);
    std::fputc(' ', out);
    std::fputc(left, out);
    for (int i = 0; i < BOX_COLUMNS; ++i) std::fputc(box_char::HORIZONTAL, out);
    std::fputc(right, out);
    end();
  };
  for (const Row& row : bulletin_rows(data)) {
    if (!row.boxed) {
      colour(row.ink);
      std::fputs(row.text.c_str(), out);
      end();
      continue;
    }
    border(box_char::TOP_LEFT, box_char::TOP_RIGHT);
    colour(Ink::Frame);
    std::fputc(' ', out);
    std::fputc(box_char::VERTICAL, out);
    colour(row.ink);
    std::fputs(centred(row.text, BOX_COLUMNS).c_str(), out);
    colour(Ink::Frame);
    std::fputc(box_char::VERTICAL, out);
    end();
    border(box_char::BOTTOM_LEFT, box_char::BOTTOM_RIGHT);
  }
}

// A RIPscrip number in base 36, two digits.
std::string mega(int value) {
  // 20 gives "0K" and 344 gives "9K". Two digits reach 1295; a larger value would wrap, since the
  // high digit is taken modulo 36.
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return std::string{digits[(value / 36) % 36], digits[value % 36]};
}

// The 16-colour palette numbers for the same colours as in sgr: bright cyan is 1;36 there and 11
// here. Change the two together.
int rip_colour(Ink ink) {
  switch (ink) {
    case Ink::Frame:
      return 9;
    case Ink::Title:
      return 15;
    case Ink::Heading:
      return 14;
    case Ink::Entry:
      return 11;
    case Ink::Board:
      return 10;
    case Ink::Footer:
      return 7;
  }
  return 7;
}

}  // namespace

void write_league_plain(FILE* out, const LeagueBulletinData& data) { write_text(out, data, false); }
void write_league_ansi(FILE* out, const LeagueBulletinData& data) { write_text(out, data, true); }

void write_league_rip(FILE* out, const LeagueBulletinData& data) {
  // One screen per part inside a frame, each line a text command at its own
  // row; a title starts a new screen.
  int y = 0;
  for (const Row& row : bulletin_rows(data)) {
    if (row.boxed && row.ink == Ink::Title) {
      // Resets the screen, then draws the frame in colour 9 from 10,10 to 630,344, written as 0A0A
      // and HI9K.
      std::fputs("!|*|c09|R0A0AHI9K", out);
      std::fputs(LINE_END, out);
      // The title sits at 20, the heading at 40 and the first entry at 52. With 20 callers the
      // last entry is at 280, still above the frame's lower edge at 344.
      y = 20;
    }
    std::string label;
    // Leaves two bytes for each character, as an escaped one takes a backslash as well, plus the
    // terminator.
    label.resize(2 * row.text.size() + 1);
    escape_rip_label(row.text.c_str(), label.data(), label.size());
    // Drops the unused tail, so the string ends where the escaped text does.
    label.resize(std::strlen(label.c_str()));
    std::fprintf(out, "!|c%s|@%s%s%s%s", mega(rip_colour(row.ink)).c_str(), mega(20).c_str(),
                 mega(y).c_str(), label.c_str(), LINE_END);
    y += row.boxed ? 20 : 12;
  }
}

std::string check_league_outputs(const LeagueConfig& config, const std::string& config_path) {
  const std::string outputs[] = {config.plain_bulletin, config.ansi_bulletin, config.rip_bulletin};
  // Paths are compared by file identity and not by spelling, so a link or a different way of
  // writing the same path is still recognised.
  std::vector<std::pair<FileIdentity, std::string>> kept = {
      {identify_file(config_path.c_str()), "the configuration " + config_path},
      {identify_file(config.log_file.c_str()), "the log " + config.log_file}};
  std::vector<std::pair<FileIdentity, std::string>> folders = {
      {identify_file(config.inbound.c_str()), "the inbound"},
      {identify_file(config.state_folder.c_str()), "the state folder"}};
  if (!config.to_hub.bso && !config.to_hub.folder.empty())
    folders.push_back({identify_file(config.to_hub.folder.c_str()), "the hub's file box"});
  for (const Destination& m : config.members)
    folders.push_back({identify_file(m.folder.c_str()), "a member's file box"});
  const FileIdentity door = identify_file(config.door_folder.c_str());
  for (const std::string& output : outputs) {
    if (output == "NONE") continue;
    const FileIdentity id = identify_file(output.c_str());
    for (const auto& [other, what] : kept)
      if (same_file(id, other)) return output + " is " + what;
    // Compares the folder that directly holds the output with each listed folder, by device and
    // inode. A folder that does not exist is passed over, as nothing can lie in it yet.
    for (const auto& [folder, what] : folders)
      if (folder.known && id.known && folder.exists && id.folder_dev == folder.dev &&
          id.folder_ino == folder.ino)
        return output + " lies in " + what;
    // Bulletins may go into the door's folder; just the names that is_game_file_name knows are
    // refused there.
    if (config.has_door() && door.known && id.known && door.exists && id.folder_dev == door.dev &&
        id.folder_ino == door.ino && is_game_file_name(id.name))
      return output + " is one of the door's own files";
    // Each accepted output joins the kept files, so two bulletins set to the same path are caught
    // when the second is checked.
    kept.push_back({id, "another bulletin"});
  }
  return "";
}

std::string write_league_bulletins(const LeagueConfig& config, const LeagueBulletinData& data) {
  struct Output {
    // Refers to the path inside config, which outlives this local array.
    const std::string& path;
    void (*write)(FILE*, const LeagueBulletinData&);
    OutputStream stream;
  };
  Output outputs[] = {{config.plain_bulletin, write_league_plain, {}},
                      {config.ansi_bulletin, write_league_ansi, {}},
                      {config.rip_bulletin, write_league_rip, {}}};
  // No installing starts until every bulletin has been created, written and finished, so an error
  // in either of the first two passes returns with the old bulletins still in place.
  for (Output& o : outputs) {
    if (o.path == "NONE") continue;
    o.stream = create_bulletin_output(o.path.c_str());
    if (!o.stream.is_open()) return o.path + ": cannot be written";
    o.write(o.stream.stream(), data);
  }
  for (Output& o : outputs)
    if (o.stream.is_open() && !o.stream.finish()) return o.path + ": cannot be written";
  for (Output& o : outputs)
    if (o.path != "NONE" && !o.stream.install()) return o.path + ": cannot be replaced";
  return "";
}
