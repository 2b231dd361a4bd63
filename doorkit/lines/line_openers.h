#pragma once
// Building the caller's line.
#include <memory>
#include <string>

#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"

struct FdLineOptions {
  int in_fd = 0;
  int out_fd = 1;
  bool inherited = true;  // the BBS owns the descriptor: shut down only to hang up
  bool make_raw = true;   // put a terminal into raw mode (restored by restore())
  bool local = false;     // the sysop's own terminal (is_local())
};
// Standard input/output, a pty, a pipe pair or an inherited socket.
std::unique_ptr<Connection> make_fd_line(const FdLineOptions& options);

// Connects out to HOST:PORT (a loopback port the BBS listens on).
std::unique_ptr<Connection> connect_tcp_line(const std::string& host_port, std::string& error);

// A serial tty in raw mode at the given rate, carrier from DCD.
std::unique_ptr<Connection> open_serial_line(const std::string& device, unsigned long bps,
                                             std::string& error);

// Wraps a line that carries raw telnet: strips commands from input, folds
// CR NUL and CR LF into CR, doubles 0xFF on output.
std::unique_ptr<Connection> make_telnet_line(std::unique_ptr<Connection> inner);

// How long the door waits for a telnet client's answers on a line of bps
// (0: unknown): the asks' and answers' bytes at that rate and a round trip.
int telnet_negotiation_bound_ms(uint32_t bps);
// A telnet line the door owns from the start: it asks the client to let the
// door echo, to drop go-ahead and to go 8-bit both ways (so a client leaves
// line mode and local echo), waits for the four answers at most
// telnet_negotiation_bound_ms, and keeps what the caller typed meanwhile.
std::unique_ptr<Connection> open_telnet_session(std::unique_ptr<Connection> inner, Clock& clock,
                                                uint32_t bps);

// Wraps a line whose terminal wants UTF-8: CP437 output translated, the
// caller's UTF-8 keys folded to CP437.
std::unique_ptr<Connection> make_utf8_line(std::unique_ptr<Connection> inner);

// Wraps a line whose path shows C0 bytes as controls: the CP437 glyphs
// 0x01-0x1F (the suits among them) go out as printable ASCII stand-ins.
// Not for AVATAR, whose commands are C0 bytes.
std::unique_ptr<Connection> make_printable_line(std::unique_ptr<Connection> inner);

// Wraps a line so that bytes already read from it come first (the caller's
// keys that arrived while the kit waited for the terminal's answers).
std::unique_ptr<Connection> make_replay_line(std::unique_ptr<Connection> inner, std::string bytes);

// Whether descriptor fd is an open socket.
bool fd_is_socket(int fd);

// SIGHUP, SIGTERM and SIGINT only set a flag that door_service reads;
// SIGPIPE is ignored. A fatal signal (SIGSEGV, SIGABRT, ...) puts the
// terminal back before the process ends. Installing twice does nothing.
void install_door_signal_handlers();
// The signal that arrived (0 when none).
int pending_door_signal();
void clear_door_signal();
// A descriptor that turns readable when such a signal arrives (-1 before the
// handlers are installed): the lines wait on it beside the caller's, so a
// signal that comes just before poll() still ends the wait.
int door_signal_wake_fd();
