#pragma once
// Raw mode on the terminals the door reads from, and putting them back.
// The settings found are kept in a fixed table, so that a fatal signal and
// exit() can restore them too.

// Remembers fd's terminal settings, once per terminal device, so that
// terminal_restore can put them back. False when fd is no terminal.
bool terminal_save(int fd);
// Saves fd's settings, then switches it to raw mode: no echo, no line
// editing, no signals from keys, 8-bit bytes as they are, no output
// processing (the door sends CR LF itself), reads return after one byte.
bool terminal_make_raw(int fd);
// Puts back what terminal_save found on fd's device and forgets it.
// Harmless when nothing was saved, so it may be called more than once.
void terminal_restore(int fd);
// Puts every saved terminal back. Async-signal-safe: the fatal-signal
// handlers and the exit handler call it.
void terminal_restore_all();
