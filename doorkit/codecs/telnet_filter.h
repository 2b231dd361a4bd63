#pragma once
// Telnet on a line that carries it raw (RFC 854): commands and option
// negotiation taken out of what the caller sends, the data byte 255 doubled
// on the way out. Pure functions of bytes; the state carries a command that
// is split across two reads.
#include <cstddef>
#include <cstdint>

constexpr uint8_t TELNET_IAC = 255;
constexpr uint8_t TELNET_DONT = 254;
constexpr uint8_t TELNET_DO = 253;
constexpr uint8_t TELNET_WONT = 252;
constexpr uint8_t TELNET_WILL = 251;
constexpr uint8_t TELNET_SB = 250;
constexpr uint8_t TELNET_SE = 240;
constexpr uint8_t TELNET_OPTION_BINARY = 0;
constexpr uint8_t TELNET_OPTION_ECHO = 1;
constexpr uint8_t TELNET_OPTION_SGA = 3;

struct TelnetFilterState {
  uint8_t mode = 0;       // where in a command the last byte left off
  uint8_t command = 0;    // WILL, WONT, DO or DONT whose option byte comes next
  bool after_cr = false;  // the last data byte was CR: a LF or NUL after it goes
  uint8_t answered = 0;   // which of the door's four asks the client has answered
};

// Copies the caller's data bytes of in[0..size) to out and returns how many:
// IAC commands, option negotiation and subnegotiation (IAC SB ... IAC SE)
// removed, IAC IAC made one 255, CR LF and CR NUL made one CR. Never writes
// more than size bytes; out may be in itself.
size_t telnet_filter_input(TelnetFilterState& state, const uint8_t* in, size_t size, uint8_t* out);

// Copies in[0..size) to out with every 255 doubled; out must hold 2 * size
// bytes. Returns how many were written.
size_t telnet_escape_output(const uint8_t* in, size_t size, uint8_t* out);

// The negotiation of a door that owns the telnet connection: it echoes,
// suppresses go-ahead and talks 8-bit both ways (IAC WILL ECHO, IAC WILL SGA,
// IAC WILL BINARY, IAC DO BINARY). Puts the byte count in size.
const uint8_t* telnet_door_negotiation(size_t& size);
// The client has answered all four, yes or no.
bool telnet_negotiation_answered(const TelnetFilterState& state);
