/*
 * Paints the bytes it is fed on a libvterm screen and reads cells, cursor and pen back in PC
 * terms. In the ANSI and AVATAR modes the bytes pass through the front, which calls back into the
 * emulator's write(); in the UTF-8 mode they skip it and only have the cursor save and restore
 * rewritten. Cells come from the screen layer, cursor and pen from the state layer, and both
 * attribute readings share one conversion.
 */
#include "tests/support/bbs_terminal.h"

#include <vterm.h>

#include "doorkit/codecs/cp437.h"

namespace {

constexpr uint8_t PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Indexes 8-15 are the bright colours (SGR 90-97).
int pc_colour(const VTermColor& colour, int fallback) {
  // A colour without an index takes the fallback. Index 9 gives 4 | 0x08 = 12, bright red.
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return fallback;
  int index = colour.indexed.idx;
  if (index < 8) return PC_COLOUR[index];
  if (index < 16) return PC_COLOUR[index - 8] | 0x08;
  return fallback;
}

// The background keeps three bits because the top one is blink. Reverse swaps the colours but
// leaves bright on the foreground: 14 on 1 becomes 9 on 6, so 0x69.
uint8_t pc_attribute(const VTermColor& fg, const VTermColor& bg, bool bold, bool blink,
                     bool reverse) {
  int f = VTERM_COLOR_IS_DEFAULT_FG(&fg) ? 7 : pc_colour(fg, 7);
  int b = VTERM_COLOR_IS_DEFAULT_BG(&bg) ? 0 : pc_colour(bg, 0) & 0x07;
  if (bold) f |= 0x08;
  if (reverse) {
    int swapped_fg = b;
    b = f & 0x07;
    f = (f & 0x08) | swapped_fg;
  }
  return uint8_t(f | (b << 4) | (blink ? 0x80 : 0));
}

void discard_output(const char*, size_t, void*) {}

// An xterm reads CSI s and CSI u as the cursor's save and restore, in the same
// slot as ESC 7 and ESC 8; libvterm reads CSI s as DECSLRM and ignores CSI u.
// tail keeps a sequence cut at the end of one feed for the next.
std::string as_xterm(std::string_view bytes, std::string& tail) {
  std::string in = tail + std::string(bytes), out;
  tail.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\x1b') {
      out += in[i];
    } else if (i + 1 == in.size() || (in[i + 1] == '[' && i + 2 == in.size())) {
      // ESC [ at the end of one feed and s at the start of the next still join into ESC 7 this
      // way.
      tail = in.substr(i);
      break;
    } else if (in[i + 1] == '[' && (in[i + 2] == 's' || in[i + 2] == 'u')) {
      // The literals are split because a hex escape would take the 7 or 8 as a further digit.
      out += in[i + 2] == 's' ? "\x1b"
                                "7"
                              : "\x1b"
                                "8";
      i += 2;
    } else {
      // Only the ESC is copied; the rest of the sequence follows as ordinary characters.
      out += in[i];
    }
  }
  return out;
}

}  // namespace

struct BbsTerminal::Emulator final : FrontTarget {
  Emulator(bool avatar, bool plain, int rows) : front(*this, avatar), plain_vt(plain) {
    vt = vterm_new(rows, 80);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, discard_output, nullptr);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    state = vterm_obtain_state(vt);
  }
  ~Emulator() override { vterm_free(vt); }
  // front refers to this object, so the front of a copy would still write to the original.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void write(std::string_view bytes) override { vterm_input_write(vt, bytes.data(), bytes.size()); }
  TerminalPosition cursor() const override {
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    return {pos.row + 1, pos.col + 1};
  }

  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  BbsFront front;
  std::string xterm_tail;
  bool plain_vt;
};

BbsTerminal::BbsTerminal(Mode mode, int rows)
    : emulator_(std::make_unique<Emulator>(mode == Mode::Avatar, mode == Mode::Utf8Vt, rows)) {}

BbsTerminal::~BbsTerminal() = default;

void BbsTerminal::feed(std::string_view bytes) {
  if (emulator_->plain_vt) {
    emulator_->write(as_xterm(bytes, emulator_->xterm_tail));
  } else {
    emulator_->front.feed(bytes);
  }
}

TerminalCell BbsTerminal::cell(int row, int column) const {
  VTermScreenCell c;
  vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &c);
  TerminalCell out{};
  out.erased = c.chars[0] == 0;
  int byte = out.erased ? ' ' : cp437_from_code_point(c.chars[0]);
  // A character with no CP437 byte reads as a question mark.
  out.character = byte < 0 ? '?' : uint8_t(byte);
  out.attribute = pc_attribute(c.fg, c.bg, c.attrs.bold, c.attrs.blink, c.attrs.reverse);
  return out;
}

std::string BbsTerminal::row_text(int row) const {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += char(cell(row, c).character);
  return text;
}

TerminalPosition BbsTerminal::cursor() const { return emulator_->cursor(); }

uint8_t BbsTerminal::attribute() const {
  VTermValue fg, bg, bold, blink, reverse;
  // The pen is read, not a cell, so a colour change shows before anything is drawn with it.
  vterm_state_get_penattr(emulator_->state, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(emulator_->state, VTERM_ATTR_BACKGROUND, &bg);
  vterm_state_get_penattr(emulator_->state, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(emulator_->state, VTERM_ATTR_BLINK, &blink);
  vterm_state_get_penattr(emulator_->state, VTERM_ATTR_REVERSE, &reverse);
  return pc_attribute(fg.color, bg.color, bold.boolean, blink.boolean, reverse.boolean);
}
