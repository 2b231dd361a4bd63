#include "doorkit/codecs/shadow_screen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t AVATAR_REPEAT = 0x19;  // ^Y
constexpr uint8_t FORM_FEED = 0x0C;
// AVT/0: a form feed also sets the colour to cyan on black.
constexpr uint8_t AVATAR_CLEAR_ATTRIBUTE = 3;

// PC colour of an ANSI colour number (the map is its own inverse).
constexpr uint8_t PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint8_t swap_colours(uint8_t attribute) {
  return uint8_t((attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07));
}

}  // namespace

ShadowScreen::ShadowScreen() : row(0), column(0), attribute(7), saved_row(0), saved_column(0) {
  clear(7);
}

void ShadowScreen::clear(uint8_t attr) {
  for (auto& line : cells) {
    for (ScreenCell& cell : line) cell = {' ', attr};
  }
  row = 0;
  column = 0;
}

void ScreenInterpreter::feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) take(data[i]);
}

void ScreenInterpreter::reset() { lexer_.reset(); }

bool ScreenInterpreter::in_sequence() const { return lexer_.in_sequence(); }

void ScreenInterpreter::take(uint8_t byte) {
  const bool inside = lexer_.in_sequence();
  const LexEvent event = lexer_.feed(byte);
  const EscapeSequence& sequence = lexer_.sequence();
  switch (event) {
    case LexEvent::Print:
      put_glyph(byte);
      break;
    case LexEvent::Control:
      control(byte, inside);
      break;
    case LexEvent::Csi:
      if (sequence.plain()) csi_dispatch(sequence);
      break;
    case LexEvent::Escape:
      if (sequence.intermediate_count != 0) break;
      if (sequence.final_byte == '7') {
        screen_->saved_row = screen_->row;
        screen_->saved_column = screen_->column;
      } else if (sequence.final_byte == '8') {
        move_to(screen_->saved_row, screen_->saved_column);
      }
      break;
    case LexEvent::Avatar:
      avatar_dispatch(sequence);
      break;
    case LexEvent::None:
    case LexEvent::String:
    case LexEvent::Cancelled:
      break;
  }
}

// Outside a sequence a BBS terminal draws every C0 byte it does not act on as
// its CP437 glyph; inside one those bytes are controls that do nothing, and
// the sequence goes on.
void ScreenInterpreter::control(uint8_t byte, bool inside_sequence) {
  ShadowScreen& s = *screen_;
  switch (byte) {
    case 0x00:
    case 0x07:
      break;
    case 0x08:
      if (s.column > 0) --s.column;
      break;
    case 0x09:
      s.column = std::min(SCREEN_COLUMNS - 1, (s.column / 8 + 1) * 8);
      break;
    case 0x0A:
      line_feed();
      break;
    case FORM_FEED:
      if (avatar_) s.attribute = AVATAR_CLEAR_ATTRIBUTE;
      form_feed(s.attribute);
      break;
    case 0x0D:
      s.column = 0;
      break;
    default:
      if (!inside_sequence) put_glyph(byte);
      break;
  }
}

void ScreenInterpreter::csi_dispatch(const EscapeSequence& q) {
  ShadowScreen& s = *screen_;
  switch (q.final_byte) {
    case 'H':
    case 'f':
      move_to(q.param(0, 1) - 1, q.param(1, 1) - 1);
      break;
    case 'A':
      move_to(s.row - q.param(0, 1), s.column);
      break;
    case 'B':
      move_to(s.row + q.param(0, 1), s.column);
      break;
    case 'C':
      move_to(s.row, s.column + q.param(0, 1));
      break;
    case 'D':
      move_to(s.row, s.column - q.param(0, 1));
      break;
    case 's':
      s.saved_row = s.row;
      s.saved_column = s.column;
      break;
    case 'u':
      move_to(s.saved_row, s.saved_column);
      break;
    case 'J':
      switch (q.param(0, 0)) {
        case 0:
          erase(s.row, s.column, SCREEN_COLUMNS - 1);
          for (int r = s.row + 1; r < SCREEN_ROWS; ++r) erase(r, 0, SCREEN_COLUMNS - 1);
          break;
        case 1:
          for (int r = 0; r < s.row; ++r) erase(r, 0, SCREEN_COLUMNS - 1);
          erase(s.row, 0, s.column);
          break;
        case 2:
          form_feed(s.attribute);
          break;
        default:
          break;
      }
      break;
    case 'K':
      switch (q.param(0, 0)) {
        case 0:
          erase(s.row, s.column, SCREEN_COLUMNS - 1);
          break;
        case 1:
          erase(s.row, 0, s.column);
          break;
        case 2:
          erase(s.row, 0, SCREEN_COLUMNS - 1);
          break;
        default:
          break;
      }
      break;
    case 'm':
      select_graphic_rendition(q);
      break;
    default:
      break;
  }
}

// A value after ':' belongs to the parameter before it (38:5:196, 4:3) and is
// no rendition of its own.
void ScreenInterpreter::select_graphic_rendition(const EscapeSequence& q) {
  uint8_t& a = screen_->attribute;
  const int count = std::max(1, q.param_count);
  for (int i = 0; i < count; ++i) {
    if (q.sub_param[i]) continue;
    int p = q.param_count == 0 || q.params[i] < 0 ? 0 : q.params[i];
    if (p == 0) {
      a = 7;
      reverse_ = false;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 5) {
      a |= 0x80;
    } else if (p == 7 || p == 27) {
      bool want = p == 7;
      if (reverse_ != want) a = swap_colours(a);
      reverse_ = want;
    } else if (p == 22) {
      a &= uint8_t(~0x08);
    } else if (p == 25) {
      a &= uint8_t(~0x80);
    } else if (p >= 30 && p <= 37) {
      a = uint8_t((a & ~0x07) | PC_COLOUR[p - 30]);
    } else if (p == 39) {
      a = uint8_t((a & ~0x07) | 7);
    } else if (p >= 40 && p <= 47) {
      a = uint8_t((a & ~0x70) | (PC_COLOUR[p - 40] << 4));
    } else if (p == 49) {
      a = uint8_t(a & ~0x70);
    }
  }
}

void ScreenInterpreter::avatar_dispatch(const EscapeSequence& q) {
  ShadowScreen& s = *screen_;
  const uint8_t* args = q.avatar_args;
  switch (q.final_byte) {
    case 0x01:
      s.attribute = args[0];
      break;
    case 0x02:
      s.attribute |= 0x80;
      break;
    case 0x03:
      move_to(s.row - 1, s.column);
      break;
    case 0x04:
      move_to(s.row + 1, s.column);
      break;
    case 0x05:
      move_to(s.row, s.column - 1);
      break;
    case 0x06:
      move_to(s.row, s.column + 1);
      break;
    case 0x07:
      erase(s.row, s.column, SCREEN_COLUMNS - 1);
      break;
    case 0x08:
      move_to(args[0] - 1, args[1] - 1);
      break;
    case AVATAR_REPEAT:
      for (int i = 0; i < args[1]; ++i) put_glyph(args[0]);
      break;
    default:
      break;
  }
}

void ScreenInterpreter::put_glyph(uint8_t byte) {
  ShadowScreen& s = *screen_;
  s.cells[s.row][s.column] = {byte, s.attribute};
  // A BBS terminal wraps as soon as the last column is written.
  if (++s.column == SCREEN_COLUMNS) {
    s.column = 0;
    line_feed();
  }
}

void ScreenInterpreter::line_feed() {
  if (screen_->row == SCREEN_ROWS - 1) {
    scroll_up();
  } else {
    ++screen_->row;
  }
}

void ScreenInterpreter::scroll_up() {
  ShadowScreen& s = *screen_;
  std::memmove(&s.cells[0][0], &s.cells[1][0], sizeof(s.cells[0]) * (SCREEN_ROWS - 1));
  erase(SCREEN_ROWS - 1, 0, SCREEN_COLUMNS - 1);
}

void ScreenInterpreter::erase(int row, int first_column, int last_column) {
  for (int c = first_column; c <= last_column; ++c) {
    screen_->cells[row][c] = {' ', screen_->attribute};
  }
}

void ScreenInterpreter::form_feed(uint8_t attribute) {
  screen_->clear(attribute);
  ++full_clears_;
}

void ScreenInterpreter::move_to(int row, int column) {
  screen_->row = std::clamp(row, 0, SCREEN_ROWS - 1);
  screen_->column = std::clamp(column, 0, SCREEN_COLUMNS - 1);
}
