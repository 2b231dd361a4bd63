// The frame diff: a painter that follows the terminal's cursor and colour as
// it writes, run once over what is there and once after a clear; the shorter wins.
#include "doorkit/codecs/frame_diff.h"

#include <algorithm>
#include <optional>

#include "doorkit/codecs/markup.h"

namespace {

constexpr int CELLS = SCREEN_ROWS * SCREEN_COLUMNS;
constexpr int LAST_CELL = CELLS - 1;
constexpr uint8_t AVATAR_COMMAND = 0x16;
constexpr uint8_t AVATAR_REPEAT = 0x19;
constexpr int MAX_AVATAR_RUN = 255;
constexpr int LINE_FEED = 10;
// ^Y c n costs three bytes: shorter runs go out as they are.
constexpr int MIN_AVATAR_RUN = 4;
// Below this many cells to change, a clear and a repaint never pays.
constexpr int CLEAR_WORTH_TRYING = 40;

constexpr uint8_t BACKGROUND = 0xF0;  // background and blink (or bright background)

bool blank(ScreenCell cell) { return cell.character == ' '; }

bool same_background(int a, int b) {
  return a >= 0 && b >= 0 && (a & BACKGROUND) == (b & BACKGROUND);
}

// Bytes a terminal acts on instead of drawing.
bool control(uint8_t c) {
  return c == 0 || c == 7 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == 27;
}

std::string csi_count(int count, char final_byte) {
  std::string out = "\x1b[";
  if (count != 1) out += std::to_string(count);
  out += final_byte;
  return out;
}

std::string repeated(const std::string& unit, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

void keep_shorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// After SGR 0 a BBS terminal draws grey on black: a reset need name only
// what differs from that. The first colour of all still goes in full.
std::string bbs_attribute_change(int from, uint8_t to) {
  static constexpr char ANSI_DIGIT[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  std::string best = ansi_attribute_change(from, to);
  if (from < 0 || from == int(to)) return best;
  std::string reset = "\x1b[0";
  if (to & 0x80) reset += ";5";
  if (to & 0x08) reset += ";1";
  if ((to & 0x07) != 7) reset += std::string(";3") + ANSI_DIGIT[to & 0x07];
  if ((to & 0x70) != 0) reset += std::string(";4") + ANSI_DIGIT[(to >> 4) & 0x07];
  reset += 'm';
  keep_shorter(best, reset);
  return best;
}

class Painter {
 public:
  Painter(const Frame& last, const Frame& next, Emulation emulation, bool bbs_terminal)
      : next_(next),
        avatar_(emulation == Emulation::Avatar),
        bbs_(bbs_terminal && emulation == Emulation::Ansi),
        row_(last.screen.row),
        column_(last.screen.column),
        cursor_known_(last.cursor_known),
        attribute_(last.attribute_known ? last.screen.attribute : -1),
        start_(last.cursor_known ? last.screen.row * SCREEN_COLUMNS + last.screen.column : -1),
        saved_known_(bbs_ && last.saved_known),
        saved_(last.screen.saved_row * SCREEN_COLUMNS + last.screen.saved_column),
        saved_attribute_(last.saved_attribute) {
    for (int i = 0; i < CELLS; ++i) {
      cells_[i] = last.screen.cells[i / SCREEN_COLUMNS][i % SCREEN_COLUMNS];
      known_[i] = last.known[i / SCREEN_COLUMNS][i % SCREEN_COLUMNS];
    }
  }

  int needed_count() const {
    int count = 0;
    for (int i = 0; i < CELLS; ++i) count += needed(i);
    return count;
  }

  // ESC[2J erases in the current colour; the very first clear of a session
  // also goes as a form feed with a home, for terminals that know no better.
  void ansi_clear(uint8_t attribute, bool first) {
    if (!same_background(attribute_, attribute)) set_pen(attribute);
    out_ += first ? "\f\x1b[2J\x1b[H" : "\x1b[2J";
    cleared(first);
  }

  // AVT/0's form feed clears and sets the colour to 3 (cyan on black).
  void avatar_clear() {
    out_ += '\f';
    attribute_ = 3;
    cleared(true);
  }

  void paint() {
    last_needed_ = -1;
    for (int k = CELLS - 1; k >= 0 && last_needed_ < 0; --k) {
      if (needed(k)) last_needed_ = k;
    }
    if (last_needed_ < 0) return;
    note_inks();
    int tail[SCREEN_ROWS];
    for (int r = 0; r < SCREEN_ROWS; ++r) tail[r] = blank_tail(r);
    int i = 0;
    for (;;) {
      const int j = next_needed(i);
      if (j < 0) break;
      const int r = j / SCREEN_COLUMNS, c = j % SCREEN_COLUMNS;
      if (c >= tail[r] && erase_pays(r, c)) {
        erase(j);
        i = (r + 1) * SCREEN_COLUMNS;
        continue;
      }
      if (j == LAST_CELL) break;  // writing it would scroll the screen
      i = j + draw(j);
    }
  }

  // Leaves the cursor where the program's is. A cursor brought back to where
  // it stood (a timer's tick, a status field) is saved at the last cell
  // drawn or at the place it comes back to, whichever move costs more, so
  // that the next such frame makes that move with ESC[u.
  void finish() {
    if (!next_.cursor_known) return;
    const int target = next_.screen.row * SCREEN_COLUMNS + next_.screen.column;
    const size_t before = out_.size();
    go(target, false);
    if (returns() && !saved_in_frame_ && !used_saved_ && out_.size() > before + 3 &&
        !saved_here(target))
      save_cursor_here();
  }

  bool returns() const {
    return bbs_ && start_ >= 0 && next_.cursor_known && attribute_ >= 0 &&
           start_ == next_.screen.row * SCREEN_COLUMNS + next_.screen.column;
  }

  // Before the last cell of a frame that returns: saved there when coming
  // here costs more than going back.
  void maybe_save_at_last(int j) {
    // Just past column 80 the terminal's own cursor is not yet at j.
    if (j != last_needed_ || wrap_pending_ || !returns() || saved_here(j)) return;
    const int target = next_.screen.row * SCREEN_COLUMNS + next_.screen.column;
    const size_t away = move_cost(start_, j);
    if (away > 3 && away >= move_cost(std::min(j + 1, LAST_CELL), target)) save_cursor_here();
  }

  const std::string& bytes() const { return out_; }

  void note_knowledge(Frame& shown) const {
    for (int i = 0; i < CELLS; ++i) shown.known[i / SCREEN_COLUMNS][i % SCREEN_COLUMNS] = known_[i];
    shown.cursor_known = cursor_known_ && !wrap_pending_;
    shown.attribute_known = attribute_ >= 0;
    shown.saved_known = saved_known_;
    shown.saved_attribute = saved_attribute_;
    shown.screen.saved_row = saved_ / SCREEN_COLUMNS;
    shown.screen.saved_column = saved_ % SCREEN_COLUMNS;
  }

 private:
  const ScreenCell& wanted(int i) const {
    return next_.screen.cells[i / SCREEN_COLUMNS][i % SCREEN_COLUMNS];
  }
  bool wanted_known(int i) const { return next_.known[i / SCREEN_COLUMNS][i % SCREEN_COLUMNS]; }

  bool needed(int i) const {
    return wanted_known(i) && (!known_[i] || !looks_same(cells_[i], wanted(i)));
  }

  // For each cell, the colour of the next character still to draw from there
  // on (-1: none): a blank's pen is chosen with it in mind.
  void note_inks() {
    int ink = -1;
    for (int i = last_needed_ + 1; i < CELLS; ++i) ink_[i] = -1;
    for (int i = last_needed_; i >= 0; --i) {
      if (needed(i) && !blank(wanted(i))) ink = wanted(i).attribute;
      ink_[i] = ink;
    }
  }

  std::string change(int from, int to) const {
    if (avatar_) return avatar_attribute_change(from, uint8_t(to));
    return bbs_ ? bbs_attribute_change(from, uint8_t(to))
                : ansi_attribute_change(from, uint8_t(to));
  }

  // The pen to draw or erase blank cell i in: the current one when its
  // background fits, else the cheapest of the cell's own colour, the current
  // foreground on the new background and the next character's colour,
  // counting the change to that character too.
  int pen_for_blank(int i) const {
    const int want = wanted(i).attribute;
    if (same_background(attribute_, want)) return attribute_;
    const int ink = ink_[i];
    int candidates[3] = {want, -1, -1};
    if (attribute_ >= 0) candidates[1] = (attribute_ & ~BACKGROUND) | (want & BACKGROUND);
    if (same_background(ink, want)) candidates[2] = ink;
    int best = want;
    size_t best_cost = SIZE_MAX;
    for (int pen : candidates) {
      if (pen < 0) continue;
      const size_t cost = change(attribute_, pen).size() + (ink >= 0 ? change(pen, ink).size() : 0);
      if (cost < best_cost) {
        best = pen;
        best_cost = cost;
      }
    }
    return best;
  }

  int next_needed(int from) const {
    for (int i = from; i < CELLS; ++i) {
      if (needed(i)) return i;
    }
    return -1;
  }

  void cleared(bool homed) {
    for (int i = 0; i < CELLS; ++i) {
      cells_[i] = {' ', uint8_t(attribute_)};
      known_[i] = true;
    }
    row_ = 0;
    column_ = 0;
    wrap_pending_ = false;
    // A VT terminal does not home on ESC[2J: the next move is absolute.
    cursor_known_ = homed;
  }

  // The first column of the row's wanted blank run that reaches the line end
  // on one background (SCREEN_COLUMNS when there is none).
  int blank_tail(int r) const {
    const int base = r * SCREEN_COLUMNS;
    const int last = base + SCREEN_COLUMNS - 1;
    if (!wanted_known(last) || !blank(wanted(last))) return SCREEN_COLUMNS;
    const ScreenCell look = wanted(last);
    int c = SCREEN_COLUMNS - 1;
    while (c > 0 && wanted_known(base + c - 1) && looks_same(look, wanted(base + c - 1))) {
      --c;
    }
    return c;
  }

  bool erase_pays(int r, int c) const {
    const int base = r * SCREEN_COLUMNS;
    if (r == SCREEN_ROWS - 1 && needed(LAST_CELL)) return true;  // nothing else reaches it
    int paint = 0, run = 0;
    for (int k = c; k <= SCREEN_COLUMNS; ++k) {
      if (k < SCREEN_COLUMNS && needed(base + k)) {
        ++run;
        continue;
      }
      paint += avatar_ && run >= MIN_AVATAR_RUN ? 3 : run;
      run = 0;
    }
    const bool colour_fits = same_background(attribute_, wanted(base + c).attribute);
    const int erase = (colour_fits ? 0 : avatar_ ? 3 : 6) + (avatar_ ? 2 : 3);
    return erase < paint;
  }

  void erase(int j) {
    go(j, false);
    set_pen(pen_for_blank(j));  // the erased cells take its background
    out_ += avatar_ ? "\x16\x07" : "\x1b[K";
    const int end = (j / SCREEN_COLUMNS + 1) * SCREEN_COLUMNS;
    for (int k = j; k < end; ++k) {
      cells_[k] = {' ', uint8_t(attribute_)};
      known_[k] = true;
    }
  }

  // Draws cell j (and, for AVATAR, the run that starts there); returns how many cells.
  int draw(int j) {
    go(j, true);
    set_pen(blank(wanted(j)) ? pen_for_blank(j) : wanted(j).attribute);
    maybe_save_at_last(j);
    const uint8_t character = wanted(j).character;
    const ScreenCell drawn{character, uint8_t(attribute_)};
    if (avatar_) {
      int n = 1;
      while (j + n < LAST_CELL && n < MAX_AVATAR_RUN && wanted_known(j + n) &&
             wanted(j + n).character == character && looks_same(drawn, wanted(j + n))) {
        ++n;
      }
      if (n == LINE_FEED) --n;  // a count byte of 10 would not survive such a host either
      if (n >= MIN_AVATAR_RUN) {
        out_ += std::string{char(AVATAR_REPEAT), char(character), char(n)};
        for (int k = 0; k < n; ++k) wrote(j + k, drawn);
        return n;
      }
    }
    if (avatar_ &&
        (character == AVATAR_COMMAND || character == AVATAR_REPEAT || control(character))) {
      out_ += std::string{char(AVATAR_REPEAT), char(character), '\x01'};
    } else {
      out_ += char(control(character) ? ' ' : character);
    }
    wrote(j, drawn);
    return 1;
  }

  void wrote(int i, ScreenCell cell) {
    cells_[i] = cell;
    known_[i] = true;
    row_ = (i + 1) / SCREEN_COLUMNS;
    column_ = (i + 1) % SCREEN_COLUMNS;
    // After column 80 terminals differ (a wrap done or pending): only a
    // character written next lands in the same place on both.
    wrap_pending_ = column_ == 0;
  }

  void set_pen(int target) {
    if (attribute_ == target) return;
    out_ += change(attribute_, target);
    attribute_ = target;
  }

  // A cell that can be written again on the way instead of moving over it.
  bool resendable(int i) const {
    const ScreenCell& cell = cells_[i];
    if (!known_[i] || i == LAST_CELL || attribute_ < 0) return false;
    // A blank looks the same again in any pen on its background.
    const bool pen_fits =
        blank(cell) ? same_background(cell.attribute, attribute_) : cell.attribute == attribute_;
    if (!pen_fits) return false;
    if (control(cell.character)) return false;
    if (avatar_ && (cell.character == AVATAR_COMMAND || cell.character == AVATAR_REPEAT))
      return false;
    return !wanted_known(i) || looks_same(cell, wanted(i));
  }

  bool resendable(int from, int to) const {
    for (int k = from; k < to; ++k) {
      if (!resendable(k)) return false;
    }
    return true;
  }

  std::string resent(int from, int to) const {
    std::string out;
    for (int k = from; k < to; ++k) out += char(cells_[k].character);
    return out;
  }

  std::string absolute(int r, int c) const {
    if (avatar_) {
      // A host that turns line feeds into CR LF would break an argument byte
      // of 10: go to the row or column before it and step on.
      const bool row_ten = r + 1 == LINE_FEED, column_ten = c + 1 == LINE_FEED;
      std::string out{char(AVATAR_COMMAND), '\x08', char(row_ten ? r : r + 1),
                      char(column_ten ? c : c + 1)};
      if (row_ten) out += "\x16\x04";
      if (column_ten) out += "\x16\x06";
      return out;
    }
    if (c == 0) return r == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(r + 1) + "H";
    return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
  }

  // Moves to cell i. for_character: a character follows, so a cursor that
  // has just passed column 80 is already in the right place.
  void go(int i, bool for_character) {
    const int r = i / SCREEN_COLUMNS, c = i % SCREEN_COLUMNS;
    const int here = row_ * SCREEN_COLUMNS + column_;
    if (cursor_known_ && here == i && (for_character || !wrap_pending_)) return;
    std::string best = absolute(r, c);
    bool by_resending = false;
    if (cursor_known_ && !wrap_pending_) relative_moves(row_, column_, r, c, best);
    // Only with the pen it was saved with: some terminals restore that too.
    if (saved_known_ && attribute_ >= 0 && attribute_ == saved_attribute_ &&
        saved_ / SCREEN_COLUMNS == r) {
      const int from = saved_ % SCREEN_COLUMNS;
      if (from == c) {
        keep_shorter(best, "\x1b[u");
      } else if (from > c && from - c <= 2) {
        keep_shorter(best, "\x1b[u" + std::string(size_t(from - c), '\b'));
      }
    }
    if (cursor_known_ && i > here && size_t(i - here) < best.size() && (for_character || c != 0) &&
        resendable(here, i)) {
      best = resent(here, i);
      by_resending = true;
    }
    out_ += best;
    if (best.rfind("\x1b[u", 0) == 0) used_saved_ = true;
    row_ = r;
    column_ = c;
    cursor_known_ = true;
    wrap_pending_ = by_resending && c == 0;
  }

  void relative_moves(int from_row, int from_column, int r, int c, std::string& best) const {
    const int rows = r - from_row;
    if (rows == 0) {
      along_row(r, from_column, c, "", best);
    } else if (rows > 0) {
      // Down by CR LF lands in column 1 whatever the host does to a line feed.
      if (size_t(2 * rows) < best.size()) along_row(r, 0, c, repeated("\r\n", rows), best);
      if (avatar_) {
        if (size_t(2 * rows) < best.size())
          along_row(r, from_column, c, repeated("\x16\x04", rows), best);
      } else {
        along_row(r, from_column, c, csi_count(rows, 'B'), best);
      }
    } else if (avatar_) {
      if (size_t(-2 * rows) < best.size())
        along_row(r, from_column, c, repeated("\x16\x03", -rows), best);
    } else {
      along_row(r, from_column, c, csi_count(-rows, 'A'), best);
    }
  }

  // What the cheapest move from cell from to cell to costs.
  size_t move_cost(int from, int to) const {
    std::string best = absolute(to / SCREEN_COLUMNS, to % SCREEN_COLUMNS);
    relative_moves(from / SCREEN_COLUMNS, from % SCREEN_COLUMNS, to / SCREEN_COLUMNS,
                   to % SCREEN_COLUMNS, best);
    return best.size();
  }

  void save_cursor_here() {
    out_ += "\x1b[s";
    saved_known_ = true;
    saved_ = row_ * SCREEN_COLUMNS + column_;
    saved_attribute_ = attribute_;
    saved_in_frame_ = true;
  }

  bool saved_here(int i) const {
    return saved_known_ && saved_ == i && attribute_ >= 0 && saved_attribute_ == attribute_;
  }

  // The ways along row r from column from to column to, after prefix.
  void along_row(int r, int from, int to, const std::string& prefix, std::string& best) const {
    if (to == from) {
      keep_shorter(best, prefix);
    } else if (to > from) {
      const int n = to - from;
      if (avatar_) {
        if (size_t(2 * n) < best.size()) keep_shorter(best, prefix + repeated("\x16\x06", n));
      } else {
        keep_shorter(best, prefix + csi_count(n, 'C'));
      }
      const int base = r * SCREEN_COLUMNS;
      if (size_t(n) < best.size() && resendable(base + from, base + to)) {
        keep_shorter(best, prefix + resent(base + from, base + to));
      }
    } else {
      const int n = from - to;
      if (size_t(n) < best.size()) keep_shorter(best, prefix + std::string(size_t(n), '\b'));
      if (!avatar_) keep_shorter(best, prefix + csi_count(n, 'D'));
    }
    if (from != 0 && to < from) along_row(r, 0, to, prefix + "\r", best);
  }

  const Frame& next_;
  const bool avatar_;
  const bool bbs_;  // a BBS's ANSI terminal: a saved cursor, grey on black after SGR 0
  ScreenCell cells_[CELLS];
  bool known_[CELLS];
  int ink_[CELLS];
  int row_;
  int column_;
  bool cursor_known_;
  bool wrap_pending_ = false;
  int attribute_;    // -1: unknown
  const int start_;  // the cursor before the frame, -1: unknown
  bool saved_known_;
  int saved_;  // the cell saved with ESC[s
  int saved_attribute_;
  bool saved_in_frame_ = false;
  bool used_saved_ = false;  // a move of this frame went by ESC[u
  int last_needed_ = -1;     // the last cell this frame paints
  std::string out_;
};

bool all_known(const Frame& frame) {
  for (const auto& row : frame.known) {
    if (!std::all_of(std::begin(row), std::end(row), [](bool k) { return k; })) return false;
  }
  return true;
}

bool nothing_known(const Frame& frame) {
  for (const auto& row : frame.known) {
    if (std::any_of(std::begin(row), std::end(row), [](bool k) { return k; })) return false;
  }
  return true;
}

// The colour to clear in: the background most blanks of the wanted picture
// have, in the colour most of those blanks were drawn in.
uint8_t clear_colour(const Frame& next) {
  int count[256] = {};
  int on[16] = {};
  for (const auto& row : next.screen.cells) {
    for (const ScreenCell& cell : row) {
      if (!blank(cell)) continue;
      ++count[cell.attribute];
      ++on[cell.attribute >> 4];
    }
  }
  const int background = int(std::max_element(on, on + 16) - on);
  return uint8_t(background * 16 +
                 (std::max_element(count + background * 16, count + background * 16 + 16) -
                  (count + background * 16)));
}

}  // namespace

Frame::Frame() : cursor_known(false), attribute_known(false) { set_known(false); }

void Frame::set_known(bool value) {
  for (auto& row : known) std::fill(std::begin(row), std::end(row), value);
}

bool looks_same(ScreenCell shown, ScreenCell wanted) {
  if (blank(wanted) && blank(shown)) return same_background(shown.attribute, wanted.attribute);
  return shown == wanted;
}

FrameDiff frame_diff(const Frame& last, const Frame& next, Emulation emulation, bool bbs_terminal) {
  // A plain terminal has no cursor control: its text goes out as it comes.
  if (emulation == Emulation::Plain) return {std::string(), last};
  Painter over(last, next, emulation, bbs_terminal);
  const int needed = over.needed_count();
  over.paint();
  over.finish();
  std::optional<Painter> cleared;
  if (needed > CLEAR_WORTH_TRYING && all_known(next)) {
    cleared.emplace(last, next, emulation, bbs_terminal);
    if (emulation == Emulation::Avatar) {
      cleared->avatar_clear();
    } else {
      cleared->ansi_clear(clear_colour(next), nothing_known(last));
    }
    cleared->paint();
    cleared->finish();
    // What a terminal nobody knows holds must go, even where the picture is blank.
    if (cleared->bytes().size() >= over.bytes().size() && !nothing_known(last)) cleared.reset();
  }
  const Painter& best = cleared ? *cleared : over;
  FrameDiff diff{best.bytes(), last};
  ScreenInterpreter interpreter(diff.shown.screen);
  interpreter.set_avatar(emulation == Emulation::Avatar);
  interpreter.feed(reinterpret_cast<const uint8_t*>(diff.bytes.data()), diff.bytes.size());
  best.note_knowledge(diff.shown);
  return diff;
}
