#pragma once
// What the bulletin creator tells the sysop. On a terminal: the cleared
// screen, coloured texts at fixed rows and columns, bells on an error. When
// standard output goes to a file or a pipe (a nightly event's log): the same
// texts in the same order as plain lines, without cursor or colour codes.
#include <cstdio>

enum class ConsoleMode { Terminal, PlainLines };

struct Console {
  FILE* out;
  ConsoleMode mode;
};

// Terminal mode when out is a terminal.
Console console_for(FILE* out);

void console_show_title(Console& console);
// The progress text of row 9, each covering the one before.
void console_show_progress(Console& console, const char* text);
void console_show_score_file_error(Console& console, const char* file_name);
// A score file opened whose read failed (an I/O error): reason is the system's.
void console_show_score_read_error(Console& console, const char* file_name, const char* reason);
// The centred "Error Opening ..." message of row 8; kind is "Input" or "Output".
void console_show_open_error(Console& console, const char* path, const char* kind);
// An output refused because it is another file (what names it).
void console_show_refused_output(Console& console, const char* path, const char* what);
void console_show_closing(Console& console);
// A bulletin whose bytes could not all be written (a full disk, say).
void console_show_write_error(Console& console, const char* path);
// After it, whether every old bulletin is as it was or some could not be put
// back (their old copies then lie beside them).
void console_show_bulletins_left(Console& console, bool all_old);
// Leaves the terminal in its normal colours and flushes.
void console_finish(Console& console);

// Column of the error message: its 41 fixed characters and the two names
// centred on 80 columns, never left of column 1.
int open_error_column(const char* path, const char* kind);

constexpr const char* READING_CONFIG_TEXT = "Opening and Reading Configuration File..........";
constexpr const char* OPENING_OUTPUTS_TEXT = "Opening Necassary Screens File To Write..........";
