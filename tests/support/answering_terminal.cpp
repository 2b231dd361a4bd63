/*
 * Runs a libvterm emulator as a terminal that replies to queries. A feed empties the answer
 * buffer, passes the bytes in and returns what the output callback collected meanwhile. The line
 * wrapper sends each write through the in-memory line first, then feeds the terminal and schedules
 * its reply as later input on the same line.
 */
#include "tests/support/answering_terminal.h"

#include <vterm.h>

#include "doorkit/codecs/cp437.h"

struct AnsweringTerminal::Emulator {
  explicit Emulator(bool utf8) {
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, utf8 ? 1 : 0);
    vterm_output_set_callback(vt, collect, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    state = vterm_obtain_state(vt);
  }
  ~Emulator() { vterm_free(vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  static void collect(const char* bytes, size_t size, void* self) {
    static_cast<Emulator*>(self)->answer.append(bytes, size);
  }

  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  std::string answer;
};

AnsweringTerminal::AnsweringTerminal(Charset charset)
    : emulator_(std::make_unique<Emulator>(charset == Charset::Utf8)),
      draws_c0_(charset == Charset::CodePageGlyphs) {}

AnsweringTerminal::~AnsweringTerminal() = default;

std::string AnsweringTerminal::feed(std::string_view bytes) {
  emulator_->answer.clear();
  std::string shown(bytes);
  if (draws_c0_) {
    for (char& byte : shown) {
      const uint8_t b = uint8_t(byte);
      // A control byte for which cp437_code_point gives 0 stays a control.
      if (b > 0 && b < 0x20 && cp437_code_point(b) != 0) byte = char(C0_GLYPH);
    }
  }
  vterm_input_write(emulator_->vt, shown.data(), shown.size());
  return emulator_->answer;
}

TerminalPosition AnsweringTerminal::cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(emulator_->state, &pos);
  return {pos.row + 1, pos.col + 1};
}

uint32_t AnsweringTerminal::code_point(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &cell);
  // A written space also gives 0, so it cannot be told from an erased cell.
  return cell.chars[0] == ' ' ? 0 : cell.chars[0];
}

bool TerminalOnLine::write_all(const uint8_t* data, size_t size, int stall_ms) {
  if (!line_.write_all(data, size, stall_ms)) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  written_.append(bytes);
  // A silent terminal is still fed, so its screen and cursor keep up.
  const std::string answer = terminal_.feed(bytes);
  if (silent || answer.empty()) return true;
  const size_t piece = piece_size ? piece_size : answer.size();
  int64_t at = clock_.now_ms() + latency_ms;
  // With latency 40, pieces of 4 and a gap of 10, a 6-byte answer arrives as 4 bytes at now + 40
  // and 2 at now + 50.
  for (size_t done = 0; done < answer.size(); done += piece, at += piece_gap_ms) {
    line_.arrive_at(at, answer.substr(done, piece));
  }
  return true;
}
