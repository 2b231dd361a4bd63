// The built door's start-up question on a modem-speed line: the door holds a
// socket (DOOR32.SYS line 2) whose far end is a caller's terminal behind a
// line of 300 to 9600 bps in both directions. The terminal (libvterm: one
// that decodes UTF-8, a CP437 one that draws the C0 glyphs, a CP437 path that
// takes C0 bytes for controls) answers the cursor questions at once or 250 ms
// late, its answers going out byte by byte at the line's pace, so the door
// reads them split. Prints per run what the door logged about the terminal,
// whether the opening pause held with nobody typing (a key leaked from a
// reply would end it), and whether one key then reached the menu.
//
// "play" starts a game at 9600 bps on a CP437 terminal that draws the C0
// glyphs and on a path that takes them for controls, and lays each play
// screen through a front that passes C0 bytes on as controls and through one
// that draws them: counts the cells that differ from the drawing terminal's
// screen beyond the suits' letters.
//
// "dcs" sends 200 KB of q inside a DCS string right after the answers.
//
//   bench_probe_terminal [300|1200|2400|9600|all|play|dcs] [door program]
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "bench/latency_figures.h"
#include "doorkit/codecs/cp437.h"
#include "tests/support/answering_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int TICK_MS = 5;
// How long the opening pause must hold with no key before one is typed.
constexpr int PAUSE_HOLD_MS = 4000;

int64_t now_ms() { return now_ns() / 1000000; }

using Charset = AnsweringTerminal::Charset;

// The caller's end: reads no faster than the line, answers after delay_ms,
// and sends every byte it answers or types at the line's pace, one by one.
class LineTerminal {
 public:
  LineTerminal(int fd, int bps, Charset charset, int delay_ms)
      : fd_(fd), rate_(bps / 10), delay_ms_(delay_ms), terminal_(charset) {
    start_ = now_ms();
  }
  bool until_seen(const std::string& text, int64_t timeout_ms) {
    const int64_t until = now_ms() + timeout_ms;
    while (seen_.find(text, mark_) == std::string::npos) {
      if (now_ms() >= until || !step()) return false;
    }
    mark_ = seen_.find(text, mark_) + text.size();
    return true;
  }
  // Runs the line for ms; false when the door's side closed.
  bool run_for(int64_t ms) {
    for (const int64_t until = now_ms() + ms; now_ms() < until;) {
      if (!step()) return false;
    }
    return true;
  }
  // Whether text came after what until_seen last found.
  bool seen_since_mark(const std::string& text) const {
    return seen_.find(text, mark_) != std::string::npos;
  }
  void type(const std::string& keys) { schedule(now_ms(), keys); }
  // With its answer to the door's last question the terminal sends this in
  // one burst (a string it sends unasked, say), faster than the line: the
  // door finds it waiting.
  void burst_after_answers(std::string bytes) { burst_ = std::move(bytes); }
  const std::string& seen() const { return seen_; }

 private:
  void schedule(int64_t at, const std::string& bytes) {
    for (char byte : bytes) {
      const int64_t earliest = next_send_ < at ? at : next_send_;
      outgoing_.push_back({earliest, byte});
      next_send_ = earliest + 1000 / rate_;
    }
  }
  bool step() {
    const int64_t now = now_ms();
    const int64_t allowed = (now - start_) * rate_ / 1000 - int64_t(taken_);
    if (allowed > 0) {
      char buffer[256];
      const size_t want = size_t(allowed) < sizeof buffer ? size_t(allowed) : sizeof buffer;
      const ssize_t n = recv(fd_, buffer, want, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
      if (n > 0) {
        // One byte at a time, as the terminal gets them off the line.
        for (ssize_t i = 0; i < n; ++i) {
          const std::string answer = terminal_.feed(std::string_view(buffer + i, 1));
          if (!answer.empty()) schedule(now + delay_ms_, answer);
        }
        taken_ += size_t(n);
        seen_.append(buffer, size_t(n));
      } else {
        start_ = now - int64_t(taken_) * 1000 / rate_;  // an idle line saves nothing up
      }
    }
    while (!outgoing_.empty() && outgoing_.front().first <= now) {
      const char byte = outgoing_.front().second;
      outgoing_.pop_front();
      reports_sent_ += byte == 'R' ? 1 : 0;
      // The burst goes out in one write with the last answer's last byte.
      if (reports_sent_ == questions() && !burst_.empty() && !bursting_) {
        burst_.insert(burst_.begin(), byte);
        bursting_ = true;
        continue;
      }
      if (send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) return false;
    }
    // As much of the burst as the socket takes; the rest next time round,
    // so the door's output is still read meanwhile.
    while (bursting_ && burst_sent_ < burst_.size()) {
      const ssize_t n = send(fd_, burst_.data() + burst_sent_, burst_.size() - burst_sent_,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      burst_sent_ += size_t(n);
    }
    poll(nullptr, 0, TICK_MS);
    return true;
  }
  // The cursor questions the door has asked so far.
  int questions() const {
    int n = 0;
    for (size_t at = seen_.find("\x1b[6n"); at != std::string::npos;
         at = seen_.find("\x1b[6n", at + 1))
      ++n;
    return n;
  }
  int fd_;
  int rate_;
  int delay_ms_;
  AnsweringTerminal terminal_;
  int64_t start_ = 0;
  size_t taken_ = 0;
  size_t mark_ = 0;
  int64_t next_send_ = 0;
  std::deque<std::pair<int64_t, char>> outgoing_;
  std::string seen_;
  std::string burst_;
  size_t burst_sent_ = 0;
  bool bursting_ = false;
  int reports_sent_ = 0;
};

struct Kind {
  const char* name;
  Charset charset;
  const char* expected;  // the log's line about the answer
};

const Kind KINDS[] = {
    {"UTF-8 terminal", Charset::Utf8, "answered the character set probe: UTF-8"},
    {"CP437 terminal", Charset::CodePageGlyphs, "answered the character set probe: CP437"},
    {"CP437, C0 as controls", Charset::CodePage, "answered the character set probe: CP437"},
};

// The lines of DOOR.LOG that speak of the caller's terminal or line.
std::string probe_lines(const std::string& log) {
  std::string out;
  size_t from = 0;
  while (from < log.size()) {
    size_t end = log.find('\n', from);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(from, end - from);
    if (line.find("Caller's") != std::string::npos) out += (out.empty() ? "" : " / ") + line;
    from = end + 1;
  }
  return out.empty() ? "(nothing logged)" : out;
}

std::string door_program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";

bool run(int bps, const Kind& kind, int delay_ms, std::string* play_screen = nullptr,
         const std::string& burst = {}) {
  ScratchDir dir("morvante-probe");
  const std::string screens = std::string(MORVANTE_SOURCE_DIR) + "/screens/";
  for (const char* name : {"MAIN.ANS", "HELP.ANS", "CALENDAR.ANS"})
    write_whole_file(dir.path() + "/" + name, read_whole_file(screens + name));
  // A short opening screen: the question and the pause are measured, not the
  // opening's 75 s at 300 bps. It draws the suits, so a lost cell shows.
  write_whole_file(dir.path() + "/OPENING.ANS",
                   "\x1b[2J\x1b[1;1H\xda\xc4\xc4\xc4\xc4\xbf\r\n\xb3\x03\x04\x05\x06\xb3\r\n"
                   "\xc0\xc4\xc4\xc4\xc4\xd9\r\n");
  write_whole_file(dir.path() + "/MORVANTE.CFG", "SystemName Probe BBS\r\n");
  write_whole_file(dir.path() + "/door32.sys",
                   "2\r\n5\r\n" + std::to_string(bps) +
                       "\r\nProbe BBS\r\n7\r\nProbe Caller\r\nProbe\r\n50\r\n45\r\n1\r\n1\r\n");
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
  DoorProcess door;
  const int64_t started = now_ms();
  door.start_with(door_program, {"-d", dir.path() + "/door32.sys"}, dir.path(), -1, pair[1], 5);
  close(pair[1]);
  LineTerminal caller(pair[0], bps, kind.charset, delay_ms);
  caller.burst_after_answers(burst);
  bool ok = caller.until_seen("Press any key", 120000);
  const int64_t pause_at = now_ms();
  // Nobody types: the pause holds unless a reply's bytes were taken for a key.
  const bool held = ok && caller.run_for(PAUSE_HOLD_MS) && !caller.seen_since_mark("Main Menu");
  if (ok) caller.type(" ");
  const bool key_taken = ok && caller.until_seen("Main Menu", 120000);
  if (key_taken && play_screen) {
    caller.type("A");
    if (caller.until_seen("Enter Card Number", 120000) && caller.run_for(2000))
      *play_screen = caller.seen();
    caller.type("QN");
    caller.until_seen("Main Menu", 120000);
  }
  if (key_taken) caller.type("Q");
  caller.run_for(0);
  for (const int64_t until = now_ms() + 120000; now_ms() < until && caller.run_for(200);) {
  }
  const int level = door.wait_exit(5000);
  close(pair[0]);
  const std::string logged = probe_lines(read_whole_file(dir.path() + "/DOOR.LOG"));
  const bool judged = logged.find(kind.expected) != std::string::npos;
  std::printf("  %-22s %3d ms late: %-5s pause %s, key %s, exit %d (pause at %.1f s): %s\n",
              kind.name, delay_ms, judged ? "right" : "WRONG", held ? "held" : "BROKEN",
              key_taken ? "taken" : "LOST", level, double(pause_at - started) / 1000.0,
              logged.c_str());
  return judged && held && key_taken;
}

// The caller's screen for the door's bytes behind a front that converts CP437
// to UTF-8: drawing the C0 glyphs, or passing those bytes on as controls.
std::vector<uint32_t> screen_through(const std::string& bytes, bool draws_c0) {
  std::string utf8;
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b >= 0x80 || (draws_c0 && b < 0x20)) {
      utf8 += cp437_to_utf8(b);
    } else {
      utf8 += c;
    }
  }
  AnsweringTerminal terminal(Charset::Utf8);
  terminal.feed(utf8);
  std::vector<uint32_t> cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) cells.push_back(terminal.code_point(row, column));
  return cells;
}

bool box_piece(uint32_t cell) { return cell >= 0x2500 && cell <= 0x259F; }

// Cells where the reference or the screen holds a box piece and the two
// differ: a box out of place. The deal differs between runs, the boxes not.
int boxes_out_of_place(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& reference,
                       std::string& where) {
  int differ = 0;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == reference[i] || !(box_piece(screen[i]) || box_piece(reference[i]))) continue;
    if (++differ <= 6) where += " " + std::to_string(i / 80 + 1) + ":" + std::to_string(i % 80 + 1);
  }
  return differ;
}

int count_of(const std::vector<uint32_t>& screen, bool (*what)(uint32_t)) {
  int n = 0;
  for (uint32_t cell : screen) n += what(cell) ? 1 : 0;
  return n;
}

bool suit(uint32_t cell) { return cell >= 0x2660 && cell <= 0x2666; }
bool suit_letter(uint32_t cell) { return cell == 'H' || cell == 'D' || cell == 'C' || cell == 'S'; }

int play_check() {
  std::string drawing, controls;
  const bool ok = run(9600, KINDS[1], 0, &drawing) && run(9600, KINDS[2], 0, &controls);
  if (!ok || drawing.empty() || controls.empty()) {
    std::printf("no play screen reached\n");
    return 1;
  }
  const std::vector<uint32_t> reference = screen_through(drawing, true);
  struct View {
    const char* what;
    const std::string& bytes;
    bool draws_c0;
  } views[] = {
      {"suits as bytes, front draws C0 (reference)", drawing, true},
      {"suits as bytes, front passes C0 on", drawing, false},
      {"stand-ins, front passes C0 on", controls, false},
      {"stand-ins, front draws C0", controls, true},
  };
  std::printf("  reference: %d box pieces, %d suits\n", count_of(reference, box_piece),
              count_of(reference, suit));
  for (const View& v : views) {
    std::string where;
    const std::vector<uint32_t> screen = screen_through(v.bytes, v.draws_c0);
    const int differ = boxes_out_of_place(screen, reference, where);
    std::printf("  %-44s box cells out of place %4d (first at%s); suits %d, H/D/C/S %d\n", v.what,
                differ, where.empty() ? " none" : where.c_str(), count_of(screen, suit),
                count_of(screen, suit_letter));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  if (argc > 2) door_program = argv[2];
  if (which == "play") return play_check();
  if (which == "dcs") {
    // Before the opening screen's input clear reads it: none of it is a key.
    std::printf("9600 bps, 200 KB of q inside ESC P ... ESC \\ right after the answers:\n");
    const std::string string = "\x1bP" + std::string(200000, 'q') + "\x1b\\";
    return run(9600, KINDS[1], 0, nullptr, string) ? 0 : 1;
  }
  int failures = 0;
  for (int bps : {300, 1200, 2400, 9600}) {
    if (which != "all" && which != std::to_string(bps)) continue;
    std::printf("%d bps:\n", bps);
    for (const Kind& kind : KINDS) {
      for (int delay : {0, 250}) failures += run(bps, kind, delay) ? 0 : 1;
    }
  }
  std::printf("%d runs wrong\n", failures);
  return failures == 0 ? 0 : 1;
}
