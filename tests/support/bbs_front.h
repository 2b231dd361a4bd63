#pragma once
// Turns a BBS byte stream (CP437, ANSI-BBS and, for AVATAR callers, AVT/0)
// into what a UTF-8 VT emulator such as libvterm reads the way a BBS terminal
// would. Only the documented differences are translated: CP437 glyphs
// (control-range glyphs included) as UTF-8, a form feed as clear and home, a
// home after ESC[2J, the wrap as soon as column 80 is written, position-only
// CSI s/u (and ESC 7/8), AVATAR codes as their ANSI forms. Everything else,
// sequences interrupted by a control byte included, is the emulator's to
// read: the front only follows where a sequence starts and ends.
#include <cstdint>
#include <string>
#include <string_view>

struct TerminalPosition {
  int row;     // 1-based
  int column;  // 1-based
  bool operator==(const TerminalPosition&) const = default;
};

// The emulator behind the front: takes its bytes and tells where its cursor is.
class FrontTarget {
 public:
  virtual ~FrontTarget() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual TerminalPosition cursor() const = 0;
};

class BbsFront {
 public:
  BbsFront(FrontTarget& target, bool avatar) : target_(target), avatar_(avatar) {}
  // Sequences split across calls carry over.
  void feed(std::string_view bytes);

 private:
  enum class State : uint8_t { Ground, Escape, Csi, AvatarCommand, AvatarArguments };
  void ground(uint8_t byte);
  void escape(uint8_t byte);
  void csi(uint8_t byte);
  void csi_end(uint8_t final_byte);
  void inside_sequence(uint8_t byte);
  void avatar_command(uint8_t byte);
  void avatar_end();
  void glyph(uint8_t byte);
  void save();
  void restore();

  FrontTarget& target_;
  bool avatar_;
  State state_ = State::Ground;
  std::string sequence_;  // the escape or CSI read so far, not yet handed on
  uint8_t avatar_bytes_[3] = {};
  int avatar_count_ = 0;
  int avatar_need_ = 0;
  TerminalPosition saved_{1, 1};
};

// The ANSI form of an AVATAR attribute: reset, blink, bright, colours.
std::string ansi_for_attribute(uint8_t attribute);
