// Figures of the game as a caller plays it: key-to-echo latency while the
// timer runs (a caller thread on the far end of a socket pair, real clock),
// the bytes sent per second while nobody types and for a whole play screen
// (fake clock, in-memory line), and the move search's rate.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_door.h"
#include "bench/latency_figures.h"
#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/memory_connection.h"
#include "game/play/deck.h"
#include "game/play/move_search.h"
#include "game/screens/play_screen.h"
#include "game/session/game_loop.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs four kinds of measurement in turn and prints the figures of each. The echo measurement
// plays the real game on the main thread while a second thread types through a socket pair, and
// CursorTracker replays the door's output so that an echo counts only at its place on the prompt.
// The idle and full-screen measurements put an in-memory line and a fake clock in place of the
// socket and count bytes. Those three call start_door before they use the kit and door_kit_reset
// afterwards; the move search needs no door.
constexpr int LATENCY_ROUNDS = 400;
// Counted from 1, like CursorTracker's columns. It has to follow the width of the prompt's text,
// because an echo that lands in another column is not taken for one.
constexpr int ECHO_COLUMN = 56;
constexpr int64_t IDLE_FROM_MS = 2000;
constexpr int64_t IDLE_UNTIL_MS = 62000;
constexpr int LABEL_WIDTH = 40;

// A door exit arrives as an exception and ends here, so the callers still reach door_kit_reset
// and, in the echo measurement, caller.join(). Unwinding past a std::thread that is still joinable
// would call std::terminate.
void run_games(Visit& visit) {
  try {
    reset_deck(visit.table.deal);
    play_games(visit);
  } catch (const DoorExitRequest& exit) {
    std::printf("the door ended early with errorlevel %d\n", exit.errorlevel);
  }
}

// Follows the cursor through what the door sends, far enough to tell where
// each character lands: absolute and relative moves, CR, LF, BS, FF.
class CursorTracker {
 public:
  // Feeds one byte; true when it drew want at (row, column).
  bool feed(uint8_t byte, int want_row, int want_column, uint8_t want) {
    // Only '[' after ESC opens a sequence; another byte is swallowed and plain text resumes.
    if (state_ == 1) {
      state_ = byte == '[' ? 2 : 0;
      params_.clear();
      return false;
    }
    if (state_ == 2) {
      // Bytes 0x40 to 0x7E end a CSI sequence, and what comes before them is collected as
      // parameters. ESC [ 2 3 ; 5 6 H leaves "23;56" in params_, and the H then moves to row 23,
      // column 56.
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = 0;
        apply_sequence(char(byte));
      } else {
        params_ += char(byte);
      }
      return false;
    }
    switch (byte) {
      case 27:
        state_ = 1;
        return false;
      case '\r':
        column_ = 1;
        return false;
      case '\n':
        ++row_;
        return false;
      case '\b':
        column_ = std::max(1, column_ - 1);
        return false;
      case '\f':
        row_ = column_ = 1;
        return false;
      default:
        break;
    }
    if (byte < 32) return false;
    // Compared before the column advances, since the character lands where the cursor stands now.
    const bool hit = row_ == want_row && column_ == want_column && byte == want;
    ++column_;
    return hit;
  }

 private:
  // Finds the parameter at index, counted from 0, by stepping over semicolons; atoi stops at the
  // next one. A missing, empty or zero parameter gives the fallback: with ";5", number(0, 1) is 1
  // and number(1, 1) is 5.
  int number(size_t index, int fallback) const {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
      start = params_.find(';', start);
      if (start == std::string::npos) return fallback;
      ++start;
    }
    const int n = std::atoi(params_.c_str() + start);
    return n > 0 ? n : fallback;
  }

  void apply_sequence(char final_byte) {
    switch (final_byte) {
      case 'H':
      case 'f':
        row_ = number(0, 1);
        column_ = number(1, 1);
        break;
      case 'A':
        row_ -= number(0, 1);
        break;
      case 'B':
        row_ += number(0, 1);
        break;
      case 'C':
        column_ += number(0, 1);
        break;
      case 'D':
        column_ -= number(0, 1);
        break;
      default:
        break;
    }
  }

  // 0 is plain text, 1 follows an ESC, 2 is inside a CSI sequence. It lives on between calls, so a
  // sequence split over two reads is still followed.
  int state_ = 0;
  std::string params_;
  int row_ = 1;
  int column_ = 1;
};

// The caller: types a digit and takes it back with a backspace, each once
// the previous echo came back, at varying moments against the door's poll.
void type_during_game(int fd, std::vector<int64_t>& digit_ns, std::vector<int64_t>& back_ns) {
  CursorTracker tracker;
  // The fixed seed repeats the same pauses on every run.
  std::mt19937 rng(5);
  uint8_t buffer[4096];
  // Sends one key and gives the nanoseconds until its echo was found, or -1 when the write fails
  // or the line ends. It blocks in read with no time limit.
  auto await = [&](uint8_t key, uint8_t echo) -> int64_t {
    const int64_t start = now_ns();
    if (write(fd, &key, 1) != 1) return -1;
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return -1;
      // The whole read goes through the tracker, the bytes after the echo too.
      int64_t latency = -1;
      for (ssize_t i = 0; i < n; ++i) {
        // feed stands left of the && so that it runs for every byte; the second test only keeps a
        // later hit in the same read from replacing the first time.
        if (tracker.feed(buffer[i], PROMPT_ROW, ECHO_COLUMN, echo) && latency < 0) {
          latency = now_ns() - start;
        }
      }
      if (latency >= 0) return latency;
    }
  };
  // Whatever the deal drew arrives before the first key.
  usleep(300000);
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    // Only the cursor position matters here. A wanted byte of 0 never hits, because feed returns
    // on control bytes before it compares.
    for (ssize_t i = 0; i < n; ++i) tracker.feed(buffer[i], 0, 0, 0);
  }
  for (int i = 0; i < LATENCY_ROUNDS; ++i) {
    usleep(useconds_t(rng() % 40000));
    const int64_t digit = await('0', '0');
    usleep(useconds_t(rng() % 40000));
    // The backspace's echo is the space drawn over the digit, in the same column. With the digit
    // gone, the next round's digit lands in that column again.
    const int64_t back = await('\b', ' ');
    // One failed half drops the whole round, so both vectors stay the same length.
    if (digit < 0 || back < 0) break;
    digit_ns.push_back(digit);
    back_ns.push_back(back);
  }
  // These two keys end the play, which lets run_games return on the other thread.
  const uint8_t quit[] = {'Q', 'N'};
  for (uint8_t key : quit) {
    if (write(fd, &key, 1) != 1) break;
    usleep(200000);
  }
}

void measure_echo_latency() {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
  FdLineOptions options;
  options.in_fd = options.out_fd = sv[0];
  options.make_raw = false;
  options.inherited = false;
  auto line = make_fd_line(options);
  SystemClock clock;
  SessionInfo session{};
  set_up_caller(session, false);
  ScratchDir dir("morvante-bench");  // for the files the play-again question writes
  std::vector<int64_t> digits, backs;
  std::thread caller([&] { type_during_game(sv[1], digits, backs); });
  Visit visit;
  start_door(clock, *line, session, dir.path(), visit);
  run_games(visit);
  door_kit_reset();
  // digits and backs belong to the caller thread until this join and are read only after it. sv[1]
  // must stay open until then too, as the thread still uses it.
  caller.join();
  close(sv[1]);
  print_latencies("digit typed to its echo:", LABEL_WIDTH, digits);
  print_latencies("backspace typed to its echo:", LABEL_WIDTH, backs);
}

// The in-memory line, noting when each write went out.
class MeteredLine final : public Connection {
 public:
  // Keeps references only, so the clock and the inner line must outlive this object.
  MeteredLine(FakeClock& clock, MemoryConnection& inner) : clock_(clock), inner_(inner) {}
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return inner_.read_some(buffer, capacity);
  }
  bool wait_readable(int timeout_ms) override { return inner_.wait_readable(timeout_ms); }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    writes.push_back({clock_.now_ms(), size});
    return inner_.write_all(data, size, stall_ms);
  }
  int64_t bytes_between(int64_t from_ms, int64_t until_ms) const {
    int64_t total = 0;
    for (const Write& w : writes) {
      // The window is half open: with 2000 and 62000, a write at 2000 ms counts and one at 62000
      // ms does not.
      if (w.at_ms >= from_ms && w.at_ms < until_ms) total += int64_t(w.size);
    }
    return total;
  }

  struct Write {
    int64_t at_ms;
    size_t size;
  };
  std::vector<Write> writes;

 private:
  FakeClock& clock_;
  MemoryConnection& inner_;
};

void measure_idle_bytes() {
  FakeClock clock;
  MemoryConnection memory(clock);
  MeteredLine line(clock, memory);
  SessionInfo session{};
  set_up_caller(session, false);
  ScratchDir dir("morvante-bench");
  // The keys come at 62,500 and 63,500 ms, past the end of the window, so what the game draws in
  // answer to them stays out of the idle figure.
  memory.arrive_at(IDLE_UNTIL_MS + 500, "Q");
  memory.arrive_at(IDLE_UNTIL_MS + 1500, "N");
  Visit visit;
  start_door(clock, line, session, dir.path(), visit);
  run_games(visit);
  door_kit_reset();
  const double seconds = double(IDLE_UNTIL_MS - IDLE_FROM_MS) / 1000.0;
  const int64_t bytes = line.bytes_between(IDLE_FROM_MS, IDLE_UNTIL_MS);
  std::printf("timer running, nobody typing: %lld bytes in %.0f s = %.1f bytes/s (%zu writes)\n",
              static_cast<long long>(bytes), seconds, double(bytes) / seconds, line.writes.size());
}

void measure_full_screen(bool avatar) {
  FakeClock clock;
  MemoryConnection memory(clock);
  SessionInfo session{};
  set_up_caller(session, avatar);
  ScratchDir dir("morvante-bench");
  Visit visit;
  start_door(clock, memory, session, dir.path(), visit);
  reset_deck(visit.table.deal);
  // One fixed seed for both calls, so the ANSI and AVATAR figures are for the same deal.
  deal_from_seed(visit.table.deal, 1997);
  draw_play_screen(play_view(visit));
  // The kit's pending output has to reach the memory line before its size is read.
  door_flush();
  const size_t first = memory.output().size();
  // Without this the second figure would include the first drawing as well.
  memory.clear_output();
  draw_play_screen(play_view(visit));
  door_flush();
  const size_t again = memory.output().size();
  door_kit_reset();
  std::printf("draw_play_screen for an %-6s caller: %5zu bytes (first), %5zu bytes (redraw)\n",
              avatar ? "AVATAR" : "ANSI", first, again);
}

void measure_move_search() {
  constexpr int BOARDS = 4096;
  std::mt19937 rng(11);
  // The boards are built before the clock starts, so shuffling is not timed.
  std::vector<DealState> boards(BOARDS);
  DealState deal{};
  for (DealState& board : boards) {
    reset_deck(deal);
    cardId ids[DECK_SIZE];
    for (int i = 0; i < DECK_SIZE; ++i) ids[i] = cardId(i);
    std::shuffle(ids, ids + DECK_SIZE, rng);
    // From 0 to 7 empty places, at the front of the tableau; the rest take shuffled cards.
    const int empties = int(rng() % 8);
    for (int i = 0; i < TABLEAU_SIZE; ++i) {
      deal.tableauCard[i] = i < empties ? NO_CARD : ids[i];
      if (deal.tableauCard[i] == NO_CARD) continue;
      std::memcpy(deal.tableauText[i], deal.deckText[ids[i]], CARD_TEXT_SIZE);
    }
    board = deal;
  }
  int64_t calls = 0, found = 0;
  const int64_t start = now_ns();
  int64_t elapsed = 0;
  // Runs whole passes for at least a second, so each board weighs the same in the share with a
  // move and the clock is read once per 4,096 calls.
  while (elapsed < 1000000000) {
    for (const DealState& board : boards) {
      // Only the tableau changes between calls, and these two copies are part of the time per
      // call.
      std::memcpy(deal.tableauText, board.tableauText, sizeof deal.tableauText);
      std::memcpy(deal.tableauCard, board.tableauCard, sizeof deal.tableauCard);
      // Adds 1 for a board with a move. Because the sum is printed, the compiler cannot drop the
      // calls.
      found += any_move_left(deal);
    }
    calls += BOARDS;
    elapsed = now_ns() - start;
  }
  std::printf("any_move_left: %.2f million calls/s (%.0f ns a call, %.0f%% with a move)\n",
              double(calls) / (double(elapsed) / 1e9) / 1e6, double(elapsed) / double(calls),
              100.0 * double(found) / double(calls));
}

}  // namespace

int main() {
  std::printf("the solitaire game while a caller plays\n");
  measure_echo_latency();
  measure_idle_bytes();
  measure_full_screen(false);
  measure_full_screen(true);
  measure_move_search();
  return 0;
}
