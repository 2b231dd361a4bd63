// Bytes the door sends for its screens (the first play screen, a redraw, the
// menu screens, the colour screen, the calendar, the score lists and the quit
// box) for ANSI, AVATAR and plain callers, against the fewest bytes a
// straightforward encoder of what the caller sees needs: a clear (or, for a
// box drawn over a screen, only the cells that change), rows top to bottom,
// the fewest SGR parameters at each colour change, blank runs as spaces or a
// cursor move, CR LF between rows. A blank shows only its background, so its
// foreground is free. The encoder here shares no code with the kit's frame
// diff; its stream is replayed on a shadow screen and must show the same.
// Also the line's bytes a second while a game sits idle.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_door.h"
#include "doorkit/codecs/console_picture.h"
#include "doorkit/codecs/frame_diff.h"
#include "doorkit/door/door.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/memory_connection.h"
#include "doorkit/sysop/sysop_console.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/screens/colour_screen.h"
#include "game/screens/game_timer.h"
#include "game/screens/play_again_question.h"
#include "game/screens/play_screen.h"
#include "game/screens/score_list_screens.h"
#include "game/session/calendar_day.h"
#include "game/session/door_session.h"
#include "game/session/game_loop.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
// PC attributes keep blue in bit 0 and red in bit 2, SGR colours the other way round, so the table
// swaps those bits: PC 1 (blue) becomes 4, giving SGR 34 or 44.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum class Kind { Plain, Ansi, Avatar };

const char* name_of(Kind k) {
  return k == Kind::Plain ? "plain" : k == Kind::Ansi ? "ANSI" : "AVATAR";
}

std::string join(const std::string& parts) { return "\x1b[" + parts + "m"; }

void add(std::string& parts, int value) {
  if (!parts.empty()) parts += ';';
  parts += std::to_string(value);
}

// The shorter of the relative change and a reset with only what differs from grey on black.
std::string fewest_sgr(int from, int to) {
  // An empty string, so a caller may append the result without asking whether the colour changed.
  if (from == to) return {};
  std::string reset = "0";
  // Attribute bits: 0x80 blink, 0x08 bold, the low three the foreground, bits 4 to 6 the
  // background. The reset already gives grey on black, so those two are left out: 0x1F becomes
  // 0;1;44, nine bytes with its escape and the final m.
  if (to & 0x80) add(reset, 5);
  if (to & 0x08) add(reset, 1);
  if ((to & 7) != 7) add(reset, 30 + ANSI_OF_PC[to & 7]);
  if (((to >> 4) & 7) != 0) add(reset, 40 + ANSI_OF_PC[(to >> 4) & 7]);
  std::string best = join(reset);
  // A negative from stands for an unknown pen. Blink and bold are switched off only through the
  // reset, so in these cases the relative form is not tried.
  const bool turns_off =
      from < 0 || ((from & 0x80) && !(to & 0x80)) || ((from & 0x08) && !(to & 0x08));
  if (!turns_off) {
    std::string parts;
    if ((to & 0x80) && !(from & 0x80)) add(parts, 5);
    if ((to & 0x08) && !(from & 0x08)) add(parts, 1);
    if ((to & 7) != (from & 7)) add(parts, 30 + ANSI_OF_PC[to & 7]);
    if (((to >> 4) & 7) != ((from >> 4) & 7)) add(parts, 40 + ANSI_OF_PC[(to >> 4) & 7]);
    // From 0x17 to 0x1F only bold is added, so the four bytes of ESC[1m replace the nine of the
    // reset form. On a tie the reset form stays.
    if (join(parts).size() < best.size()) best = join(parts);
  }
  return best;
}

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

Cell cell_at(const ShadowScreen& s, int r, int c) {
  return {s.cells[r][c].character, s.cells[r][c].attribute};
}

// Picks the attribute that the clear should leave behind, so that the largest number of blanks
// need not be drawn. On a tie the lowest attribute wins, and a screen without any space gives 0.
int most_common_blank(const ShadowScreen& s) {
  int count[256] = {};
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLUMNS; ++c) {
      if (s.cells[r][c].character == ' ') ++count[s.cells[r][c].attribute];
    }
  }
  return int(std::max_element(count, count + 256) - count);
}

// Attributes play no part here. Blanks at the end of a row and empty rows at the bottom cost
// nothing, while an empty row in between costs its CR LF. A screen with AB on the first row and C
// on the second takes 6 bytes: form feed, AB, CR LF, C.
size_t minimal_plain(const ShadowScreen& s) {
  std::string out = "\f";
  int last_row = -1;
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLUMNS; ++c) {
      if (s.cells[r][c].character != ' ') last_row = r;
    }
  }
  for (int r = 0; r <= last_row; ++r) {
    int last = -1;
    for (int c = 0; c < COLUMNS; ++c) {
      if (s.cells[r][c].character != ' ') last = c;
    }
    for (int c = 0; c <= last; ++c) out += char(s.cells[r][c].character);
    // A row filled to column 80 has already moved the cursor to the next line, so a CR LF there
    // would leave an empty row.
    if (r < last_row && last < COLUMNS - 1) out += "\r\n";
  }
  return out.size();
}

// Builds the whole byte string and returns only its length. The variables pen, row and column
// mirror the terminal's state after the bytes so far, so each branch that appends output has to
// keep them in step.
size_t minimal_coloured(const ShadowScreen& s, bool avatar) {
  // The clear: AVATAR's form feed leaves colour 3; a screen on another
  // background gets its rows erased in that colour.
  int blank = most_common_blank(s);
  std::string out;
  int pen;
  bool erase_rows = false;
  if (avatar) {
    out = "\f";
    pen = 3;
    // Only the background bits matter for this choice. On a black background the form feed's own
    // colour is taken as the blank one, so spaces in attribute 3 count as drawn and spaces in
    // another attribute are written out.
    if ((blank & 0x70) != 0) {
      out += std::string{'\x16', '\x01', char(blank)};
      pen = blank;
      erase_rows = true;
    } else {
      blank = 3;
    }
  } else {
    // After the clear the whole screen has the blank attribute. The pen before it is unknown,
    // hence the -1, which forces the reset form.
    out = fewest_sgr(-1, blank) + "\x1b[2J\x1b[H";
    pen = blank;
  }
  auto colour = [&](int to) {
    if (to == pen) return;
    out += avatar ? std::string{'\x16', '\x01', char(to)} : fewest_sgr(pen, to);
    pen = to;
  };
  int row = 0, column = 0;
  for (int r = 0; r < ROWS; ++r) {
    int last = -1;
    for (int c = 0; c < COLUMNS; ++c) {
      const Cell x = cell_at(s, r, c);
      // The bottom right cell is left out, because writing it could scroll the screen.
      if ((x.ch != ' ' || x.attr != blank) && !(r == ROWS - 1 && c == COLUMNS - 1)) last = c;
    }
    // A row with nothing to draw is passed over without moving the cursor; the loop below makes up
    // for it with one CR LF for each row skipped. When rows are erased one by one, even an empty
    // row must be visited.
    if (last < 0 && !erase_rows) continue;
    while (row < r) {
      out += "\r\n";
      ++row;
      column = 0;
    }
    if (column != 0) {
      out += '\r';
      column = 0;
    }
    if (erase_rows) out += "\x16\x07";
    int c = 0;
    while (c <= last) {
      const Cell x = cell_at(s, r, c);
      if (x.ch == ' ' && x.attr == blank) {
        int n = 0;
        while (c + n <= last && cell_at(s, r, c + n).ch == ' ' &&
               cell_at(s, r, c + n).attr == blank)
          ++n;
        // The AVATAR move is absolute and counts from 1, so the target column is c + n + 1; the
        // ANSI move is relative and takes n itself.
        std::string skip = avatar ? std::string{'\x16', '\x08', char(r + 1), char(c + n + 1)}
                                  : "\x1b[" + std::to_string(n) + "C";
        // Spaces may stand in for the move only when the pen has the blank attribute, or they
        // would paint another colour. Up to 4 blanks go out as spaces, since ESC[4C is also 4
        // bytes; from 5 on the move is shorter.
        if (pen == blank && size_t(n) <= skip.size()) skip = std::string(size_t(n), ' ');
        out += skip;
        c += n;
        continue;
      }
      colour(x.attr);
      int n = 1;
      while (avatar && c + n <= last && cell_at(s, r, c + n).ch == x.ch &&
             cell_at(s, r, c + n).attr == x.attr)
        ++n;
      // A repeat takes three bytes whatever its length, so it pays from 4 equal cells on. Shorter
      // runs are written one character a pass.
      if (avatar && n >= 4) {
        out += std::string{'\x19', char(x.ch), char(n)};
      } else {
        n = 1;
        out += char(x.ch);
      }
      c += n;
    }
    column = c;
    if (column == COLUMNS) {  // the terminal has gone to the next line already
      ++row;
      column = 0;
    }
  }
  // The shadow screen counts rows and columns from 0, the terminal from 1. The final move is paid
  // for only when the drawing did not end where the real cursor stands.
  if (row != s.row || column != s.column) {
    out += avatar ? std::string{'\x16', '\x08', char(s.row + 1), char(s.column + 1)}
                  : "\x1b[" + std::to_string(s.row + 1) + ";" + std::to_string(s.column + 1) + "H";
  }
  return out.size();
}

bool is_blank(Cell x) { return x.ch == ' '; }

// What a caller sees alike: a blank's background (and blink), else all.
bool seen_alike(Cell a, Cell b) {
  if (is_blank(a) && is_blank(b)) return (a.attr & 0xF0) == (b.attr & 0xF0);
  return a.ch == b.ch && a.attr == b.attr;
}

// The visual minimal: from a clear (before null) or over the screen before,
// painting only the cells that look different; a blank takes the pen it
// finds when its background fits, else the cheaper of its own colour, the
// pen's foreground on its background, and the next character's colour.
class VisualEncoder {
 public:
  VisualEncoder(const ShadowScreen* before, const ShadowScreen& after, bool avatar)
      : after_(after), avatar_(avatar) {
    if (before) {
      for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) shown_[r][c] = cell_at(*before, r, c);
      pen_ = before->attribute;
      row_ = before->row;
      column_ = before->column;
    } else {
      clear();
    }
  }

  std::string encode() {
    for (int r = 0; r < ROWS; ++r) paint_row(r);
    go(after_.row, after_.column);
    return out_;
  }

 private:
  void clear() {
    int on[16] = {};
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLUMNS; ++c)
        if (is_blank(cell_at(after_, r, c))) ++on[after_.cells[r][c].attribute >> 4];
    const int background = int(std::max_element(on, on + 16) - on) << 4;
    if (avatar_) {
      out_ = "\f";
      pen_ = 3;
    } else {
      pen_ = background | 7;
      out_ = fewest_sgr(-1, pen_) + "\x1b[2J\x1b[H";
    }
    const int cleared = avatar_ ? 3 : background;
    for (auto& row : shown_)
      for (Cell& x : row) x = {' ', uint8_t(cleared)};
    row_ = column_ = 0;
  }

  std::string change(int from, int to) const {
    if (from == to) return {};
    return avatar_ ? std::string{'\x16', '\x01', char(to)} : fewest_sgr(from, to);
  }

  bool differs(int r, int c) const { return !seen_alike(shown_[r][c], cell_at(after_, r, c)); }

  int next_ink(int r, int c) const {
    for (int k = c; k < COLUMNS; ++k) {
      const Cell x = cell_at(after_, r, k);
      if (!is_blank(x) && differs(r, k)) return x.attr;
    }
    return -1;
  }

  int blank_pen(int r, int c) const {
    const int want = after_.cells[r][c].attribute;
    if (pen_ >= 0 && (pen_ & 0xF0) == (want & 0xF0)) return pen_;
    const int ink = next_ink(r, c);
    int best = want;
    size_t cost = change(pen_, want).size() + (ink >= 0 ? change(want, ink).size() : 0);
    for (int pen : {pen_ >= 0 ? (pen_ & 0x0F) | (want & 0xF0) : -1,
                    ink >= 0 && (ink & 0xF0) == (want & 0xF0) ? ink : -1}) {
      if (pen < 0) continue;
      const size_t c2 = change(pen_, pen).size() + (ink >= 0 ? change(pen, ink).size() : 0);
      if (c2 < cost) {
        best = pen;
        cost = c2;
      }
    }
    return best;
  }

  void set_pen(int to) {
    out_ += change(pen_, to);
    pen_ = to;
  }

  std::string absolute(int r, int c) const {
    if (avatar_) return std::string{'\x16', '\x08', char(r + 1), char(c + 1)};
    return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
  }

  // Cursor moves: absolute, CR LF down, ESC[nC / ESC[nD or AVATAR steps along.
  void go(int r, int c) {
    if (r == row_ && c == column_) return;
    std::string best = absolute(r, c);
    auto along = [&](const std::string& prefix, int from) {
      std::string way = prefix;
      if (c > from) {
        way += avatar_ ? (c - from <= 1 ? std::string("\x16\x06") : absolute(r, c))
                       : "\x1b[" + (c - from == 1 ? std::string() : std::to_string(c - from)) + "C";
        if (avatar_ && c - from > 1) way = absolute(r, c);
      } else if (c < from) {
        way += std::string(size_t(from - c), '\b');
        if (c == 0) way = prefix + "\r";
      }
      if (way.size() < best.size()) best = way;
    };
    if (r == row_) along("", column_);
    if (r > row_) {
      std::string down;
      for (int k = row_; k < r; ++k) down += "\r\n";
      along(down, 0);
      if (!avatar_)
        along("\x1b[" + (r - row_ == 1 ? std::string() : std::to_string(r - row_)) + "B", column_);
    }
    out_ += best;
    row_ = r;
    column_ = c;
  }

  void put(int r, int c, Cell x) {
    shown_[r][c] = x;
    column_ = c + 1;
    if (column_ == COLUMNS) {
      column_ = 0;
      ++row_;
    }
  }

  void paint_row(int r) {
    int c = 0;
    while (c < COLUMNS) {
      if (!differs(r, c) || (r == ROWS - 1 && c == COLUMNS - 1)) {
        ++c;
        continue;
      }
      // The rest of the row one blank background: an erase, when it pays.
      const Cell x = cell_at(after_, r, c);
      bool tail = is_blank(x);
      int paint_cost = 0;
      for (int k = c; tail && k < COLUMNS; ++k) {
        const Cell y = cell_at(after_, r, k);
        tail = is_blank(y) && (y.attr & 0xF0) == (x.attr & 0xF0);
        paint_cost += differs(r, k);
      }
      if (tail) {
        const int pen = blank_pen(r, c);
        const size_t erase = change(pen_, pen).size() + (avatar_ ? 2 : 3);
        if (erase < size_t(paint_cost)) {
          go(r, c);
          set_pen(pen);
          out_ += avatar_ ? "\x16\x07" : "\x1b[K";
          for (int k = c; k < COLUMNS; ++k) shown_[r][k] = {' ', uint8_t(pen)};
          return;
        }
      }
      // A short gap of cells that look right already is written again.
      if (row_ == r && column_ < c && c - column_ <= 3 && pen_ >= 0) {
        bool fits = true;
        for (int k = column_; k < c; ++k) {
          const Cell y = shown_[r][k];
          fits = fits && (is_blank(y) ? (y.attr & 0xF0) == (pen_ & 0xF0) : y.attr == pen_);
        }
        if (fits) {
          for (int k = column_; k < c; ++k) out_ += char(shown_[r][k].ch);
          column_ = c;
        }
      }
      go(r, c);
      set_pen(is_blank(x) ? blank_pen(r, c) : x.attr);
      const Cell drawn{x.ch, uint8_t(pen_)};
      int n = 1;
      while (avatar_ && c + n < COLUMNS && !(r == ROWS - 1 && c + n == COLUMNS - 1) &&
             cell_at(after_, r, c + n).ch == x.ch && seen_alike(drawn, cell_at(after_, r, c + n)))
        ++n;
      if (avatar_ && n >= 4) {
        out_ += std::string{'\x19', char(x.ch), char(n)};
      } else {
        n = 1;
        out_ += char(x.ch);
      }
      for (int k = 0; k < n; ++k) put(r, c + k, drawn);
      c += n;
    }
  }

  const ShadowScreen& after_;
  const bool avatar_;
  Cell shown_[ROWS][COLUMNS];
  int pen_ = -1;
  int row_ = 0;
  int column_ = 0;
  std::string out_;
};

// The stream shown on a shadow screen: cells that look different from
// after, -1 when the stream itself is faulty.
int replay_differences(const ShadowScreen* before, const ShadowScreen& after,
                       const std::string& stream, bool avatar) {
  ShadowScreen screen = before ? *before : ShadowScreen{};
  ScreenInterpreter interpreter(screen);
  interpreter.set_avatar(avatar);
  interpreter.feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
  int differing = 0;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLUMNS; ++c)
      if (!(r == ROWS - 1 && c == COLUMNS - 1) &&
          !seen_alike(cell_at(screen, r, c), cell_at(after, r, c)))
        ++differing;
  return differing;
}

size_t visual_minimal(const ShadowScreen* before, const ShadowScreen& after, Kind k) {
  if (k == Kind::Plain) return minimal_plain(after);
  const std::string stream = VisualEncoder(before, after, k == Kind::Avatar).encode();
  const int differing = replay_differences(before, after, stream, k == Kind::Avatar);
  if (differing != 0)
    std::printf("  (the minimal encoder leaves %d cells looking different)\n", differing);
  return stream.size();
}

size_t minimal_bytes(const ShadowScreen& s, Kind k) {
  return k == Kind::Plain ? minimal_plain(s) : minimal_coloured(s, k == Kind::Avatar);
}

// The line that notes the output and the caller's screen the first time the door waits.
class SnapshotLine final : public Connection {
 public:
  // Holds only a reference, so the inner line must outlive this one.
  explicit SnapshotLine(MemoryConnection& inner) : inner_(inner) {}
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return inner_.read_some(buffer, capacity);
  }
  bool wait_readable(int timeout_ms) override {
    // Taken before the wait is passed on, so a key that is read afterwards, and whatever it makes
    // the door draw, cannot enter the figures.
    snap();
    return inner_.wait_readable(timeout_ms);
  }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    return inner_.write_all(data, size, stall_ms);
  }
  void drain(int timeout_ms) override { inner_.drain(timeout_ms); }
  void hang_up() override { inner_.hang_up(); }
  void restore() override { inner_.restore(); }
  bool is_local() const override { return inner_.is_local(); }

  // Must run before each screen is drawn: it drops the bytes of the previous one and arms the
  // snapshot again.
  void start() {
    inner_.clear_output();
    snapped_ = false;
  }
  // Only the first call after start() does anything. The screen is copied, because the door goes
  // on changing its own once the wait is over.
  void snap() {
    if (snapped_) return;
    snapped_ = true;
    sent = inner_.output().size();
    screen = kit_state().writer.screen();
  }
  size_t sent = 0;
  ShadowScreen screen;

 private:
  MemoryConnection& inner_;
  bool snapped_ = false;
};

void install_screens(const std::string& dir) {
  // The path comes from where this source stood when it was compiled, so the screens directory
  // must still be there at run time. A copy fails with an exception if the target already exists.
  const std::filesystem::path shipped =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "screens";
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
  }
}

// The line's bytes while a game sits idle at its prompt for a minute: the
// timer's ticks only.
void measure_idle(MemoryConnection& memory, SnapshotLine& line, Visit& visit) {
  GameState& game = visit.table.game;
  const ScreenColours colours = visit_colours(visit);
  reset_deck(visit.table.deal);
  deal_from_seed(visit.table.deal, 1997);
  draw_play_screen(play_view(visit));
  write_prompt_line(colours);  // the game waits at its prompt, as in a real game
  game.gameStartTime = game_clock_seconds();
  game.pausedSeconds = 0;
  game.timerExpired = 0;
  game.timerRunning = 1;
  memory.then(1500, "?");
  TimerField timer;
  const int16_t seconds = visit.settings.secondsPerGame;
  // The first ticks: the timer's field is drawn and the prompt saved.
  read_command_key(timer, game, seconds, colours);
  door_flush();
  constexpr int IDLE_SECONDS = 60;
  line.start();
  memory.then(IDLE_SECONDS * 1000, "?");
  read_command_key(timer, game, seconds, colours);
  const size_t sent = memory.output().size();
  std::printf("%-7s idle in a game: %.1f bytes a second (%zu bytes in %d s)\n",
              kit_state().writer.emulation() == Emulation::Avatar ? "AVATAR" : "ANSI",
              double(sent) / IDLE_SECONDS, sent, IDLE_SECONDS);
}

void measure(Kind kind) {
  FakeClock clock;
  MemoryConnection memory(clock);
  SnapshotLine line(memory);
  SessionInfo session{};
  set_up_caller(session, kind == Kind::Avatar, kind == Kind::Plain);
  ScratchDir dir("morvante-bench");
  install_screens(dir.path());
  Visit visit;
  start_door(clock, line, session, dir.path(), visit, "blue");
  const ScreenColours colours = visit_colours(visit);
  if (kind == Kind::Plain)
    std::printf(
        "plain   (no caller reaches these screens without ANSI: the door asks first and ends on "
        "N; the figures are the kit's plain path alone)\n");

  // over: a box drawn over the screen before, measured against painting
  // only what changes; else a screen of its own, against a clear and all.
  auto figure = [&](const char* what, const char* keys, bool over,
                    const std::function<void()>& draw) {
    // The screen before has reached the caller, as it has when a caller
    // answers it: the door holds a new picture while the last is on its way.
    for (int second = 0; second < 600 && door_output_waiting(); ++second) clock.advance_ms(1000);
    const ShadowScreen before = kit_state().writer.screen();
    line.start();
    if (*keys) memory.then(0, keys);
    try {
      draw();
      door_flush();
    } catch (const DoorExitRequest& exit) {
      std::printf("  (the door ended with errorlevel %d)\n", exit.errorlevel);
    }
    line.snap();
    const size_t plain_minimal = minimal_bytes(line.screen, kind);
    const size_t minimal = visual_minimal(over ? &before : nullptr, line.screen, kind);
    std::printf(
        "%-7s %-22s sent %6zu bytes   visual minimal %6zu bytes   ratio %.3f   (all colours "
        "minimal %6zu)\n",
        name_of(kind), what, line.sent, minimal,
        minimal ? double(line.sent) / double(minimal) : 0.0, plain_minimal);
  };
  figure("main menu", "", false, [&] { show_main_menu(colours); });
  figure("help screen", " ", false, [&] { show_help_screen(colours); });
  figure("main menu again", "", false, [&] { show_main_menu(colours); });
  // As the V command runs them: the record saved first.
  figure("score lists", "S", false, [&] {
    save_player_record(visit.caller);
    show_score_lists();
  });
  figure("main menu again", "", false, [&] { show_main_menu(colours); });
  figure("first play screen", "", false, [&] {
    reset_deck(visit.table.deal);
    deal_from_seed(visit.table.deal, 1997);
    draw_play_screen(play_view(visit));
  });
  figure("redraw (R)", "", false, [&] { draw_play_screen(play_view(visit)); });
  figure("quit box", "N", true, [&] { ask_play_again_question(colours); });
  figure("colour screen", "Q", false,
         [&] { configure_colors(colour_choice_of(visit.caller.playerRecord)); });
  figure("calendar", "N", false, [&] { take_calendar_day(visit, CalendarMode::PlayAhead); });
  try {
    if (kind != Kind::Plain) measure_idle(memory, line, visit);
  } catch (const DoorExitRequest& exit) {
    std::printf("  (the door ended with errorlevel %d)\n", exit.errorlevel);
  }
  door_kit_reset();
}

// The time of one frame diff: nothing changed (a poll with no news), one
// timer digit, a whole screen onto a cleared one.
void measure_diff_time() {
  Frame blank;
  blank.screen.clear(7);
  blank.set_known(true);
  blank.cursor_known = true;
  blank.attribute_known = true;
  Frame full = blank;
  for (int r = 0; r < ROWS; ++r) {
    // The last row stops one cell early, so the bottom right corner stays blank in all frames.
    for (int c = 0; c < COLUMNS - (r == ROWS - 1); ++c) {
      // Five characters take turns, shifted from row to row, and the attribute changes every ten
      // columns, from 0x17 at column 0 to 0x87 at column 70, so the whole screen needs many colour
      // changes.
      full.screen.cells[r][c] = {uint8_t("\xc4\xb3 AK"[(r * 7 + c) % 5]),
                                 uint8_t(0x17 + (c / 10) * 0x10)};
    }
  }
  Frame tick = full;
  // In the full frame this cell is K in 0x37, so exactly one cell differs, in both character and
  // colour.
  tick.screen.cells[20][24] = {'8', 0x1F};
  struct Case {
    const char* what;
    const Frame* last;
    const Frame* next;
  } cases[] = {{"nothing changed", &full, &full},
               {"one timer digit", &full, &tick},
               {"a whole screen", &blank, &full}};
  for (const Case& c : cases) {
    constexpr int ROUNDS = 2000;
    size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ROUNDS; ++i)
      bytes += frame_diff(*c.last, *c.next, Emulation::Ansi).bytes.size();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("frame_diff, %-16s %8.1f us a call   %5zu bytes\n", c.what, us / ROUNDS,
                bytes / ROUNDS);
  }
}

// Bytes the sysop's console gets against the caller's, the status line below
// the 25 rows or over row 25: attaching to a play screen (the one full
// repaint), timer ticks, a redraw, the menu and a new deal drawn after it.
void measure_console(int console_rows) {
  FakeClock clock;
  MemoryConnection line(clock);
  SessionInfo session{};
  set_up_caller(session, false);
  ScratchDir dir("morvante-bench");
  install_screens(dir.path());
  Visit visit;
  start_door(clock, line, session, dir.path(), visit, "blue");
  const ScreenColours colours = visit_colours(visit);
  reset_deck(visit.table.deal);
  deal_from_seed(visit.table.deal, 1997);
  draw_play_screen(play_view(visit));
  door_flush();
  ConsolePicture console;
  ScreenCell status[SCREEN_COLUMNS];
  auto figure = [&](const char* what, const std::function<void()>& draw) {
    line.clear_output();
    draw();
    door_flush();
    console_status_cells(status);
    std::string out;
    console_repaint(console, kit_state().writer.caller_frame(), status, console_rows, out);
    std::printf("console of %d rows, %-24s caller %5zu bytes   console %5zu bytes\n", console_rows,
                what, line.output().size(), out.size());
  };
  figure("attach to a play screen", [] {});
  figure("timer tick", [&] { draw_timer(colours, 119); });
  figure("timer tick", [&] { draw_timer(colours, 118); });
  figure("redraw (R)", [&] { draw_play_screen(play_view(visit)); });
  figure("main menu", [&] { show_main_menu(colours); });
  figure("a whole play screen", [&] {
    reset_deck(visit.table.deal);
    deal_from_seed(visit.table.deal, 2024);
    draw_play_screen(play_view(visit));
  });
  door_kit_reset();
}

}  // namespace

int main() {
  std::printf(
      "bytes sent for a screen, up to the door's first wait, against a plain encoding of that "
      "screen\n");
  for (Kind k : {Kind::Ansi, Kind::Avatar, Kind::Plain}) measure(k);
  measure_diff_time();
  for (int rows : {26, 25}) measure_console(rows);
  return 0;
}
