#pragma once
// The caller's 80 x 25 screen as a BBS terminal (CTerm rules) shows it, and the
// interpreter that applies bytes to it: printable CP437, CR, LF, BS, TAB, BEL,
// FF, ANSI CSI sequences and, when enabled, AVATAR/0 codes.
#include <cstddef>
#include <cstdint>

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
  explicit ScreenInterpreter(ShadowScreen& screen) : screen_(screen) {}
  void set_avatar(bool enabled) { avatar_ = enabled; }
  // Applies bytes; a sequence split across calls is carried over.
  void feed(const uint8_t* data, size_t size);
  // Forgets a half-read sequence.
  void reset();
  // True while inside an escape or AVATAR sequence.
  bool in_sequence() const;

 private:
  ShadowScreen& screen_;
  bool avatar_ = false;
  // Parser state; the implementation owns its meaning.
  int state_ = 0;
  int params_[16] = {};
  int param_count_ = 0;
  bool private_marker_ = false;
  uint8_t avatar_bytes_[8] = {};
  int avatar_count_ = 0;
  int avatar_need_ = 0;
  int repeat_length_ = 0;
  uint8_t repeat_buffer_[256] = {};
};
