#include "doorkit/codecs/screen_writer.h"

#include <algorithm>
#include <cstring>

#include "doorkit/codecs/markup.h"

namespace {

constexpr uint8_t BEL = 0x07;
constexpr uint8_t BS = 0x08;
constexpr uint8_t TAB = 0x09;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FF = 0x0C;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t AVATAR_COMMAND = 0x16;
constexpr uint8_t AVATAR_REPEAT = 0x19;
constexpr int LAST_ROW = SCREEN_ROWS - 1;
constexpr int LAST_COLUMN = SCREEN_COLUMNS - 1;

// The screen moved up a line: what was known moves with it, and the new
// bottom line is blank.
void scroll_known(Frame& frame) {
  std::memmove(&frame.known[0][0], &frame.known[1][0], sizeof(frame.known[0]) * (SCREEN_ROWS - 1));
  std::fill(std::begin(frame.known[LAST_ROW]), std::end(frame.known[LAST_ROW]), true);
}

}  // namespace

ScreenWriter::ScreenWriter() : interpreter_(shown_.screen) {}

ScreenWriter::ScreenWriter(const ScreenWriter& other) : interpreter_(shown_.screen) {
  *this = other;
}

ScreenWriter& ScreenWriter::operator=(const ScreenWriter& other) {
  if (this == &other) return *this;
  emulation_ = other.emulation_;
  shown_ = other.shown_;
  wanted_ = other.wanted_;
  interpreter_ = other.interpreter_;
  interpreter_.attach(shown_.screen);
  pending_ = other.pending_;
  held_spaces_ = other.held_spaces_;
  return *this;
}

void ScreenWriter::set_emulation(Emulation emulation) {
  if (emulation == emulation_) return;
  release_spaces(true);
  emulation_ = emulation;
  interpreter_.set_avatar(emulation == Emulation::Avatar);
  shown_.attribute_known = false;
  shown_.saved_known = false;
}

void ScreenWriter::set_attribute(uint8_t attribute) { wanted_.screen.attribute = attribute; }

void ScreenWriter::text(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = uint8_t(data[i]);
    if (byte == 0 || byte == ESC) continue;  // printed text never carries sequences
    if (byte == FF) {
      clear_screen();
    } else if (byte == BEL) {
      release_spaces(true);
      if (!direct()) flush_frame();
      send_byte(BEL);
    } else if (direct()) {
      put_direct(byte);
    } else if (byte == CR || byte == LF || byte == BS || byte == TAB) {
      put_control(byte);
    } else {
      put_char(byte);
    }
  }
}

void ScreenWriter::go_to(int row, int column) {
  if (emulation_ == Emulation::Plain || row < 1 || column < 1) return;
  wanted_.screen.row = std::min(row, SCREEN_ROWS) - 1;
  wanted_.screen.column = std::min(column, SCREEN_COLUMNS) - 1;
  wanted_.cursor_known = true;
}

void ScreenWriter::clear_screen() {
  if (emulation_ == Emulation::Plain) {
    release_spaces(false);  // the form feed blanks them anyway
    send_byte(FF);
    shown_.set_known(true);
    follow_caller();
    return;
  }
  const uint8_t pen = wanted_.screen.attribute;
  // AVATAR's form feed clears in colour 3 (cyan on black): on black, blanks
  // in that colour look the same and cost one byte.
  const bool black = (pen & 0x70) == 0;
  wanted_.screen.clear(emulation_ == Emulation::Avatar && black ? 3 : pen);
  wanted_.set_known(true);
  wanted_.cursor_known = true;
  // A clear reaches the caller as a clear in a colour sent in full and a
  // full repaint, so that a redraw mends a screen that line noise or
  // something else has spoiled. Within one frame it costs only once,
  // whatever was drawn before it.
  shown_.set_known(false);
  shown_.attribute_known = false;
  shown_.cursor_known = false;
  shown_.saved_known = false;
}

void ScreenWriter::clear_to_eol() {
  if (emulation_ == Emulation::Plain) return;
  if (direct()) {
    bring_attribute();
    send(emulation_ == Emulation::Ansi ? std::string("\x1b[K") : std::string("\x16\x07"));
    follow_caller();
    return;
  }
  ShadowScreen& s = wanted_.screen;
  for (int c = s.column; c < SCREEN_COLUMNS; ++c) {
    s.cells[s.row][c] = {' ', s.attribute};
    wanted_.known[s.row][c] = true;
  }
}

void ScreenWriter::raw(const uint8_t* data, size_t size) {
  release_spaces(true);
  if (!interpreter_.in_sequence()) {
    if (!direct()) flush_frame();
    bring_attribute();
  }
  const Frame before = shown_;
  const uint32_t clears = interpreter_.full_clears();
  pending_.append(reinterpret_cast<const char*>(data), size);
  interpreter_.feed(data, size);
  shown_.saved_known = false;  // a screen file may save a position of its own
  if (interpreter_.full_clears() != clears) {
    shown_.set_known(true);
    shown_.cursor_known = true;
  } else if (before.cursor_known) {
    // Drawn where the cursor was known: the cells it changed are known.
    for (int r = 0; r < SCREEN_ROWS; ++r) {
      for (int c = 0; c < SCREEN_COLUMNS; ++c) {
        if (!(shown_.screen.cells[r][c] == before.screen.cells[r][c])) shown_.known[r][c] = true;
      }
    }
  }
  follow_caller();
  wanted_.screen.attribute = shown_.screen.attribute;
}

void ScreenWriter::take_output(std::string& out) {
  release_spaces(true);  // the caller's cursor goes where the program's is
  if (!direct() && !interpreter_.in_sequence()) flush_frame();
  out += pending_;
  pending_.clear();
}

void ScreenWriter::forget_caller_state() {
  shown_.attribute_known = false;
  shown_.cursor_known = false;
  shown_.saved_known = false;
  wanted_.cursor_known = true;
}

void ScreenWriter::forget_caller_screen() {
  shown_.set_known(false);
  wanted_.set_known(false);
}

bool ScreenWriter::direct() const {
  return emulation_ == Emulation::Plain || (!shown_.cursor_known && !wanted_.cursor_known);
}

// The picture's changes go out as one frame diff.
void ScreenWriter::flush_frame() {
  if (emulation_ == Emulation::Plain) return;
  // A BBS's ANSI terminal keeps a saved cursor position: the timer's tick
  // returns to the prompt with ESC[u.
  FrameDiff diff = frame_diff(shown_, wanted_, emulation_, emulation_ == Emulation::Ansi);
  pending_ += diff.bytes;
  shown_ = diff.shown;
}

// After bytes sent as they are, the picture is what the caller has; the
// program's colour stays its own, and its cursor is the caller's once that
// is known.
void ScreenWriter::follow_caller() {
  const uint8_t pen = wanted_.screen.attribute;
  const bool cursor_set = wanted_.cursor_known || shown_.cursor_known;
  wanted_ = shown_;
  wanted_.screen.attribute = pen;
  wanted_.cursor_known = cursor_set;
}

// Text where the caller's cursor is: the controls go out as they are.
void ScreenWriter::put_direct(uint8_t byte) {
  if (hold_space(byte)) return;
  release_spaces(byte != CR);
  const bool control = byte == CR || byte == LF || byte == BS || byte == TAB;
  if (!control || byte == LF) bring_attribute();  // a scroll blanks in the colour
  if (control) {
    send_byte(byte);
  } else {
    send_glyph(byte);
  }
  follow_caller();
}

bool ScreenWriter::hold_space(uint8_t byte) {
  if (emulation_ != Emulation::Plain || byte != ' ') return false;
  const ShadowScreen& s = shown_.screen;
  const int column = s.column + held_spaces_;
  if (!shown_.known[s.row][column] || s.cells[s.row][column].character != ' ') return false;
  if (column == LAST_COLUMN) {
    // Blanks to the end of the row, where the cursor goes on to the next
    // line: a line end does the same.
    held_spaces_ = 0;
    send(s.column == LAST_COLUMN ? std::string(" ") : std::string("\r\n"));
    follow_caller();
    return true;
  }
  ++held_spaces_;
  wanted_.screen.column = column + 1;
  return true;
}

void ScreenWriter::release_spaces(bool needed) {
  if (held_spaces_ == 0) return;
  const int count = held_spaces_;
  held_spaces_ = 0;
  if (needed) {
    send(std::string(size_t(count), ' '));
    follow_caller();
  }
}

void ScreenWriter::put_control(uint8_t byte) {
  ShadowScreen& s = wanted_.screen;
  switch (byte) {
    case CR:
      s.column = 0;
      break;
    case BS:
      s.column = std::max(0, s.column - 1);
      break;
    case TAB:
      s.column = std::min(LAST_COLUMN, (s.column / 8 + 1) * 8);
      break;
    case LF:
      if (s.row < LAST_ROW) {
        ++s.row;
      } else {
        scroll_with(LF);  // on the last row a line feed scrolls, so it has to reach the caller
      }
      break;
    default:
      break;
  }
}

void ScreenWriter::put_char(uint8_t byte) {
  ShadowScreen& s = wanted_.screen;
  if (s.row == LAST_ROW && s.column == LAST_COLUMN) {
    scroll_with(byte);  // writing the last cell scrolls the caller's screen
    return;
  }
  s.cells[s.row][s.column] = {byte, s.attribute};
  wanted_.known[s.row][s.column] = true;
  // A BBS terminal goes to the next line as soon as the last column is written.
  if (++s.column == SCREEN_COLUMNS) {
    s.column = 0;
    ++s.row;
  }
}

// Everything drawn so far goes out first, then the byte that scrolls.
void ScreenWriter::scroll_with(uint8_t byte) {
  flush_frame();
  bring_attribute();
  if (byte == LF) {
    send_byte(LF);
  } else {
    send_glyph(byte);
  }
  scroll_known(shown_);
  // A host may have made the line feed CR LF, and after the last cell a
  // terminal may wrap or wait: the next move is absolute.
  shown_.cursor_known = false;
  follow_caller();
}

void ScreenWriter::bring_attribute() {
  if (emulation_ == Emulation::Plain) return;
  const uint8_t pen = wanted_.screen.attribute;
  if (shown_.attribute_known && shown_.screen.attribute == pen) return;
  const int from = shown_.attribute_known ? shown_.screen.attribute : -1;
  send(emulation_ == Emulation::Ansi ? ansi_attribute_change(from, pen)
                                     : avatar_attribute_change(from, pen));
  shown_.attribute_known = true;
}

void ScreenWriter::send(const std::string& bytes) {
  pending_ += bytes;
  const uint32_t clears = interpreter_.full_clears();
  interpreter_.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (interpreter_.full_clears() != clears) shown_.cursor_known = true;
}

void ScreenWriter::send_byte(uint8_t byte) { send(std::string(1, char(byte))); }

// AVATAR reads ^V and ^Y as commands; a one-time repeat draws them as glyphs.
void ScreenWriter::send_glyph(uint8_t byte) {
  if (emulation_ == Emulation::Avatar && (byte == AVATAR_COMMAND || byte == AVATAR_REPEAT)) {
    send(std::string{char(AVATAR_REPEAT), char(byte), '\x01'});
  } else {
    send_byte(byte);
  }
}
