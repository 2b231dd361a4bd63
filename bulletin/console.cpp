/*
 * Prints the run's messages in one of two forms, chosen once by console_for and kept in the
 * Console. Terminal output places each text with cursor codes and relies on fixed rows, while
 * plain output ends each message with a newline. console_show_title comes first because it clears
 * the screen, and console_finish comes last because it resets the colour and flushes.
 */
#include "bulletin/console.h"

#include <unistd.h>

#include <cstring>

#include "bulletin/morboard_usage.h"

namespace {

constexpr const char* TITLE_TEXT = "Pellmark Software Presents!";
constexpr const char* PROGRAM_TEXT = MORBOARD_VERSION_TEXT;
constexpr int RULE_LENGTH = 61;
// Errors sit on row 8, progress and closing texts on row 9, and the bulletins-left message on row
// 10, so the closing text can erase its own row without wiping an error shown before it.
constexpr int PROGRESS_ROW = 9;
constexpr int ERROR_ROW = 8;

// The leading 0 in each colour code clears earlier attributes before bold and the colour are set.
constexpr const char* LIGHT_RED = "\x1b[0;1;31m";
constexpr const char* LIGHT_BLUE = "\x1b[0;1;34m";

bool on_terminal(const Console& console) { return console.mode == ConsoleMode::Terminal; }

void go_to(Console& console, int row, int column) {
  std::fprintf(console.out, "\x1b[%d;%dH", row, column);
}

void write_rule(Console& console) {
  for (int i = 0; i < RULE_LENGTH; ++i) std::fputc('-', console.out);
}

// Column where a message of this many visible characters starts centred.
int centred_column(size_t length) {
  // The half length becomes a signed long before the subtraction, so a long message gives a
  // negative column instead of wrapping round. A length of 58 gives 40 - 29 = 11; a length of 100
  // gives -10, which is raised to 1.
  const long column = 40 - long(length / 2);
  return column < 1 ? 1 : int(column);
}

}  // namespace

Console console_for(FILE* out) {
  return Console{out, isatty(fileno(out)) ? ConsoleMode::Terminal : ConsoleMode::PlainLines};
}

// For "MORBOARD.CFG" and "Input" the length is 12 + 5 + 41 = 58, so the message starts at column
// 11. The two bells are not counted, as they take no column.
int open_error_column(const char* path, const char* kind) {
  return centred_column(std::strlen(path) + std::strlen(kind) + 41);
}

void console_show_title(Console& console) {
  if (!on_terminal(console)) {
    std::fprintf(console.out, "%s\n%s\n", TITLE_TEXT, PROGRAM_TEXT);
    write_rule(console);
    std::fputc('\n', console.out);
    return;
  }
  std::fputs("\x1b[2J\x1b[H", console.out);
  std::fputs(LIGHT_RED, console.out);
  go_to(console, 1, 29);
  std::fputs(TITLE_TEXT, console.out);
  go_to(console, 2, 10);
  std::fputs(PROGRAM_TEXT, console.out);
  go_to(console, 3, 10);
  write_rule(console);
}

void console_show_progress(Console& console, const char* text) {
  if (!on_terminal(console)) {
    std::fprintf(console.out, "%s\n", text);
    return;
  }
  // Nothing erases the row first, so a new text hides the previous one only when it is at least as
  // long.
  std::fputs(LIGHT_BLUE, console.out);
  go_to(console, PROGRESS_ROW, 1);
  std::fputs(text, console.out);
}

void console_show_score_file_error(Console& console, const char* file_name) {
  // The terminal form is not tied to a row: it starts on the line below wherever the cursor
  // stands.
  const char* frame = on_terminal(console) ? "\r\nError Opening Score Data File %s\r\n"
                                           : "Error Opening Score Data File %s\n";
  std::fprintf(console.out, frame, file_name);
}

void console_show_score_read_error(Console& console, const char* file_name, const char* reason) {
  const char* frame = on_terminal(console) ? "\r\nError Reading Score Data File %s: %s\r\n"
                                           : "Error Reading Score Data File %s: %s\n";
  std::fprintf(console.out, frame, file_name, reason);
}

void console_show_open_error(Console& console, const char* path, const char* kind) {
  if (!on_terminal(console)) {
    std::fprintf(console.out, "Error Opening %s file for %s ...... Aborting!\n", path, kind);
    return;
  }
  // The whole row is erased first, because a centred message may start further right than an older
  // one and would leave its beginning visible.
  go_to(console, ERROR_ROW, 1);
  std::fputs("\x1b[K", console.out);
  go_to(console, ERROR_ROW, open_error_column(path, kind));
  std::fprintf(console.out, "\aError Opening %s file for %s ...... Aborting!\a", path, kind);
}

void console_show_refused_output(Console& console, const char* path, const char* what) {
  constexpr const char* TEXT = "Output %s would write over %s ...... Aborting!";
  if (!on_terminal(console)) {
    std::fprintf(console.out, TEXT, path, what);
    std::fputc('\n', console.out);
    return;
  }
  go_to(console, ERROR_ROW, 1);
  std::fputs("\x1b[K", console.out);
  // The 4 taken off is the two "%s" marks, which are not printed. Path "DOOR.LOG" with "the game's
  // file DOOR.LOG" makes 42 + 8 + 24 = 74 characters, so the message starts at column 3.
  go_to(console, ERROR_ROW,
        centred_column(std::strlen(TEXT) - 4 + std::strlen(path) + std::strlen(what)));
  std::fputc('\a', console.out);
  std::fprintf(console.out, TEXT, path, what);
  std::fputc('\a', console.out);
}

void console_show_closing(Console& console) {
  if (!on_terminal(console)) {
    std::fputs("Closing All Files\n", console.out);
    return;
  }
  go_to(console, PROGRESS_ROW, 1);
  std::fputs("\x1b[K Closing All Files ", console.out);
  go_to(console, PROGRESS_ROW, 1);
}

void console_show_write_error(Console& console, const char* path) {
  if (!on_terminal(console)) {
    std::fprintf(console.out, "Error Writing %s file for Output ...... Bulletin Incomplete!\n",
                 path);
    return;
  }
  go_to(console, ERROR_ROW, 1);
  std::fputs("\x1b[K", console.out);
  const char* text = "Error Writing %s file for Output ...... Bulletin Incomplete!";
  // The 2 taken off is the single "%s"; a 12-character path makes 58 + 12 = 70 characters and
  // column 5.
  go_to(console, ERROR_ROW, centred_column(std::strlen(path) + std::strlen(text) - 2));
  std::fputc('\a', console.out);
  std::fprintf(console.out, text, path);
  std::fputc('\a', console.out);
  go_to(console, PROGRESS_ROW, 1);
}

void console_show_bulletins_left(Console& console, bool all_old) {
  const char* text = all_old ? "No bulletin was replaced: the last run's are all as they were."
                             : "Some bulletins could not be put back: their old copies lie "
                               "beside them.";
  if (!on_terminal(console)) {
    std::fprintf(console.out, "%s\n", text);
    return;
  }
  // Below the progress row, which the closing text holds.
  go_to(console, PROGRESS_ROW + 1, 1);
  std::fputs("\x1b[K", console.out);
  go_to(console, PROGRESS_ROW + 1, centred_column(std::strlen(text)));
  std::fputs(text, console.out);
  go_to(console, PROGRESS_ROW, 1);
}

void console_finish(Console& console) {
  // Without the reset, the colour set by the title or progress text would carry over to the shell
  // prompt.
  if (on_terminal(console)) std::fputs("\x1b[0m", console.out);
  std::fflush(console.out);
}
