/*
 * Turns configuration text into handler calls, one for each line that has a keyword. Bytes from a
 * file or from memory go through the same LineSplitter, which collects a line, has
 * split_config_line cut it in two and passes both halves on with the caller's context. A file is
 * tried under the path as given, then in another case, then by its bare name in the fallback
 * directory. The number readers at the end report no errors: text that holds no number gives 0.
 */
#include "doorkit/codecs/config_reader.h"

#include <cstdio>
#include <memory>
#include <string>

#include "doorkit/codecs/file_lookup.h"
#include "shared/regular_file_stream.h"
#include "shared/text_field.h"

namespace {

// unique_ptr does not call its deleter for a null pointer, so fclose never gets one.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Cuts the stream into lines at LF or CR, and a line longer than
// CONFIG_LINE_MAX into pieces that each count as a line.
class LineSplitter {
 public:
  LineSplitter(ConfigLineHandler handler, void* context) : handler_(handler), context_(context) {}

  void feed(const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == '\n' || data[i] == '\r') {
        emit();
        continue;
      }
      line_[length_++] = data[i];
      // Emitting at 256 keeps the last of the 257 bytes free for the terminator. When a line is
      // exactly 256 characters long, its LF then emits an empty line, which has no keyword and is
      // dropped.
      if (length_ == CONFIG_LINE_MAX) emit();
    }
  }

  void finish() { emit(); }

 private:
  // Both strings live in this call's stack frame, so a handler that keeps either must copy it.
  void emit() {
    line_[length_] = '\0';
    length_ = 0;
    char keyword[CONFIG_KEYWORD_MAX + 1];
    char value[CONFIG_LINE_MAX + 1];
    if (split_config_line(line_, keyword, value)) handler_(keyword, value, context_);
  }

  ConfigLineHandler handler_;
  void* context_;
  char line_[CONFIG_LINE_MAX + 1] = {};
  size_t length_ = 0;
};

FileHandle open_regular(const std::string& path) {
  if (!is_regular_file(path)) return nullptr;
  return FileHandle(open_regular_for_reading(path.c_str()));
}

// The file under its own name, or under the same name in another case.
FileHandle open_any_case(const std::string& path) {
  if (FileHandle file = open_regular(path)) return file;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string found = find_file_ignoring_case(dir, name);
  return found.empty() ? nullptr : open_regular(found);
}

// C:\BBS\GAME.CFG gives GAME.CFG. A path with no separator, or one that ends in a separator, gives
// an empty string, and open_config then gives up.
std::string bare_name(const std::string& path) {
  const size_t cut = path.find_last_of("\\:/");
  return cut == std::string::npos ? std::string() : path.substr(cut + 1);
}

FileHandle open_config(const char* path, const char* fallback_dir) {
  if (!path || !*path) return nullptr;
  if (FileHandle file = open_any_case(path)) return file;
  const std::string bare = bare_name(path);
  if (bare.empty()) return nullptr;
  const std::string dir = fallback_dir && *fallback_dir ? fallback_dir : ".";
  return open_any_case(join_path(dir, bare));
}

}  // namespace

// "  Name  Foo Bar ; x" gives NAME and "Foo Bar". A keyword alone still returns true, with an
// empty value.
bool split_config_line(const char* line, char* keyword, char* value) {
  size_t end = 0;
  while (end < CONFIG_LINE_MAX && !ends_line(line[end])) ++end;
  size_t i = 0;
  while (i < end && is_blank(line[i])) ++i;
  if (i == end) return false;
  size_t k = 0;
  // Characters past the 32nd are stepped over, so they do not end up in the value.
  for (; i < end && !is_blank(line[i]); ++i)
    if (k < CONFIG_KEYWORD_MAX) keyword[k++] = ascii_upper(line[i]);
  keyword[k] = '\0';
  while (i < end && is_blank(line[i])) ++i;
  while (end > i && is_blank(line[end - 1])) --end;
  size_t v = 0;
  while (i < end) value[v++] = line[i++];
  value[v] = '\0';
  return true;
}

void read_config_text(const char* data, size_t size, ConfigLineHandler handler, void* context) {
  LineSplitter splitter(handler, context);
  splitter.feed(data, size);
  splitter.finish();
}

bool read_config_file(const char* path, const char* fallback_dir, ConfigLineHandler handler,
                      void* context) {
  FileHandle file = open_config(path, fallback_dir);
  if (!file) return false;
  // One splitter serves the whole file, so a line cut by the end of a chunk goes on in the next.
  LineSplitter splitter(handler, context);
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) splitter.feed(chunk, got);
  splitter.finish();
  return true;
}

// "40000" gives -25536, which is 40000 - 65536.
int16_t config_number(const char* value) {
  const char* p = value;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint16_t n = 0;  // unsigned, so that digits beyond the range wrap instead of overflowing
  for (; is_digit(*p); ++p) n = uint16_t(n * 10u + unsigned(*p - '0'));
  if (negative) n = uint16_t(0u - n);
  return int16_t(n);
}

// A sign is skipped like other text: "-5" gives 5.
uint32_t config_first_digits(const char* value) {
  const char* p = value;
  while (*p && !is_digit(*p)) ++p;
  uint32_t n = 0;
  for (; is_digit(*p); ++p) n = n * 10u + uint32_t(*p - '0');
  return n;
}

uint32_t config_hex(const char* value) {
  const char* p = value;
  while (is_blank(*p)) ++p;
  // The prefix is passed over only when a hexadecimal digit follows. A trailing "h" needs no code,
  // as it ends the digits: "3F8h" and "0x3F8" both give 1016.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit(p[2]) >= 0) p += 2;
  uint32_t n = 0;
  for (int d; (d = hex_digit(*p)) >= 0; ++p) n = n * 16u + uint32_t(d);
  return n;
}
