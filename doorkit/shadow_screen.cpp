/*
 * Turns a byte stream into changes of a character grid, cursor and current colour. In Ground a
 * byte is drawn or acts as a control, while ESC, or ^V and ^Y with AVATAR on, moves feed to a
 * state that collects a sequence until it can be applied. That state lives in members, so a
 * sequence may be split between calls. Cursor changes keep row and column inside the grid, which
 * put_glyph and erase rely on when they index cells unchecked.
 */
#include "doorkit/shadow_screen.h"

#include <algorithm>
#include <cstring>

namespace {

// The cap is applied after each digit, so a long run of digits cannot overflow int: the largest
// step is 9999 * 10 + 9 = 99999.
constexpr int MAX_PARAM_VALUE = 9999;
constexpr uint8_t AVATAR_COMMAND = 0x16;  // ^V
constexpr uint8_t AVATAR_REPEAT = 0x19;   // ^Y
constexpr uint8_t FORM_FEED = 0x0C;
constexpr uint8_t ESCAPE = 0x1B;
// AVT/0: a form feed also sets the colour to cyan on black.
constexpr uint8_t AVATAR_CLEAR_ATTRIBUTE = 3;

// PC colour of an ANSI colour number (the map is its own inverse).
constexpr uint8_t PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Exchanges the three-bit foreground and background while blink (0x80) and bright (0x08) stay put,
// so 0x1E becomes 0x69. Applying it twice restores the value, which lets SGR 27 undo SGR 7.
uint8_t swap_colours(uint8_t attribute) {
  return uint8_t((attribute & 0x88) | ((attribute & 0x07) << 4) | ((attribute >> 4) & 0x07));
}

}  // namespace

ShadowScreen::ShadowScreen() : row(0), column(0), attribute(7), saved_row(0), saved_column(0) {
  clear(7);
}

// Leaves the current attribute and the saved cursor alone; a caller that wants the colour changed
// too must set it.
void ShadowScreen::clear(uint8_t attr) {
  for (auto& line : cells) {
    for (ScreenCell& cell : line) cell = {' ', attr};
  }
  row = 0;
  column = 0;
}

void ScreenInterpreter::feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    uint8_t byte = data[i];
    switch (state_) {
      case State::Ground: ground(byte); break;
      case State::Escape:
      case State::EscapeIntermediate: escape(byte); break;
      case State::Csi: csi(byte); break;
      case State::AvatarCommand: avatar_command(byte); break;
      case State::AvatarArguments:
      case State::RepeatArguments:
        // Slot 0 holds the command, so arguments start at slot 1. They are data whatever their
        // value: an ESC here starts no sequence.
        avatar_bytes_[1 + avatar_count_++] = byte;
        if (avatar_count_ == avatar_need_) avatar_dispatch();
        break;
    }
  }
}

void ScreenInterpreter::reset() {
  state_ = State::Ground;
  param_count_ = 0;
  param_started_ = false;
  private_marker_ = false;
  avatar_count_ = 0;
  avatar_need_ = 0;
}

bool ScreenInterpreter::in_sequence() const { return state_ != State::Ground; }

void ScreenInterpreter::ground(uint8_t byte) {
  ShadowScreen& s = *screen_;
  if (avatar_ && byte == AVATAR_COMMAND) {
    state_ = State::AvatarCommand;
    return;
  }
  if (avatar_ && byte == AVATAR_REPEAT) {
    state_ = State::RepeatArguments;
    avatar_bytes_[0] = AVATAR_REPEAT;
    avatar_count_ = 0;
    avatar_need_ = 2;
    return;
  }
  switch (byte) {
    case 0x00:
    case 0x07: break;
    case 0x08:
      if (s.column > 0) --s.column;
      break;
    // Moves to the next multiple of 8 without drawing: column 3 goes to 8, and from 72 on it stops
    // at 79 instead of wrapping.
    case 0x09: s.column = std::min(SCREEN_COLUMNS - 1, (s.column / 8 + 1) * 8); break;
    case 0x0A: line_feed(); break;
    case FORM_FEED:
      if (avatar_) s.attribute = AVATAR_CLEAR_ATTRIBUTE;
      form_feed(s.attribute);
      break;
    case 0x0D: s.column = 0; break;
    case ESCAPE: state_ = State::Escape; break;
    default: put_glyph(byte); break;
  }
}

void ScreenInterpreter::escape(uint8_t byte) {
  if (byte == ESCAPE) {
    state_ = State::Escape;
  } else if (byte < 0x20 || byte >= 0x7F) {
    // Not part of an escape sequence: drop the escape, act on the byte.
    state_ = State::Ground;
    ground(byte);
  } else if (byte <= 0x2F) {
    state_ = State::EscapeIntermediate;
  } else if (state_ == State::EscapeIntermediate) {
    // The final byte after an intermediate, such as the B of ESC ( B, ends the sequence without
    // being drawn.
    state_ = State::Ground;
  } else if (byte == '[') {
    state_ = State::Csi;
    param_count_ = 0;
    param_started_ = false;
    private_marker_ = false;
    params_[0] = 0;
  } else {
    state_ = State::Ground;
    if (byte == '7') {
      screen_->saved_row = screen_->row;
      screen_->saved_column = screen_->column;
    } else if (byte == '8') {
      move_to(screen_->saved_row, screen_->saved_column);
    }
  }
}

void ScreenInterpreter::csi(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    param_started_ = true;
    // param_count_ is the index of the parameter being read. It stops at MAX_PARAMS, and digits
    // from there on are dropped rather than written past the array.
    if (param_count_ < MAX_PARAMS) {
      params_[param_count_] = std::min(MAX_PARAM_VALUE, params_[param_count_] * 10 + (byte - '0'));
    }
  } else if (byte == ';' || byte == ':') {
    param_started_ = true;
    if (param_count_ < MAX_PARAMS) ++param_count_;
    if (param_count_ < MAX_PARAMS) params_[param_count_] = 0;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    private_marker_ = true;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    private_marker_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    // A sequence with a marker or intermediate byte is read to its end but not acted on, so
    // ESC[?25h changes nothing here.
    if (!private_marker_) csi_dispatch(byte);
  } else if (byte == ESCAPE) {
    state_ = State::Escape;
  } else {
    state_ = State::Ground;
    ground(byte);
  }
}

// A missing parameter and an explicit 0 both give the fallback: ESC[;5H reads as 1 and 5, which is
// row 0, column 4 of the grid.
int ScreenInterpreter::param(int index, int fallback) const {
  int count = param_started_ ? std::min(param_count_ + 1, MAX_PARAMS) : 0;
  if (index >= count || params_[index] == 0) return fallback;
  return params_[index];
}

void ScreenInterpreter::csi_dispatch(uint8_t final_byte) {
  ShadowScreen& s = *screen_;
  switch (final_byte) {
    case 'H':
    case 'f': move_to(param(0, 1) - 1, param(1, 1) - 1); break;
    case 'A': move_to(s.row - param(0, 1), s.column); break;
    case 'B': move_to(s.row + param(0, 1), s.column); break;
    case 'C': move_to(s.row, s.column + param(0, 1)); break;
    case 'D': move_to(s.row, s.column - param(0, 1)); break;
    case 's':
      s.saved_row = s.row;
      s.saved_column = s.column;
      break;
    case 'u': move_to(s.saved_row, s.saved_column); break;
    case 'J':
      switch (param(0, 0)) {
        case 0:
          erase(s.row, s.column, SCREEN_COLUMNS - 1);
          for (int r = s.row + 1; r < SCREEN_ROWS; ++r) erase(r, 0, SCREEN_COLUMNS - 1);
          break;
        case 1:
          for (int r = 0; r < s.row; ++r) erase(r, 0, SCREEN_COLUMNS - 1);
          erase(s.row, 0, s.column);
          break;
        case 2: form_feed(s.attribute); break;
        default: break;
      }
      break;
    case 'K':
      switch (param(0, 0)) {
        case 0: erase(s.row, s.column, SCREEN_COLUMNS - 1); break;
        case 1: erase(s.row, 0, s.column); break;
        case 2: erase(s.row, 0, SCREEN_COLUMNS - 1); break;
        default: break;
      }
      break;
    case 'm': select_graphic_rendition(); break;
    default: break;
  }
}

// Applies the parameters left to right, each to the result of the one before. From 0x07, ESC[1;31m
// gives 0x0F and then 0x0C, as PC_COLOUR[1] is 4. A bare ESC[m acts as a single 0.
void ScreenInterpreter::select_graphic_rendition() {
  uint8_t& a = screen_->attribute;
  int count = param_started_ ? std::min(param_count_ + 1, MAX_PARAMS) : 1;
  for (int i = 0; i < count; ++i) {
    int p = param_started_ ? params_[i] : 0;
    if (p == 0) {
      a = 7;
      reverse_ = false;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 5) {
      a |= 0x80;
    } else if (p == 7 || p == 27) {
      bool want = p == 7;
      // Swaps only on a change; a second SGR 7 would otherwise turn the colours back.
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

void ScreenInterpreter::avatar_command(uint8_t byte) {
  ShadowScreen& s = *screen_;
  state_ = State::Ground;
  switch (byte) {
    case 0x01:
    case 0x08:
      state_ = State::AvatarArguments;
      avatar_bytes_[0] = byte;
      avatar_count_ = 0;
      avatar_need_ = byte == 0x01 ? 1 : 2;
      break;
    case 0x02: s.attribute |= 0x80; break;
    case 0x03: move_to(s.row - 1, s.column); break;
    case 0x04: move_to(s.row + 1, s.column); break;
    case 0x05: move_to(s.row, s.column - 1); break;
    case 0x06: move_to(s.row, s.column + 1); break;
    case 0x07: erase(s.row, s.column, SCREEN_COLUMNS - 1); break;
    default: break;
  }
}

void ScreenInterpreter::avatar_dispatch() {
  state_ = State::Ground;
  switch (avatar_bytes_[0]) {
    case 0x01: screen_->attribute = avatar_bytes_[1]; break;
    case 0x08: move_to(avatar_bytes_[1] - 1, avatar_bytes_[2] - 1); break;
    case AVATAR_REPEAT:
      // Goes straight to put_glyph, so a control code as the repeated byte is drawn, not obeyed. A
      // count of 0 draws nothing, and a long run wraps and scrolls.
      for (int i = 0; i < avatar_bytes_[2]; ++i) put_glyph(avatar_bytes_[1]);
      break;
    default: break;
  }
}

// The cursor never rests past the last column: a glyph at row 24, column 79 scrolls the screen and
// leaves the cursor at row 24, column 0.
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
  // Rows lie one after another, so a single move shifts rows 1 to 24 up to 0 to 23; the ranges
  // overlap, hence memmove.
  std::memmove(&s.cells[0][0], &s.cells[1][0], sizeof(s.cells[0]) * (SCREEN_ROWS - 1));
  erase(SCREEN_ROWS - 1, 0, SCREEN_COLUMNS - 1);
}

void ScreenInterpreter::erase(int row, int first_column, int last_column) {
  for (int c = first_column; c <= last_column; ++c) {
    screen_->cells[row][c] = {' ', screen_->attribute};
  }
}

// Counts the clears made by a form feed or ESC[2J. Blanking the whole screen with ESC[J from the
// top left corner is not counted.
void ScreenInterpreter::form_feed(uint8_t attribute) {
  screen_->clear(attribute);
  ++full_clears_;
}

// Accepts positions outside the grid: from column 75, ESC[20C asks for 95 and ends at 79, without
// wrapping or scrolling.
void ScreenInterpreter::move_to(int row, int column) {
  screen_->row = std::clamp(row, 0, SCREEN_ROWS - 1);
  screen_->column = std::clamp(column, 0, SCREEN_COLUMNS - 1);
}
