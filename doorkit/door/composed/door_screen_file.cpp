// door_show_screen_file: the form of a screen file the caller can show, sent with MORE prompts.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "doorkit/codecs/escape_lexer.h"
#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/input/door_input.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/door/start/door_setup.h"
#include "shared/regular_file_stream.h"
#include "shared/text_field.h"

namespace {

constexpr int LINES_PER_SCREEN = 24;
constexpr size_t CHUNK = 256;
// DOS art files end at ^Z; what follows (a SAUCE record) is not for the screen.
constexpr uint8_t END_OF_FILE = 0x1A;

class ScreenFile {
 public:
  explicit ScreenFile(FILE* f) : f_(f) {}
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;
  ~ScreenFile() {
    if (f_) std::fclose(f_);
  }
  FILE* get() const { return f_; }

 private:
  FILE* f_;
};

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file as named, or a file of that name in another case (DOS names on Linux).
std::string find_file(const std::string& name) {
  const std::string path = door_file_path(name.c_str());
  if (is_regular_file(path)) return path;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (ascii_same_text(e->d_name, base.c_str())) {
      found = dir + "/" + e->d_name;
      if (is_regular_file(found)) break;
      found.clear();
    }
  }
  closedir(d);
  return found;
}

std::string choose_file(const char* base_name) {
  if (std::strchr(base_name, '.')) return find_file(base_name);
  const SessionInfo& info = door_info();
  const char* forms[4] = {};
  int n = 0;
  if (info.rip_enabled) forms[n++] = ".RIP";
  if (info.avatar_enabled) forms[n++] = ".AVT";
  if (info.ansi_enabled) forms[n++] = ".ANS";
  forms[n++] = ".ASC";
  for (int i = 0; i < n; ++i) {
    std::string path = find_file(std::string(base_name) + forms[i]);
    if (!path.empty()) return path;
  }
  return {};
}

enum class MoreAnswer { Continue, NonStop, Stop };

MoreAnswer more_prompt() {
  const DoorSettings& s = door_settings();
  door_print("%s", s.more_prompt);
  MoreAnswer answer = MoreAnswer::Continue;
  for (;;) {
    const uint8_t key = door_get_key(true);
    const char upper = ascii_upper(char(key));
    if (upper == ascii_upper(s.more_continue_key) || key == '\r' || key == ' ') break;
    if (upper == ascii_upper(s.more_nonstop_key)) {
      answer = MoreAnswer::NonStop;
      break;
    }
    if (upper == ascii_upper(s.more_stop_key) || key == 's' || key == 3 || key == 11 || key == 24) {
      answer = MoreAnswer::Stop;
      break;
    }
  }
  const size_t length = std::strlen(s.more_prompt);
  for (size_t i = 0; i < length; ++i) door_print("\b \b");
  return answer;
}

// A screen goes out in large writes, not a packet per chunk read; its end,
// and the MORE prompt's wait, send what is left.
void send_bytes(const uint8_t* data, size_t size) {
  KitState& kit = kit_state();
  kit.writer.raw(data, size);
  send_if_large();
  kit_end_if_asked();
}

// Sends the file, pausing every screenful when asked. The file's bytes go
// through the lexer, so the kit knows where each escape sequence ends: what
// the kit draws on its own (the status line, a warning) and the MORE prompt
// come between sequences, never inside one, where they would leave pieces of
// both on the screen. False when a read failed (errno says why): the rest of
// the screen is not there, which the game must not take for the whole.
bool send_file(FILE* f) {
  bool pausing = door_info().page_pausing != 0;
  EscapeLexer lexer;
  lexer.set_avatar(kit_state().writer.emulation() == Emulation::Avatar);
  int lines = 0;
  uint8_t buffer[CHUNK];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, f);
    if (got == 0) return !std::ferror(f);
    size_t start = 0;
    for (size_t i = 0; i < got; ++i) {
      if (buffer[i] == END_OF_FILE) {
        send_bytes(buffer + start, i - start);
        return true;
      }
      lexer.feed(buffer[i]);
      if (buffer[i] == '\n' && pausing) ++lines;
      if (lines < LINES_PER_SCREEN || lexer.in_sequence()) continue;
      send_bytes(buffer + start, i + 1 - start);
      start = i + 1;
      lines = 0;
      const MoreAnswer answer = more_prompt();
      if (answer == MoreAnswer::Stop) return true;
      if (answer == MoreAnswer::NonStop) pausing = false;
    }
    send_bytes(buffer + start, got - start);
    // Inside a sequence the service waits for a later chunk.
    if (lexer.in_sequence()) continue;
    door_service();
    if (kit_take_stop_key()) return true;
  }
}

}  // namespace

bool door_screen_file_exists(const char* base_name) {
  for (const char* form : {".RIP", ".AVT", ".ANS", ".ASC"}) {
    if (!find_file(std::string(base_name) + form).empty()) return true;
  }
  return false;
}

int door_show_screen_file(const char* base_name) {
  ensure_kit();
  sync_emulation();
  const std::string path = choose_file(base_name);
  if (path.empty()) return 0;
  int read_error = 0;
  {
    ScreenFile file(open_regular_for_reading(path.c_str()));
    if (!file.get()) return 0;
    if (!send_file(file.get())) read_error = errno != 0 ? errno : EIO;
  }
  send_pending();
  kit_end_if_asked();
  // The close must not hide why the read failed.
  if (read_error == 0) return 1;
  errno = read_error;
  return 0;
}
