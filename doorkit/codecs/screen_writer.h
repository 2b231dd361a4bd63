#pragma once
// Turns the kit's output operations into the bytes the caller needs and keeps
// a shadow screen equal to what the caller sees. What the program draws goes
// into a wanted picture; when output is taken, the bytes are the frame diff
// from the caller's screen to that picture, so cells drawn twice, a clear
// followed by another and a redraw that changes nothing cost nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "doorkit/codecs/frame_diff.h"
#include "doorkit/codecs/shadow_screen.h"

class ScreenWriter {
 public:
  ScreenWriter();
  void set_emulation(Emulation emulation);
  Emulation emulation() const { return emulation_; }

  // The colour of the text that follows (PC attribute). Plain callers get none.
  void set_attribute(uint8_t attribute);
  uint8_t attribute() const { return wanted_.screen.attribute; }
  // Printable CP437 bytes and the controls CR, LF, BS, BEL, TAB, FF.
  void text(const char* data, size_t size);
  // 1-based; nothing for a plain caller.
  void go_to(int row, int column);
  // A blank screen in the pen's colour; a plain caller gets a form feed.
  void clear_screen();
  void clear_to_eol();
  // Screen-file bytes, sent exactly as they are and applied to the shadow screen.
  void raw(const uint8_t* data, size_t size);

  // Appends to out everything that is due, moving the caller's cursor to the
  // program's cursor; afterwards screen() is what the caller sees.
  void take_output(std::string& out);
  // Bytes due but not yet taken, besides the picture's changes.
  size_t pending_size() const { return pending_.size(); }
  // The caller's screen (cursor and colour included) once take_output has run.
  const ShadowScreen& screen() const { return shown_.screen; }
  // The picture the program has drawn, and the caller's as the writer knows it.
  const Frame& wanted_frame() const { return wanted_; }
  const Frame& caller_frame() const { return shown_; }
  // The program's cursor, 1-based.
  int cursor_row() const { return wanted_.screen.row + 1; }
  int cursor_column() const { return wanted_.screen.column + 1; }
  // Forget what the caller's colour and cursor are; the next output sends them in full.
  void forget_caller_state();
  // Forget what the caller's screen holds (something else drew on it): nothing is
  // skipped as already there until the next full clear.
  void forget_caller_screen();
  // Something else saved a cursor on the caller's terminal (ESC 7 and ESC[s
  // share one slot there): the next frame does not return to the one this
  // writer saved.
  void forget_saved_cursor() { shown_.saved_known = false; }

  // The writer owns the screen its interpreter feeds, so copies rebind it.
  ScreenWriter(const ScreenWriter& other);
  ScreenWriter& operator=(const ScreenWriter& other);

 private:
  void put_direct(uint8_t byte);
  bool hold_space(uint8_t byte);
  void release_spaces(bool needed);
  void put_control(uint8_t byte);
  void put_char(uint8_t byte);
  void scroll_with(uint8_t byte);
  void flush_frame();
  void follow_caller();
  void bring_attribute();
  void send(const std::string& bytes);
  void send_byte(uint8_t byte);
  void send_glyph(uint8_t byte);
  bool direct() const;

  Emulation emulation_ = Emulation::Ansi;
  // What the caller's terminal holds. What the terminal held before the door
  // started is unknown: the first colour goes out in full, and nothing is
  // skipped until the first clear.
  Frame shown_;
  // What the program has drawn. With the caller's cursor unknown and no
  // go_to since, text goes wherever the caller's cursor is, controls and all.
  Frame wanted_;
  ScreenInterpreter interpreter_;  // feeds shown_ with every byte sent outside a frame
  std::string pending_;            // bytes ready to send
  // A plain caller's spaces over cells that are blank already, held back
  // until the next byte: before a carriage return they are not needed.
  int held_spaces_ = 0;
};
