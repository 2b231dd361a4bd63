/*
 * Compares two screens cell by cell and builds a readable report of where they differ. Each kind
 * of screen is first wrapped in a Side, whose functions take 1-based rows and columns, so one
 * compare serves terminal against shadow as well as terminal against terminal. An empty report
 * means a match. Rows are turned from CP437 into UTF-8 for the reports and dumps.
 */
#include "tests/support/screen_check.h"

#include <cstdio>
#include <functional>
#include <set>

#include "doorkit/codecs/cp437.h"

namespace {

// Trims trailing spaces only; a zero byte at the end counts as text and is kept. An all-space row
// gives an empty string.
std::string utf8_row(const std::string& cp437) {
  std::string line;
  size_t end = cp437.find_last_not_of(' ');
  if (end == std::string::npos) return line;
  for (size_t i = 0; i <= end; ++i) {
    uint8_t byte = uint8_t(cp437[i]);
    uint32_t cp = cp437_glyph(byte);
    // A byte without a glyph becomes a space, which keeps the columns aligned and NULs out of the
    // message.
    if (cp == 0) cp = ' ';
    if (cp < 0x80) {
      line += char(cp);
    } else if (cp < 0x800) {
      line += char(0xC0 | (cp >> 6));
      line += char(0x80 | (cp & 0x3F));
    } else {
      // Three bytes cover the rest of the 16-bit range: U+2591 becomes E2 96 91.
      line += char(0xE0 | (cp >> 12));
      line += char(0x80 | ((cp >> 6) & 0x3F));
      line += char(0x80 | (cp & 0x3F));
    }
  }
  return line;
}

std::string dump(const std::function<std::string(int)>& row_text) {
  std::string out;
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + utf8_row(row_text(r)) + "\n";
  }
  return out;
}

std::string describe(uint8_t character, uint8_t attribute) {
  char text[48];
  std::snprintf(text, sizeof text, "0x%02X '%s' attr 0x%02X", character,
                utf8_row(std::string(1, char(character))).c_str(), attribute);
  return text;
}

// A zero byte looks the same as a space to the caller, so compare and shows_colour treat both as
// blank.
bool shows_blank(uint8_t character) { return character == ' ' || character == 0; }

// The functions made below capture their screen by reference, so a Side must not outlive it; the
// cursor is a copy taken when the Side is built.
struct Side {
  std::function<TerminalCell(int, int)> cell;
  std::function<std::string(int)> row_text;
  TerminalPosition cursor;
  const char* name;
};

::testing::AssertionResult compare(const Side& a, const Side& b, bool compare_cursor,
                                   bool as_seen = true) {
  std::string report;
  std::set<int> rows;
  int differences = 0;
  for (int r = 1; r <= SCREEN_ROWS; ++r) {
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
      TerminalCell x = a.cell(r, c), y = b.cell(r, c);
      // Mask 0x77 drops bits 3 and 7, intensity and blink. For two blanks the next step also drops
      // the foreground: 0xFF becomes 0xF0, and 0x77 becomes 0x70, background colour alone.
      uint8_t mask = (x.erased || y.erased) ? 0x77 : 0xFF;
      // A blank shows its background only.
      if (as_seen && shows_blank(x.character) && shows_blank(y.character)) mask &= 0xF0;
      // Characters must be equal even between blanks, so a zero byte against a space is still a
      // difference.
      if (x.character == y.character && (x.attribute & mask) == (y.attribute & mask)) continue;
      rows.insert(r);
      // Details stop after 20 cells but counting goes on: 25 differences list 20 and then "5
      // more". The row set still takes every differing row, once each and in order.
      if (++differences <= 20) {
        report += "  (" + std::to_string(r) + "," + std::to_string(c) + ") " + a.name + " " +
                  describe(x.character, x.attribute) + ", " + b.name + " " +
                  describe(y.character, y.attribute) + "\n";
      }
    }
  }
  if (differences > 20) report += "  ... " + std::to_string(differences - 20) + " more\n";
  for (int r : rows) {
    report += std::string("  row ") + std::to_string(r) + " " + a.name + ": |" +
              utf8_row(a.row_text(r)) + "|\n  row " + std::to_string(r) + " " + b.name + ": |" +
              utf8_row(b.row_text(r)) + "|\n";
  }
  // A cursor mismatch alone is enough to fail, since it makes the report non-empty.
  if (compare_cursor && !(a.cursor == b.cursor)) {
    report += std::string("  cursor ") + a.name + " (" + std::to_string(a.cursor.row) + "," +
              std::to_string(a.cursor.column) + "), " + b.name + " (" +
              std::to_string(b.cursor.row) + "," + std::to_string(b.cursor.column) + ")\n";
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screens differ:\n" << report;
}

Side terminal_side(const BbsTerminal& t, const char* name) {
  return {[&t](int r, int c) { return t.cell(r, c); }, [&t](int r) { return t.row_text(r); },
          t.cursor(), name};
}

// The shadow counts rows and columns from 0, so cell (1,1) reads cells[0][0] and the cursor gets 1
// added. Its cells are never marked erased; only the terminal's side can loosen the mask that way.
Side shadow_side(const ShadowScreen& screen) {
  return {[&screen](int r, int c) {
            const ScreenCell& cell = screen.cells[r - 1][c - 1];
            return TerminalCell{cell.character, cell.attribute, false};
          },
          [&screen](int r) { return shadow_row_text(screen, r); },
          {screen.row + 1, screen.column + 1},
          "shadow"};
}

}  // namespace

std::string shadow_row_text(const ShadowScreen& screen, int row) {
  std::string text;
  for (const ScreenCell& cell : screen.cells[row - 1]) text += char(cell.character);
  return text;
}

std::string screen_dump(const ShadowScreen& screen) {
  return dump([&screen](int r) { return shadow_row_text(screen, r); });
}

std::string screen_dump(const BbsTerminal& terminal) {
  return dump([&terminal](int r) { return terminal.row_text(r); });
}

::testing::AssertionResult screens_match_exactly(const BbsTerminal& terminal,
                                                 const ShadowScreen& screen) {
  // Passing false for as_seen keeps a blank's foreground in the comparison; the looser mask for
  // erased cells still applies.
  return compare(terminal_side(terminal, "terminal"), shadow_side(screen), true, false);
}

::testing::AssertionResult screens_match(const BbsTerminal& terminal, const ShadowScreen& screen,
                                         bool compare_cursor) {
  return compare(terminal_side(terminal, "terminal"), shadow_side(screen), compare_cursor);
}

::testing::AssertionResult screens_match(const BbsTerminal& a, const BbsTerminal& b,
                                         bool compare_cursor) {
  return compare(terminal_side(a, "first"), terminal_side(b, "second"), compare_cursor);
}

::testing::AssertionResult shows_colour(const TerminalCell& cell, uint8_t attribute) {
  // For a space, 0x1F passes where 0x17 is wanted, as both leave 0x10 under the mask; for a letter
  // the same pair fails.
  const uint8_t mask = shows_blank(cell.character) ? 0xF0 : 0xFF;
  if ((cell.attribute & mask) == (attribute & mask)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << describe(cell.character, cell.attribute) << ", wanted attr " << int(attribute);
}
