/*
 * Sorts terminal input byte by byte with a state machine that keeps its place between calls. The
 * inline feed() settles plain text, and feed_sequence() takes the rest: it handles the bytes that
 * interrupt a sequence first, then passes the byte to the handler of the current state. The
 * handlers fill the shared sequence_ and return to Ground when a sequence ends, so its details can
 * be read after the event until another sequence starts. The bytes of a string are not stored, so
 * a caller that wants them must collect them as it feeds.
 */
#include "doorkit/codecs/escape_lexer.h"

namespace {

constexpr uint8_t BEL = 0x07;
constexpr uint8_t CAN = 0x18;
constexpr uint8_t SUB = 0x1A;
constexpr uint8_t DEL = 0x7F;
constexpr uint8_t EIGHT_BIT_ST = 0x9C;
constexpr uint8_t AVATAR_REPEAT = 0x19;  // ^Y
// The length counter stops here, so a string that never ends cannot overflow it.
constexpr int LENGTH_BOUND = 1 << 20;

// These bytes lie in the range that ends an ESC sequence, so escape() has to test for them before
// it treats a byte as final.
bool opens_string(uint8_t byte) {
  return byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace

int EscapeSequence::param(int index, int fallback) const {
  if (index < 0 || index >= param_count || params[index] <= 0) return fallback;
  return params[index];
}

// Leaves the AVATAR, terminator and string settings as they are.
void EscapeLexer::reset() {
  state_ = State::Ground;
  length_ = 0;
  string_ended_ = false;
}

void EscapeLexer::start(State state) {
  state_ = state;
  sequence_ = EscapeSequence{};
  // The introducer itself is the first byte counted.
  length_ = 1;
  params_full_ = false;
  string_ended_ = false;
}

// Everything but text outside a sequence, which feed() decides itself.
LexEvent EscapeLexer::feed_sequence(uint8_t byte) {
  // Comes before the ESC and CAN tests, so that those values can be AVATAR arguments: ^Y may
  // repeat any byte.
  if (state_ == State::Avatar) return avatar(byte);  // arguments are raw bytes
  if (state_ == State::Ground) {
    if (byte == ESCAPE_BYTE) {
      start(State::Escape);
      return LexEvent::None;
    }
    // ^V or ^Y with AVATAR on.
    start(State::Avatar);
    sequence_.final_byte = byte;
    avatar_have_ = 0;
    // -1 means the number of arguments is not known yet.
    avatar_need_ = byte == AVATAR_REPEAT ? 2 : -1;  // ^V: the command decides
    return LexEvent::None;
  }
  if (length_ < LENGTH_BOUND) ++length_;
  // Tested ahead of the states, so it also breaks off an open string.
  if (byte == CAN || byte == SUB) {
    state_ = State::Ground;
    return LexEvent::Cancelled;
  }
  if (byte == ESCAPE_BYTE) {
    if (state_ == State::String) {
      // The string ends here; a following backslash completes the ST.
      // The string's details stay readable until the next byte.
      sequence_.terminator = ESCAPE_BYTE;
      state_ = State::Escape;
      length_ = 1;
      string_ended_ = true;
      return LexEvent::String;
    }
    start(State::Escape);
    return LexEvent::None;
  }
  switch (state_) {
    case State::Escape:
      return escape(byte);
    case State::Csi:
      return csi(byte);
    case State::String:
      return string(byte);
    default:
      return LexEvent::None;
  }
}

LexEvent EscapeLexer::escape(uint8_t byte) {
  if (string_ended_) {
    // The ended string's details were readable until now.
    string_ended_ = false;
    start(State::Escape);
    // start() set the length back to 1, but this byte after the ESC has already been counted, so 2
    // is restored.
    length_ = 2;
  }
  if (byte < 0x20) return LexEvent::Control;
  if (byte == DEL) return LexEvent::None;
  // Back to Ground first, so the byte is plain text and the unfinished sequence is gone.
  if (byte > DEL) {
    state_ = State::Ground;
    return LexEvent::Print;
  }
  if (byte <= 0x2F) {
    intermediate(byte);
    return LexEvent::None;
  }
  // '[' and the string openers have their special meaning only right after ESC. After an
  // intermediate, as in ESC ( [, they are final bytes.
  if (sequence_.intermediate_count == 0 && !sequence_.malformed) {
    if (byte == '[') {
      state_ = State::Csi;
      return LexEvent::None;
    }
    if (strings_ && opens_string(byte)) {
      state_ = State::String;
      sequence_.final_byte = byte;
      return LexEvent::None;
    }
  }
  state_ = State::Ground;
  sequence_.final_byte = byte;
  return LexEvent::Escape;
}

LexEvent EscapeLexer::csi(uint8_t byte) {
  if (byte < 0x20) return LexEvent::Control;
  if (byte == DEL) return LexEvent::None;
  if (byte > DEL) {
    state_ = State::Ground;
    return LexEvent::Print;
  }
  // With final bytes handled here, only 0x20 to 0x3F are left below: intermediates, then private
  // markers, then digits and separators.
  if (byte >= 0x40) {
    state_ = State::Ground;
    sequence_.final_byte = byte;
    return LexEvent::Csi;
  }
  if (byte <= 0x2F) {
    intermediate(byte);
  } else if (sequence_.intermediate_count > 0) {
    sequence_.malformed = true;  // parameters cannot follow intermediates
  } else if (byte >= 0x3C) {
    const EscapeSequence& s = sequence_;
    // In ESC [ ? 25 h the '?' comes first and becomes the marker. In ESC [ 1 ? it follows a
    // parameter and makes the sequence malformed.
    if (s.param_count == 0 && s.private_marker == 0) {
      sequence_.private_marker = byte;
    } else {
      sequence_.malformed = true;
    }
  } else if (!sequence_.malformed) {
    parameter(byte);  // a malformed sequence is only read to its end
  }
  return LexEvent::None;
}

void EscapeLexer::parameter(uint8_t byte) {
  EscapeSequence& s = sequence_;
  // The first slot opens with the first parameter byte, even a separator, so "5;;7" gives 5, -1, 7
  // and ";5" gives -1, 5.
  if (s.param_count == 0) {
    s.param_count = 1;
    s.params[0] = -1;
  }
  if (byte == ';' || byte == ':') {
    if (s.param_count == ESCAPE_MAX_PARAMS) {
      // Without this flag the digits after the sixteenth parameter's separator would be added on
      // to that parameter.
      params_full_ = true;
      return;
    }
    s.params[s.param_count] = -1;
    s.sub_param[s.param_count] = byte == ':';
    ++s.param_count;
    return;
  }
  if (params_full_) return;
  int& value = s.params[s.param_count - 1];
  // The first digit replaces the -1 that marks a left-out parameter.
  if (value < 0) value = 0;
  value = value * 10 + (byte - '0');
  // Cut back at each digit, so value stays small however many follow: 12345 reaches 1234, then
  // 12345, and is kept as 9999.
  if (value > ESCAPE_MAX_PARAM_VALUE) {
    value = ESCAPE_MAX_PARAM_VALUE;
    s.clipped = true;
  }
}

void EscapeLexer::intermediate(uint8_t byte) {
  EscapeSequence& s = sequence_;
  if (s.intermediate_count == ESCAPE_MAX_INTERMEDIATES) {
    // The extra byte is not stored. The sequence is still read to its final byte, and plain() then
    // returns false.
    s.malformed = true;
    return;
  }
  s.intermediates[s.intermediate_count++] = byte;
}

LexEvent EscapeLexer::string(uint8_t byte) {
  const bool ends =
      (byte == BEL && sequence_.final_byte == ']') || (byte == EIGHT_BIT_ST && eight_bit_st_);
  if (!ends) return LexEvent::None;
  state_ = State::Ground;
  sequence_.terminator = byte;
  return LexEvent::String;
}

LexEvent EscapeLexer::avatar(uint8_t byte) {
  // feed_sequence() branches here before its own count, so the byte is counted here.
  if (length_ < LENGTH_BOUND) ++length_;
  if (avatar_need_ < 0) {
    // The byte after ^V is the command; only ^A and ^H take arguments.
    sequence_.final_byte = byte;
    avatar_need_ = byte == 0x01 ? 1 : byte == 0x08 ? 2 : 0;
  } else {
    sequence_.avatar_args[avatar_have_++] = byte;
  }
  // ^V ^H with two arguments sets the need to 2 and ends on the fourth byte. A command without
  // arguments needs 0 and ends at once.
  if (avatar_have_ < avatar_need_) return LexEvent::None;
  state_ = State::Ground;
  return LexEvent::Avatar;
}
