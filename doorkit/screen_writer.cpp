/*
 * Turns text, colours and cursor moves into few bytes for an ANSI, AVATAR or plain terminal. Two
 * states run side by side: row_, column_ and pen_ are what the program wants, while caller_ models
 * the caller's terminal, kept up by feeding interpreter_ the same bytes that go into pending_.
 * Moves and colours are only noted at first; bring_cursor and bring_attribute send the difference
 * just before something has to be drawn, and cells that already look right are skipped.
 * take_output settles the cursor and hands the bytes over.
 */
#include "doorkit/screen_writer.h"

#include <algorithm>

#include "doorkit/markup.h"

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
// The repeat count travels in a single byte.
constexpr size_t MAX_AVATAR_RUN = 255;
// ^Y c n costs three bytes: shorter runs go out as they are.
constexpr int MIN_AVATAR_RUN = 4;
constexpr int LAST_ROW = SCREEN_ROWS - 1;
constexpr int LAST_COLUMN = SCREEN_COLUMNS - 1;

std::string csi_count(int count, char final_byte) {
  std::string out = "\x1b[";
  // A missing count means 1, which saves a byte.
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
  // On a tie the earlier candidate stays.
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

ScreenWriter::ScreenWriter() : interpreter_(caller_) {}

ScreenWriter::ScreenWriter(const ScreenWriter& other) : interpreter_(caller_) { *this = other; }

ScreenWriter& ScreenWriter::operator=(const ScreenWriter& other) {
  if (this == &other) return *this;
  emulation_ = other.emulation_;
  caller_ = other.caller_;
  interpreter_ = other.interpreter_;
  // Has to follow the assignment above: the interpreter must draw into this object's caller_, not
  // into the one of other.
  interpreter_.attach(caller_);
  pending_ = other.pending_;
  pen_ = other.pen_;
  row_ = other.row_;
  column_ = other.column_;
  caller_attribute_known_ = other.caller_attribute_known_;
  caller_cursor_known_ = other.caller_cursor_known_;
  program_cursor_set_ = other.program_cursor_set_;
  caller_screen_known_ = other.caller_screen_known_;
  clears_seen_ = other.clears_seen_;
  return *this;
}

void ScreenWriter::set_emulation(Emulation emulation) {
  if (emulation == emulation_) return;
  emulation_ = emulation;
  interpreter_.set_avatar(emulation == Emulation::Avatar);
  // The next bring_attribute then states the colour in full, in the new emulation's own sequences.
  caller_attribute_known_ = false;
}

void ScreenWriter::set_attribute(uint8_t attribute) { pen_ = attribute; }

void ScreenWriter::text(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    uint8_t byte = uint8_t(data[i]);
    if (byte == 0 || byte == ESC) continue;  // printed text never carries sequences
    if (byte == FF) {
      clear_screen();
    } else if (byte == BEL) {
      // A bell draws nothing, so it needs neither the cursor nor the colour brought up to date.
      send_byte(BEL);
    } else if (direct()) {
      put_direct(byte);
    } else if (byte == CR || byte == LF || byte == BS || byte == TAB) {
      put_control(byte);
    } else if (emulation_ == Emulation::Avatar) {
      size_t run = 1;
      while (i + run < size && run < MAX_AVATAR_RUN && data[i + run] == data[i]) ++run;
      put_run(byte, int(run));
      // The loop's own ++i takes the last step: a run of 5 at index 10 leaves i at 14, and the
      // next byte looked at is 15.
      i += run - 1;
    } else {
      put_char(byte);
    }
  }
}

// Takes 1-based positions, ignores those below 1 and clamps those past the edge. Nothing is sent
// yet, so several moves in a row cost no more than the last one. Setting program_cursor_set_ ends
// direct output.
void ScreenWriter::go_to(int row, int column) {
  if (emulation_ == Emulation::Plain || row < 1 || column < 1) return;
  row_ = std::min(row, SCREEN_ROWS) - 1;
  column_ = std::min(column, SCREEN_COLUMNS) - 1;
  program_cursor_set_ = true;
}

void ScreenWriter::clear_screen() {
  if (emulation_ == Emulation::Ansi) {
    bring_attribute();
    send("\f\x1b[2J\x1b[H");
  } else {
    // An AVATAR form feed also sets the terminal's colour (to 3); the pen follows lazily.
    send_byte(FF);
    // 0x70 masks the background bits: pen 0x1E needs the painting, 0x0E on black does not.
    if (emulation_ == Emulation::Avatar && (pen_ & 0x70) != 0) paint_rows_in_pen();
  }
  row_ = caller_.row;
  column_ = caller_.column;
}

// AVATAR/0 has no clear in a colour: a screen cleared on a coloured
// background is painted row by row with clear-to-end-of-line, which takes the
// current colour and never scrolls.
void ScreenWriter::paint_rows_in_pen() {
  bring_attribute();
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    send(std::string{char(AVATAR_COMMAND), '\x08', char(r + 1), '\x01', char(AVATAR_COMMAND), '\x07'});
  }
  // Home again, since the painting left the cursor on the last row.
  send(std::string{char(AVATAR_COMMAND), '\x08', '\x01', '\x01'});
  caller_cursor_known_ = true;
}

void ScreenWriter::clear_to_eol() {
  if (emulation_ == Emulation::Plain) return;
  if (!direct()) {
    // Nothing to send when the rest of the row is already blank in the pen's colour. This can only
    // be told while the model of the caller's screen holds.
    if (caller_screen_known_) {
      const ScreenCell* line = caller_.cells[row_];
      if (std::all_of(line + column_, line + SCREEN_COLUMNS,
                      [this](const ScreenCell& cell) { return cell == ScreenCell{' ', pen_}; })) {
        return;
      }
    }
    bring_cursor();
  }
  bring_attribute();
  send(emulation_ == Emulation::Ansi ? std::string("\x1b[K") : std::string("\x16\x07"));
}

// The bytes may move the cursor and change the colour, so the program's state is sent first for
// them to start from, and afterwards the program takes over whatever position and colour the
// interpreter ended with.
void ScreenWriter::raw(const uint8_t* data, size_t size) {
  if (!direct()) bring_cursor();
  bring_attribute();
  pending_.append(reinterpret_cast<const char*>(data), size);
  interpreter_.feed(data, size);
  note_clears();
  row_ = caller_.row;
  column_ = caller_.column;
  pen_ = caller_.attribute;
}

void ScreenWriter::take_output(std::string& out) {
  // Skipped text and go_to have moved only the program's cursor; the caller sees it in the right
  // place from here on.
  if (!direct()) bring_cursor();
  out += pending_;
  pending_.clear();
}

void ScreenWriter::forget_caller_state() {
  caller_attribute_known_ = false;
  caller_cursor_known_ = false;
  // Ends direct output, so the next drawing starts with an absolute move to row_ and column_ and a
  // full colour change. The model of the cells is kept; forget_caller_screen drops that.
  program_cursor_set_ = true;
}

void ScreenWriter::forget_caller_screen() { caller_screen_known_ = false; }

// Until a go_to, a full clear or the like settles where the cursor is, text can only go where the
// caller's cursor happens to be. A plain terminal stays in this mode, as it has no cursor moves.
bool ScreenWriter::direct() const {
  return emulation_ == Emulation::Plain || (!caller_cursor_known_ && !program_cursor_set_);
}

// Text where the caller's cursor is: the controls go out as they are.
void ScreenWriter::put_direct(uint8_t byte) {
  bool control = byte == CR || byte == LF || byte == BS || byte == TAB;
  if (!control || byte == LF) bring_attribute();  // a scroll blanks in the colour
  if (control) {
    send_byte(byte);
  } else {
    send_glyph(byte);
  }
  row_ = caller_.row;
  column_ = caller_.column;
}

// Moves the program's cursor only; the bytes for it are chosen when the next character is drawn. A
// tab goes to the next multiple of 8, from column 10 to 16, but not past the last column.
void ScreenWriter::put_control(uint8_t byte) {
  switch (byte) {
    case CR: column_ = 0; break;
    case BS: column_ = std::max(0, column_ - 1); break;
    case TAB: column_ = std::min(LAST_COLUMN, (column_ / 8 + 1) * 8); break;
    case LF: line_feed(); break;
    default: break;
  }
}

void ScreenWriter::line_feed() {
  if (row_ < LAST_ROW) {
    ++row_;
    return;
  }
  // On the last row a line feed scrolls, so it has to reach the caller.
  if (!caller_cursor_known_ || caller_.row != LAST_ROW) bring_cursor();
  bring_attribute();
  // The caller's column may still differ from column_ here: the scroll is the same from any
  // column, and the next bring_cursor evens it out.
  send_byte(LF);
}

void ScreenWriter::put_char(uint8_t byte) {
  if (can_skip(byte)) {
    advance_program_cursor();
    return;
  }
  bring_cursor();
  bring_attribute();
  send_glyph(byte);
  // Read back from the model, which has worked out any wrap or scroll at the end of the row.
  row_ = caller_.row;
  column_ = caller_.column;
}

// A run of one character: what the caller has already is skipped, the rest
// goes out as one AVATAR repeat.
void ScreenWriter::put_run(uint8_t byte, int count) {
  // With 10 equal characters of which the first 6 are on screen, 4 remain and go out as one
  // three-byte repeat. With 7 on screen the remaining 3 go through put_char, which can still skip
  // each of them.
  while (count > 0 && can_skip(byte)) {
    advance_program_cursor();
    --count;
  }
  if (count < MIN_AVATAR_RUN) {
    for (int i = 0; i < count; ++i) put_char(byte);
    return;
  }
  bring_cursor();
  bring_attribute();
  send(std::string{char(AVATAR_REPEAT), char(byte), char(count)});
  row_ = caller_.row;
  column_ = caller_.column;
}

// The last cell is always sent: writing it scrolls the screen.
bool ScreenWriter::can_skip(uint8_t byte) const {
  return caller_screen_known_ && !(row_ == LAST_ROW && column_ == LAST_COLUMN) &&
         caller_.cells[row_][column_] == ScreenCell{byte, pen_};
}

// Call only after can_skip agreed: it refuses the last cell, so row_ cannot run past the last row
// here.
void ScreenWriter::advance_program_cursor() {
  if (++column_ == SCREEN_COLUMNS) {
    column_ = 0;
    ++row_;
  }
}

void ScreenWriter::bring_cursor() {
  if (caller_cursor_known_ && caller_.row == row_ && caller_.column == column_) return;
  send(cheapest_move());
  // Set after cheapest_move, which must still see that the position was unknown to choose the
  // absolute move.
  caller_cursor_known_ = true;
}

void ScreenWriter::bring_attribute() {
  if (emulation_ == Emulation::Plain) return;
  if (caller_attribute_known_ && caller_.attribute == pen_) return;
  // -1 stands for an unknown current colour.
  int from = caller_attribute_known_ ? caller_.attribute : -1;
  send(emulation_ == Emulation::Ansi ? ansi_attribute_change(from, pen_)
                                     : avatar_attribute_change(from, pen_));
  caller_attribute_known_ = true;
}

// Queues the bytes and shows them to the interpreter in one step, so that caller_ is the screen as
// it will be once pending_ has arrived. Bytes queued without feeding them would make later skips
// and relative moves wrong.
void ScreenWriter::send(const std::string& bytes) {
  pending_ += bytes;
  interpreter_.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  note_clears();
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

// A full clear makes the caller's screen and cursor known again.
void ScreenWriter::note_clears() {
  // Compares counts, so a clear hidden in raw bytes is noticed as well.
  if (interpreter_.full_clears() == clears_seen_) return;
  clears_seen_ = interpreter_.full_clears();
  caller_screen_known_ = true;
  caller_cursor_known_ = true;
}

// Starts from the absolute move, which works from anywhere, and lets relative ways replace it only
// when shorter. From row_ 4 to row_ 5 in column 0 the ANSI form takes four bytes, a line feed one.
std::string ScreenWriter::cheapest_move() const {
  std::string best;
  if (emulation_ == Emulation::Avatar) {
    best = {char(AVATAR_COMMAND), '\x08', char(row_ + 1), char(column_ + 1)};
  } else if (column_ == 0) {
    best = row_ == 0 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row_ + 1) + "H";
  } else {
    best = "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "H";
  }
  if (!caller_cursor_known_) return best;
  int rows = row_ - caller_.row;
  const bool avatar = emulation_ == Emulation::Avatar;
  if (rows == 0) {
    horizontal_options(row_, caller_.column, "", best);
  } else if (rows > 0) {
    // Line feeds never scroll here: the target row is below the last one.
    if (size_t(rows) < best.size()) horizontal_options(row_, caller_.column, std::string(rows, LF), best);
    if (!avatar) horizontal_options(row_, caller_.column, csi_count(rows, 'B'), best);
  } else {
    // Each AVATAR step up takes two bytes, so three would cost six against the absolute move's
    // four.
    std::string up = avatar ? (-rows < 3 ? repeated("\x16\x03", -rows) : std::string())
                            : csi_count(-rows, 'A');
    if (!up.empty()) horizontal_options(row_, caller_.column, up, best);
  }
  return best;
}

// Adds the ways along one row (forwards, backwards, from a carriage return).
void ScreenWriter::horizontal_options(int row, int from_column, const std::string& prefix,
                                      std::string& best) const {
  const bool avatar = emulation_ == Emulation::Avatar;
  const int to = column_;
  auto forward = [&](int from, std::string start) {
    int count = to - from;
    if (count == 0) {
      keep_shorter(best, start);
      return;
    }
    // Printing the characters already there moves the cursor too: two columns cost two bytes,
    // against four for the ANSI sequence. The size test avoids building a run that cannot win.
    if (size_t(count) < best.size() && can_resend(row, from, to)) {
      std::string run = start;
      for (int c = from; c < to; ++c) run += char(caller_.cells[row][c].character);
      keep_shorter(best, run);
    }
    if (!avatar) {
      keep_shorter(best, start + csi_count(count, 'C'));
    } else if (count < 3) {
      keep_shorter(best, start + repeated("\x16\x06", count));
    }
  };
  if (to >= from_column) {
    forward(from_column, prefix);
  } else {
    int back = from_column - to;
    if (size_t(back) < best.size()) keep_shorter(best, prefix + std::string(back, BS));
    if (!avatar) keep_shorter(best, prefix + csi_count(back, 'D'));
  }
  // From column 70 to 2, a carriage return and two resent characters take three bytes, where the
  // ANSI move back by 68 takes five.
  if (from_column != 0) forward(0, prefix + char(CR));
}

// Cells that can be sent again instead of moving over them: the caller
// already has them in the colour the terminal is in.
bool ScreenWriter::can_resend(int row, int from_column, int to_column) const {
  if (!caller_screen_known_ || !caller_attribute_known_) return false;
  for (int c = from_column; c < to_column; ++c) {
    const ScreenCell& cell = caller_.cells[row][c];
    // Characters below 0x20 could act as controls instead of being drawn.
    if (cell.attribute != caller_.attribute || cell.character < 0x20) return false;
  }
  return true;
}
