#include "doorkit/codecs/telnet_filter.h"

namespace {

enum FilterMode : uint8_t {
  DATA,
  COMMAND,  // after IAC
  OPTION,   // after IAC WILL/WONT/DO/DONT: the option byte comes
  SUBNEGOTIATION,
  SUB_COMMAND,  // IAC inside a subnegotiation
};

const uint8_t kDoorNegotiation[] = {
    TELNET_IAC, TELNET_WILL, TELNET_OPTION_ECHO,   TELNET_IAC, TELNET_WILL, TELNET_OPTION_SGA,
    TELNET_IAC, TELNET_WILL, TELNET_OPTION_BINARY, TELNET_IAC, TELNET_DO,   TELNET_OPTION_BINARY,
};

bool takes_option(uint8_t command) { return command >= TELNET_WILL && command <= TELNET_DONT; }

// The answer bit of (command, option) for the door's asks: DO or DONT to its
// WILL ECHO, SGA and BINARY, WILL or WONT to its DO BINARY.
constexpr uint8_t ALL_ANSWERED = 0x0F;
uint8_t answer_bit(uint8_t command, uint8_t option) {
  const bool to_will = command == TELNET_DO || command == TELNET_DONT;
  if (to_will && option == TELNET_OPTION_ECHO) return 1;
  if (to_will && option == TELNET_OPTION_SGA) return 2;
  if (to_will && option == TELNET_OPTION_BINARY) return 4;
  if (!to_will && option == TELNET_OPTION_BINARY) return 8;
  return 0;
}

// One data byte: a client in NVT mode sends Enter as CR LF or CR NUL, and
// the door wants one CR for it.
bool keep_data(TelnetFilterState& state, uint8_t byte) {
  bool follows_cr = state.after_cr;
  state.after_cr = byte == '\r';
  return !(follows_cr && (byte == '\n' || byte == 0));
}

// What one byte does; true when it is a data byte for the door.
bool step(TelnetFilterState& state, uint8_t byte) {
  switch (state.mode) {
    case DATA:
      if (byte == TELNET_IAC) {
        state.mode = COMMAND;
        return false;
      }
      return keep_data(state, byte);
    case COMMAND:
      if (byte == TELNET_IAC) {
        state.mode = DATA;
        return keep_data(state, byte);
      }
      state.mode = byte == TELNET_SB ? SUBNEGOTIATION : takes_option(byte) ? OPTION : DATA;
      state.command = byte;
      return false;
    case OPTION:
      state.answered |= answer_bit(state.command, byte);
      state.mode = DATA;
      return false;
    case SUBNEGOTIATION:
      if (byte == TELNET_IAC) state.mode = SUB_COMMAND;
      return false;
    default:  // SUB_COMMAND
      if (byte == TELNET_IAC) {
        state.mode = SUBNEGOTIATION;  // a doubled 255 inside the parameters
        return false;
      }
      if (byte == TELNET_SE) {
        state.mode = DATA;
        return false;
      }
      // Any other command ends a subnegotiation that was never closed.
      state.mode = COMMAND;
      return step(state, byte);
  }
}

}  // namespace

size_t telnet_filter_input(TelnetFilterState& state, const uint8_t* in, size_t size, uint8_t* out) {
  size_t written = 0;
  for (size_t i = 0; i < size; ++i) {
    uint8_t byte = in[i];
    if (step(state, byte)) out[written++] = byte;
  }
  return written;
}

size_t telnet_escape_output(const uint8_t* in, size_t size, uint8_t* out) {
  size_t written = 0;
  for (size_t i = 0; i < size; ++i) {
    out[written++] = in[i];
    if (in[i] == TELNET_IAC) out[written++] = TELNET_IAC;
  }
  return written;
}

const uint8_t* telnet_door_negotiation(size_t& size) {
  size = sizeof kDoorNegotiation;
  return kDoorNegotiation;
}

bool telnet_negotiation_answered(const TelnetFilterState& state) {
  return (state.answered & ALL_ANSWERED) == ALL_ANSWERED;
}
