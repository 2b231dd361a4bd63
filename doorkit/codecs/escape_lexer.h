#pragma once
// The one reader of escape sequences in the kit: fed a byte at a time (so a
// sequence may be split anywhere between calls), it tells what each byte is:
// a character, a C0 control, the end of a CSI sequence with its parameters,
// intermediates and private marker, the end of an ESC sequence, the end of a
// DCS, OSC, APC, PM or SOS string, or, when enabled, an AVATAR/0 code.
//
// Interrupted sequences behave as on VT500-style terminals (xterm, libvterm):
//   C0 control inside CSI or ESC  acts (Control), the sequence goes on
//   ESC inside CSI or ESC         drops the sequence, a new one starts
//   ESC inside a string           ends the string (String); ESC \ is then an
//                                 ESC sequence of its own, the 7-bit ST
//   CAN or SUB inside any         drops the sequence (Cancelled), drawn as nothing
//   DEL inside CSI or ESC         ignored
//   byte 0x80-0xFF in CSI or ESC  drops the sequence, the byte is a character
//                                 (a CP437 terminal has no 8-bit controls)
//   C0 or 8-bit byte in a string  part of the string, never acted on
//   BEL in an OSC string          ends it; in DCS, APC, PM, SOS part of it
//   0x9C in a string              ends it only with set_eight_bit_terminator
//   parameter over 9999           kept at 9999 and flagged clipped, the sequence
//                                 ends where it ends
//   more than 16 parameters       the rest are dropped, the sequence still ends
//   ':' sub-parameter             kept, flagged as belonging to the one before
//   ? > = < after the first byte, a parameter after an intermediate, more
//   than two intermediates        the sequence is read to its end, marked
//                                 malformed; terminals ignore it
//   ^V or ^Y inside CSI or ESC    a no-op control (AVATAR codes start only
//                                 outside escape sequences)
#include <cstddef>
#include <cstdint>

constexpr int ESCAPE_MAX_PARAMS = 16;
constexpr int ESCAPE_MAX_INTERMEDIATES = 2;
constexpr int ESCAPE_MAX_PARAM_VALUE = 9999;
constexpr uint8_t ESCAPE_BYTE = 0x1B;

enum class LexEvent : uint8_t {
  None,       // the byte belongs to a sequence not yet complete
  Print,      // a character: 0x20-0x7E and 0x7F-0xFF outside a sequence
  Control,    // a C0 control, outside a sequence or inside CSI/ESC
  Csi,        // a control sequence ended with its final byte
  Escape,     // ESC, intermediates and a final byte 0x30-0x7E
  String,     // a DCS, OSC, APC, PM or SOS string ended
  Cancelled,  // CAN or SUB ended a sequence unfinished
  Avatar,     // an AVATAR/0 code ended (^V command and arguments, ^Y repeat)
};

struct EscapeSequence {
  // The final byte of CSI or ESC; for a string its introducer after ESC
  // ('P' DCS, ']' OSC, '_' APC, '^' PM, 'X' SOS); for AVATAR the command
  // after ^V, or 0x19 for ^Y.
  uint8_t final_byte = 0;
  uint8_t private_marker = 0;  // '?', '>', '=' or '<' as the first byte of CSI
  uint8_t intermediates[ESCAPE_MAX_INTERMEDIATES] = {};
  int intermediate_count = 0;
  int params[ESCAPE_MAX_PARAMS] = {};      // -1 where a parameter was left out
  bool sub_param[ESCAPE_MAX_PARAMS] = {};  // the value came after a ':'
  int param_count = 0;                     // 0 when no parameter byte came
  bool malformed = false;
  bool clipped = false;    // a parameter over ESCAPE_MAX_PARAM_VALUE was kept at it
  uint8_t terminator = 0;  // how a string ended: 0x07, ESCAPE_BYTE or 0x9C
  uint8_t avatar_args[2] = {};

  // Parameter index, or fallback when it is missing or 0.
  int param(int index, int fallback) const;
  bool plain() const { return private_marker == 0 && intermediate_count == 0 && !malformed; }
};

class EscapeLexer {
 public:
  enum class State : uint8_t { Ground, Escape, Csi, String, Avatar };

  LexEvent feed(uint8_t byte) {
    // Text outside sequences is most of what passes: decided here, inline.
    if (state_ == State::Ground && byte != ESCAPE_BYTE &&
        !(avatar_ && (byte == 0x16 || byte == 0x19))) {
      return byte < 0x20 ? LexEvent::Control : LexEvent::Print;
    }
    return feed_sequence(byte);
  }
  // The sequence that the last Csi, Escape, String or Avatar event ended.
  const EscapeSequence& sequence() const { return sequence_; }
  State state() const { return state_; }
  bool in_sequence() const { return state_ != State::Ground; }
  // Bytes of the open (or just ended) sequence, its introducer included;
  // stops counting at a large bound.
  int length() const { return length_; }
  void reset();

  void set_avatar(bool enabled) { avatar_ = enabled; }
  void set_eight_bit_terminator(bool enabled) { eight_bit_st_ = enabled; }
  // Off for a keyboard, where ESC and a letter is an Alt key: ESC P, X, ], ^
  // and _ then end as ESC sequences instead of opening a string.
  void set_strings(bool enabled) { strings_ = enabled; }

 private:
  LexEvent feed_sequence(uint8_t byte);
  void start(State state);
  LexEvent escape(uint8_t byte);
  LexEvent csi(uint8_t byte);
  LexEvent string(uint8_t byte);
  LexEvent avatar(uint8_t byte);
  void parameter(uint8_t byte);
  void intermediate(uint8_t byte);

  State state_ = State::Ground;
  EscapeSequence sequence_;
  int length_ = 0;
  bool params_full_ = false;
  bool string_ended_ = false;  // an ESC ended a string: the next byte starts afresh
  int avatar_need_ = 0;
  int avatar_have_ = 0;
  bool avatar_ = false;
  bool eight_bit_st_ = false;
  bool strings_ = true;
};
