#pragma once
// Turns the kit's output operations into the bytes the caller needs and keeps
// a shadow screen equal to what the caller sees. Cursor moves and colour
// changes are sent only when a character or an erase needs them, and
// characters already on the caller's screen in the same colour are not sent
// again, so a redraw that changes nothing costs no bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/shadow_screen.h"

enum class Emulation : uint8_t { Plain, Ansi, Avatar };

class ScreenWriter {
 public:
  ScreenWriter();
  void set_emulation(Emulation emulation);
  Emulation emulation() const { return emulation_; }

  // The colour of the text that follows (PC attribute). Plain callers get none.
  void set_attribute(uint8_t attribute);
  uint8_t attribute() const { return pen_; }
  // Printable CP437 bytes and the controls CR, LF, BS, BEL, TAB, FF.
  void text(const char* data, size_t size);
  // 1-based; nothing for a plain caller.
  void go_to(int row, int column);
  // Form feed; ANSI callers also get ESC[2J ESC[H, since many terminals ignore a form feed.
  void clear_screen();
  void clear_to_eol();
  // Screen-file bytes, sent exactly as they are and applied to the shadow screen.
  void raw(const uint8_t* data, size_t size);

  // Appends to out everything that is due, moving the caller's cursor to the
  // program's cursor; afterwards screen() is what the caller sees.
  void take_output(std::string& out);
  // Bytes due but not yet taken.
  size_t pending_size() const { return pending_.size(); }
  // The caller's screen (cursor and colour included) once take_output has run.
  const ShadowScreen& screen() const { return caller_; }
  // The program's cursor, 1-based.
  int cursor_row() const { return row_ + 1; }
  int cursor_column() const { return column_ + 1; }
  // Forget what the caller's colour and cursor are; the next output sends them in full.
  void forget_caller_state();
  // Forget what the caller's screen holds (something else drew on it): nothing is
  // skipped as already there until the next full clear.
  void forget_caller_screen();

  // The writer owns the screen its interpreter feeds, so copies rebind it.
  ScreenWriter(const ScreenWriter& other);
  ScreenWriter& operator=(const ScreenWriter& other);

 private:
  void put_char(uint8_t byte);
  void put_run(uint8_t byte, int count);
  void put_control(uint8_t byte);
  void put_direct(uint8_t byte);
  bool can_skip(uint8_t byte) const;
  void advance_program_cursor();
  void line_feed();
  void bring_cursor();
  void bring_attribute();
  void send(const std::string& bytes);
  void send_byte(uint8_t byte);
  void send_glyph(uint8_t byte);
  void paint_rows_in_pen();
  void note_clears();
  bool direct() const;
  std::string cheapest_move() const;
  void horizontal_options(int row, int from_column, const std::string& prefix,
                          std::string& best) const;
  bool can_resend(int row, int from_column, int to_column) const;

  Emulation emulation_ = Emulation::Ansi;
  ShadowScreen caller_;            // what the caller's terminal holds
  ScreenInterpreter interpreter_;  // feeds caller_ with every byte sent
  std::string pending_;            // bytes ready to send
  uint8_t pen_ = 7;                // the program's colour
  int row_ = 0;                    // the program's cursor, 0-based
  int column_ = 0;
  // What the terminal held before the door started is unknown: the first
  // colour goes out in full, and nothing is skipped until the first clear.
  bool caller_attribute_known_ = false;
  bool caller_cursor_known_ = false;
  // With the caller's cursor unknown and no go_to since, text goes wherever
  // the caller's cursor is, controls and all.
  bool program_cursor_set_ = false;
  bool caller_screen_known_ = false;
  uint32_t clears_seen_ = 0;
};
