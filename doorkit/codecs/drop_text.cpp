/*
 * Cuts the raw bytes of a drop file into trimmed lines and turns single lines into numbers, flags
 * and clean text. Bytes go through DropLineSplitter into a DropLines table, by way of
 * split_drop_text when the whole file is in memory, and the format readers then fetch lines by
 * number with drop_line. A line past the end comes back as nullptr, which the field readers accept
 * and answer with false, a fallback or empty text. A caller that feeds chunks itself must call
 * finish() at the end, or a last line without a line end is lost.
 */
#include "doorkit/codecs/drop_text.h"

#include <cstring>

#include "shared/text_field.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Takes an unsigned char so that bytes from 0x80 up, such as accented CP437 letters, are not
// negative and mistaken for controls.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// Digits from p into value, stopping short of overflow; returns how many.
int read_digits(const char*& p, long& value) {
  constexpr long LIMIT = 1000000000L;  // larger values only matter as "large"
  // The count lets callers tell a written 0 from no digits at all, as value is 0 in both cases.
  int digits = 0;
  value = 0;
  for (; is_digit(*p); ++p, ++digits)
    if (value < LIMIT) value = value * 10 + (*p - '0');
  return digits;
}

// Writes the NUL at text[length], so the buffer needs one byte beyond the text.
void trim_end(char* text, size_t& length) {
  while (length > 0 && is_blank(text[length - 1])) --length;
  text[length] = '\0';
}

}  // namespace

DropLineSplitter::DropLineSplitter(DropLines& lines) : lines_(lines) { lines_.count = 0; }

void DropLineSplitter::end_line() {
  if (lines_.count < DROP_MAX_LINES) {
    char* text = lines_.text[lines_.count];
    // For "  ab " the length goes from 5 to 4, lead is 2, and the move carries 3 bytes: "ab" and
    // its NUL. Source and target overlap, hence memmove.
    trim_end(text, length_);
    const size_t lead = size_t(skip_blanks(text) - text);
    std::memmove(text, text + lead, length_ - lead + 1);
    ++lines_.count;
  }
  length_ = 0;
  started_ = pending_cr_ = false;
}

void DropLineSplitter::put(char c) {
  // feed() may have just filled the last slot by ending a line at a CR, and without this test the
  // byte would land past the table.
  if (lines_.count >= DROP_MAX_LINES) return;
  // DEL instead of NUL keeps each line one C string; every field reader
  // treats it as the control character it is.
  if (c == '\0') c = '\x7f';
  // Stops at DROP_MAX_LINE, which leaves the last byte of the row for the NUL.
  if (length_ < DROP_MAX_LINE) lines_.text[lines_.count][length_++] = c;
  started_ = true;
}

bool DropLineSplitter::feed(const char* data, size_t size) {
  for (size_t i = 0; i < size && lines_.count < DROP_MAX_LINES; ++i) {
    const char c = data[i];
    if (c == '\n') {
      end_line();
    } else if (c == '\r') {
      // A CR does not end the line yet, because an LF may follow, even in the next chunk. The line
      // ends at that LF, at the next other byte or in finish(), so a run of CRs counts as one line
      // end.
      pending_cr_ = started_ = true;
    } else {
      if (pending_cr_) end_line();
      put(c);
    }
  }
  return lines_.count < DROP_MAX_LINES;
}

void DropLineSplitter::finish() {
  // Text that ends in a line end adds no empty line: "a\nb" and "a\nb\n" both give two lines.
  if (started_) end_line();
}

void split_drop_text(const char* data, size_t size, DropLines& lines) {
  DropLineSplitter splitter(lines);
  splitter.feed(data, size);
  splitter.finish();
}

const char* drop_line(const DropLines& lines, int n) {
  return n >= 1 && n <= lines.count ? lines.text[n - 1] : nullptr;
}

// " -5 " gives -5, while "3.5" and "-" fail. value may be overwritten even on failure, so use it
// only after true.
bool drop_integer(const char* text, long& value) {
  if (!text) return false;
  const char* p = skip_blanks(text);
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (read_digits(p, value) == 0) return false;
  if (*skip_blanks(p) != '\0') return false;
  if (negative) value = -value;
  return true;
}

long drop_leading_number(const char* text, long fallback) {
  if (!text) return fallback;
  const char* p = skip_blanks(text);
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  long value;
  if (read_digits(p, value) == 0) return fallback;
  return negative ? -value : value;
}

long drop_first_digits(const char* text, long fallback) {
  if (!text) return fallback;
  const char* p = text;
  while (*p && !is_digit(*p)) ++p;
  long value;
  return read_digits(p, value) > 0 ? value : fallback;
}

bool drop_yes(const char* text) {
  if (!text) return false;
  const char c = *skip_blanks(text);
  // strchr also finds the terminating NUL, so without the first test an empty line would count as
  // yes.
  return c != '\0' && std::strchr("1GTYgty", c) != nullptr;
}

void drop_copy_text(char* field, size_t capacity, const char* text) {
  const char* p = text ? text : "";
  while (*p && (is_blank(*p) || is_control(static_cast<unsigned char>(*p)))) ++p;
  size_t n = 0;
  // Keeps one byte for the NUL. With a capacity of 5, "ab cdef" becomes "ab c".
  for (; *p && n + 1 < capacity; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A tab is a control character too, so it has to be tested first or it would be dropped.
    if (c == '\t') {
      field[n++] = ' ';
    } else if (!is_control(c)) {
      field[n++] = char(c);
    }
  }
  trim_end(field, n);
}

void drop_join_names(char* field, size_t capacity, const char* first, const char* last) {
  char first_clean[DROP_MAX_LINE + 1];
  char last_clean[DROP_MAX_LINE + 1];
  // Each part is cleaned before joining, so one that holds only blanks or controls leaves no stray
  // space.
  drop_copy_text(first_clean, sizeof first_clean, first);
  drop_copy_text(last_clean, sizeof last_clean, last);
  // Room for two parts of 256, the space and the NUL: 514 bytes.
  char joined[2 * DROP_MAX_LINE + 2];
  std::strcpy(joined, first_clean);
  if (first_clean[0] && last_clean[0]) std::strcat(joined, " ");
  std::strcat(joined, last_clean);
  drop_copy_text(field, capacity, joined);
}

bool drop_com_port(const char* text, int& port) {
  if (!text || !ascii_same_text(text, 3, "COM")) return false;
  const char* p = text + 3;
  long value;
  // Digits must follow COM directly and port is written only on success, so "COM 2" and "COM300"
  // leave it as it was.
  if (read_digits(p, value) == 0 || value > 255) return false;
  if (*p == ':') ++p;
  if (*skip_blanks(p) != '\0') return false;
  port = int(value);
  return true;
}

uint32_t drop_baud(const char* text) {
  const long baud = drop_leading_number(text, 0);
  return baud > 0 ? uint32_t(baud) : 0;
}

uint16_t drop_security(const char* text) {
  const long level = drop_leading_number(text, 0);
  // Limited before narrowing: 70000 becomes 65535 instead of wrapping to 4464.
  return uint16_t(level < 0 ? 0 : level > 65535 ? 65535 : level);
}

int drop_screen_rows(const char* text) {
  long rows;
  return drop_integer(text, rows) && rows >= 1 && rows <= 255 ? int(rows) : 0;
}

int drop_clamp_minutes(long minutes) {
  if (minutes < 0) return 0;
  return minutes > 1440 ? 1440 : int(minutes);
}

// Part minutes are dropped: 59 seconds give 0 and 3599 give 59.
int drop_minutes_from_seconds(long seconds) { return drop_clamp_minutes(seconds / 60); }

bool drop_fail(DropError& error, int line, const char* reason) {
  error.line = line;
  error.reason = reason;
  return false;
}

bool drop_read_node(const DropLines& lines, int n, DropInfo& out, DropError& error) {
  const char* text = drop_line(lines, n);
  // No node line is no error, since node is optional in the formats that use this.
  if (!text || !text[0]) return true;
  long node;
  if (!drop_integer(text, node)) return drop_fail(error, n, "the node number is not a number");
  if (node < 0 || node > 65535) return drop_fail(error, n, "the node number is out of range");
  out.node = int(node);
  return true;
}

bool drop_require_name(const DropInfo& info, int n, DropError& error) {
  if (info.real_name[0] || info.alias[0]) return true;
  return drop_fail(error, n, "the caller's name is missing");
}
