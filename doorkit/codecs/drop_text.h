#pragma once
// The lines of a drop file and the readers of their fields, shared by the
// readers of each drop-file format (drop_formats.h).
#include <cstddef>
#include <cstdint>

#include "doorkit/codecs/drop_file.h"

constexpr int DROP_MAX_LINES = 128;    // more than any format has
constexpr size_t DROP_MAX_LINE = 256;  // the rest of a longer line is dropped

// A drop file as lines, blanks and line ends trimmed. LF, CR LF, CR CR LF and
// a lone CR all end a line.
struct DropLines {
  char text[DROP_MAX_LINES][DROP_MAX_LINE + 1];
  int count;
};

// Collects lines from text that arrives in chunks.
class DropLineSplitter {
 public:
  explicit DropLineSplitter(DropLines& lines);
  // Returns false once every line the kit keeps has been read.
  bool feed(const char* data, size_t size);
  void finish();

 private:
  void end_line();
  void put(char c);

  DropLines& lines_;
  size_t length_ = 0;
  bool started_ = false;
  bool pending_cr_ = false;
};

void split_drop_text(const char* data, size_t size, DropLines& lines);

// Line n (1-based), or nullptr when the file ends before it.
const char* drop_line(const DropLines& lines, int n);

// A whole line that is a decimal number, sign allowed.
bool drop_integer(const char* text, long& value);
// The number a line starts with ("38400 BAUD,N,8,1"); fallback without digits.
long drop_leading_number(const char* text, long fallback);
// The first run of digits anywhere ("COM2" gives 2); fallback when none.
long drop_first_digits(const char* text, long fallback);
// Yes when the first character that is not a blank is 1, G, T, Y, g, t or y.
bool drop_yes(const char* text);

// Copies text that reaches the caller's screen and the door's files: control
// characters removed (a tab becomes a space), blanks trimmed, cut to capacity.
void drop_copy_text(char* field, size_t capacity, const char* text);
// "first last", either part may be empty.
void drop_join_names(char* field, size_t capacity, const char* first, const char* last);

// A DOS port name "COMn" or "COMn:" (any case); false when it is not one.
bool drop_com_port(const char* text, int& port);

// The rate a line starts with, 0 when none or negative.
uint32_t drop_baud(const char* text);
// The security level a line starts with, 0 to 65535.
uint16_t drop_security(const char* text);
// The screen rows a line gives, 0 (not given) unless 1 to 255.
int drop_screen_rows(const char* text);

// Minutes from a count of seconds, 0 to 1440.
int drop_minutes_from_seconds(long seconds);
// Minutes as a file states them, 0 to 1440.
int drop_clamp_minutes(long minutes);

// Sets error's line and reason; returns false so a reader can return it.
bool drop_fail(DropError& error, int line, const char* reason);
// Reads the node from line n: a missing or empty line leaves it unset, a
// line that is not a number from 0 to 65535 is an error.
bool drop_read_node(const DropLines& lines, int n, DropInfo& out, DropError& error);
// Fails naming line n when the file gave neither a real name nor an alias.
bool drop_require_name(const DropInfo& info, int n, DropError& error);
