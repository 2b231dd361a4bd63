#pragma once
// The caller's 80 x 25 screen as a BBS terminal (CTerm rules) shows it, and the
// interpreter that applies bytes to it: printable CP437, CR, LF, BS, TAB, BEL,
// FF, ANSI CSI sequences and, when enabled, AVATAR/0 codes.
#include <cstddef>
#include <cstdint>

#include "doorkit/codecs/escape_lexer.h"

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;
  bool operator==(const ScreenCell&) const = default;
};

struct ShadowScreen {
  ScreenCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
  int row;            // cursor, 0-based
  int column;         // cursor, 0-based
  uint8_t attribute;  // current colour, PC attribute (blink 0x80, bright 0x08, bg << 4)
  int saved_row;
  int saved_column;

  ShadowScreen();
  // Every cell blank in the given attribute, cursor home.
  void clear(uint8_t attr);
  bool operator==(const ShadowScreen&) const = default;
};

class ScreenInterpreter {
 public:
  explicit ScreenInterpreter(ShadowScreen& screen) : screen_(&screen) {}
  void set_avatar(bool enabled) {
    avatar_ = enabled;
    lexer_.set_avatar(enabled);
  }
  bool avatar() const { return avatar_; }
  // Applies bytes; a sequence split across calls is carried over.
  void feed(const uint8_t* data, size_t size);
  // Forgets a half-read sequence.
  void reset();
  // True while inside an escape or AVATAR sequence.
  bool in_sequence() const;
  // Points the interpreter at another screen (for owners that are copied).
  void attach(ShadowScreen& screen) { screen_ = &screen; }
  // How many times the whole screen has been cleared (FF, ESC[2J, AVATAR ^L).
  uint32_t full_clears() const { return full_clears_; }

 private:
  void take(uint8_t byte);
  void control(uint8_t byte, bool inside_sequence);
  void csi_dispatch(const EscapeSequence& sequence);
  void select_graphic_rendition(const EscapeSequence& sequence);
  void avatar_dispatch(const EscapeSequence& sequence);

  void put_glyph(uint8_t byte);
  void line_feed();
  void scroll_up();
  void erase(int row, int first_column, int last_column);
  void form_feed(uint8_t attribute);
  void move_to(int row, int column);

  ShadowScreen* screen_;
  bool avatar_ = false;
  EscapeLexer lexer_;
  bool reverse_ = false;  // SGR 7 in force (colours swapped)
  uint32_t full_clears_ = 0;
};
