/*
 * Translates a BBS byte stream one byte at a time through a state machine that keeps its place
 * between feeds. Plain bytes become UTF-8 glyphs; escape and CSI bytes are held in sequence_ until
 * the final byte decides whether they go on unchanged, are extended or are replaced. AVATAR codes
 * collect their arguments first and then come out as ANSI. Glyphs and saves ask the target for its
 * cursor, so the target must have applied earlier writes by then.
 */
#include "tests/support/bbs_front.h"

#include "doorkit/codecs/cp437.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t AVATAR_COMMAND = 0x16;
constexpr uint8_t AVATAR_REPEAT = 0x19;
// PC attributes hold blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps those
// bits: PC 1 (blue) becomes ANSI 4.
constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// There is no four-byte form, so code points must stay below 0x10000. U+00E9 takes the middle
// branch and gives C3 A9.
std::string utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string position(TerminalPosition p) {
  return "\x1b[" + std::to_string(p.row) + ";" + std::to_string(p.column) + "H";
}

// ESC[2J, ESC[02J and the like.
bool clears_all(const std::string& sequence) {
  // The search starts after ESC and [ and skips leading zeros: 02 leaves 2 and matches, 20 stays
  // 20 and does not.
  const size_t digits = sequence.find_first_not_of('0', 2);
  return digits != std::string::npos && sequence.substr(digits) == "2";
}

}  // namespace

// The leading 0 resets, so no blink or bold is left over from before. 0x1F gives ESC[0;1;37;44m.
std::string ansi_for_attribute(uint8_t a) {
  std::string out = "\x1b[0";
  if (a & 0x80) out += ";5";
  if (a & 0x08) out += ";1";
  out += ";" + std::to_string(30 + ANSI_COLOUR[a & 7]);
  out += ";" + std::to_string(40 + ANSI_COLOUR[(a >> 4) & 7]) + "m";
  return out;
}

void BbsFront::feed(std::string_view bytes) {
  for (char ch : bytes) {
    uint8_t byte = uint8_t(ch);
    switch (state_) {
      case State::Ground:
        ground(byte);
        break;
      case State::Escape:
        escape(byte);
        break;
      case State::Csi:
        csi(byte);
        break;
      case State::AvatarCommand:
        avatar_command(byte);
        break;
      case State::AvatarArguments:
        // Slot 0 holds the command, so arguments start at 1. Any byte value counts as an argument
        // here, even ESC.
        avatar_bytes_[1 + avatar_count_++] = byte;
        if (avatar_count_ == avatar_need_) avatar_end();
        break;
    }
  }
}

void BbsFront::ground(uint8_t byte) {
  if (avatar_ && byte == AVATAR_COMMAND) {
    state_ = State::AvatarCommand;
  } else if (avatar_ && byte == AVATAR_REPEAT) {
    state_ = State::AvatarArguments;
    avatar_bytes_[0] = AVATAR_REPEAT;
    avatar_count_ = 0;
    avatar_need_ = 2;
  } else if (avatar_ && byte == 0x0C) {
    target_.write(ansi_for_attribute(3) + "\x1b[2J\x1b[H");  // AVT/0: ^L sets colour 3
  } else if (byte == 0x0C) {
    target_.write("\x1b[2J\x1b[H");
  } else if (byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D) {
    target_.write(std::string(1, char(byte)));
  } else if (byte == ESC) {
    state_ = State::Escape;
    sequence_ = "\x1b";
  } else if (byte != 0) {
    glyph(byte);
  }
}

// Bytes inside a sequence that do not belong to it go to the emulator as
// they come: it executes a control byte and goes on with the sequence, and
// an ESC, CAN or SUB ends it.
void BbsFront::inside_sequence(uint8_t byte) {
  if (byte == ESC) {
    sequence_ = "\x1b";
    state_ = State::Escape;
  } else if (byte == 0x18 || byte == 0x1A) {
    target_.write(sequence_ + char(byte));
    state_ = State::Ground;
  } else if (byte >= 0x80) {
    target_.write(sequence_);
    state_ = State::Ground;
    glyph(byte);
  } else {
    // Sent ahead of the held sequence; the state does not change, so the sequence goes on with the
    // next byte.
    target_.write(std::string(1, char(byte)));
  }
}

void BbsFront::escape(uint8_t byte) {
  if (byte < 0x20 || byte >= 0x7F) {
    inside_sequence(byte);
  } else if (byte <= 0x2F) {
    // It also makes sequence_ longer than 1, so ESC # 8 is passed on and not taken for a restore.
    sequence_ += char(byte);  // an intermediate: the final byte comes next
  } else if (sequence_.size() == 1 && byte == '[') {
    sequence_ += char(byte);
    state_ = State::Csi;
  } else if (sequence_.size() == 1 && (byte == '7' || byte == '8')) {
    state_ = State::Ground;
    if (byte == '7') save();
    if (byte == '8') restore();
  } else {
    target_.write(sequence_ + char(byte));
    state_ = State::Ground;
  }
}

void BbsFront::csi(uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    csi_end(byte);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    sequence_ += char(byte);
  } else {
    inside_sequence(byte);
  }
}

void BbsFront::csi_end(uint8_t final_byte) {
  // Parameters only, no private marker or intermediate.
  const bool plain = sequence_.find_first_not_of("\x1b[0123456789;") == std::string::npos;
  if (plain && final_byte == 's') {
    save();  // libvterm would read CSI s as DECSLRM
  } else if (plain && final_byte == 'u') {
    restore();
  } else if (plain && final_byte == 'J' && clears_all(sequence_)) {
    target_.write(sequence_ + "J\x1b[H");
  } else {
    target_.write(sequence_ + char(final_byte));
  }
}

void BbsFront::avatar_command(uint8_t byte) {
  // Set first, so an unknown command is dropped and the next byte is read as plain text.
  state_ = State::Ground;
  switch (byte) {
    case 0x01:
    case 0x08:
      state_ = State::AvatarArguments;
      avatar_bytes_[0] = byte;
      avatar_count_ = 0;
      avatar_need_ = byte == 0x01 ? 1 : 2;
      break;
    case 0x02:
      target_.write("\x1b[5m");
      break;
    case 0x03:
      target_.write("\x1b[A");
      break;
    case 0x04:
      target_.write("\x1b[B");
      break;
    case 0x05:
      target_.write("\x1b[D");
      break;
    case 0x06:
      target_.write("\x1b[C");
      break;
    case 0x07:
      target_.write("\x1b[K");
      break;
    default:
      break;
  }
}

void BbsFront::avatar_end() {
  state_ = State::Ground;
  if (avatar_bytes_[0] == 0x01) {
    target_.write(ansi_for_attribute(avatar_bytes_[1]));
  } else if (avatar_bytes_[0] == 0x08) {
    target_.write(position({avatar_bytes_[1], avatar_bytes_[2]}));
  } else {
    // The first argument is the byte, the second the count, and 0 draws nothing. Going through
    // glyph() lets a long run wrap at column 80.
    for (int i = 0; i < avatar_bytes_[2]; ++i) glyph(avatar_bytes_[1]);
  }
}

void BbsFront::glyph(uint8_t byte) {
  // Read before the write, since the glyph moves the cursor: one written in column 79 leaves it on
  // 80 and must not wrap yet.
  bool last_column = target_.cursor().column == 80;
  target_.write(utf8(byte == 0 ? 0x20 : cp437_glyph(byte)));
  // A BBS terminal goes to the next line as soon as column 80 is written.
  if (last_column) target_.write("\r\n");
}

void BbsFront::save() { saved_ = target_.cursor(); }

// Goes to 1,1 when nothing has been saved.
void BbsFront::restore() { target_.write(position(saved_)); }
