// The sysop's console program of console_client.h: attach, show, send keys, until the door ends.
#include "doorkit/sysop/console_client.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "doorkit/codecs/config_reader.h"
#include "doorkit/codecs/console_frames.h"
#include "doorkit/codecs/console_utf8.h"
#include "doorkit/codecs/file_lookup.h"
#include "doorkit/codecs/kit_config.h"
#include "doorkit/codecs/sysop_key_codes.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/node_endpoint.h"
#include "doorkit/lines/terminal_mode.h"
#include "doorkit/sysop/consoles/shell_process.h"

namespace {

constexpr int ESCAPE_WAIT_MS = 50;

volatile sig_atomic_t resized = 0;

void on_resize(int) { resized = 1; }

// Without SA_RESTART, so the wait returns and the door hears of it at once.
void watch_resizes() {
  struct sigaction action {};
  action.sa_handler = on_resize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

void say(const std::string& text) { std::fputs(text.c_str(), stderr); }

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void take_config_line(const char* keyword, const char* value, void* context) {
  apply_kit_keyword(*static_cast<KitConfig*>(context), keyword, value);
}

// Where the door works, found as the door finds it: DoorDir of the
// configuration file (the one named, else MORVANTE.CFG here when there is
// one), else the folder of a configuration file named with one, else here.
std::string door_directory(const CommandLine& command_line) {
  KitConfig config;
  kit_config_defaults(config);
  const std::string file =
      command_line.config_file.empty() ? "MORVANTE.CFG" : command_line.config_file;
  if (!read_config_file(file.c_str(), ".", take_config_line, &config)) {
    if (!command_line.config_file.empty()) say("Cannot read " + file + "; looking here.\n");
    return ".";
  }
  std::string dir = config.door_dir;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  if (!dir.empty()) return dir;
  // Only when the file was read there, not by its bare name here.
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash + 1 == file.size()) return ".";
  const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
  return find_file_ignoring_case(folder, file.substr(slash + 1)).empty() ? "." : folder;
}

// The node asked for, or the only door running in dir; empty when there is
// none to choose.
std::string choose_endpoint(const CommandLine& command_line, const char* prefix,
                            const std::string& dir) {
  const int node = command_line.sysop_node ? command_line.sysop_node : command_line.node;
  if (node > 0) {
    const std::string name = node_endpoint_name(prefix, node);
    return dir == "." ? name : (std::filesystem::path(dir) / name).string();
  }
  const std::string head = std::string(prefix) + ".";
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(head, 0) == 0 && name.size() > head.size() + 5 &&
        name.compare(name.size() - 5, 5, ".SOCK") == 0)
      found.push_back(entry.path().string());
  }
  if (found.size() == 1) return found[0];
  // Listed by node number: MORVANTE.2 before MORVANTE.10.
  auto node_of = [&](const std::string& path) {
    return std::atoi(std::filesystem::path(path).filename().string().c_str() + head.size());
  };
  std::sort(found.begin(), found.end(),
            [&](const std::string& a, const std::string& b) { return node_of(a) < node_of(b); });
  if (found.empty()) {
    say("No door is running in " + dir + " (no " + head + "<node>.SOCK there).\n");
    return "";
  }
  // Started from a BBS menu there is no command line to fix: ask.
  say("Doors are running on several nodes here:");
  for (const std::string& name : found) {
    // Appended, not " " + name: g++ 12 at -O3 misreads that as an overlapping copy.
    std::string listed = " ";
    listed += std::filesystem::path(name).filename().string();
    say(listed);
  }
  say("\nNode to watch (Enter leaves): ");
  char answer[16] = {};
  if (!std::fgets(answer, sizeof answer, stdin)) return "";
  const int chosen = std::atoi(answer);
  const std::string wanted = node_endpoint_name(prefix, chosen);
  for (const std::string& name : found)
    if (chosen > 0 && std::filesystem::path(name).filename() == wanted) return name;
  if (chosen > 0) say("No door is running on node " + std::to_string(chosen) + ".\n");
  return "";
}

int terminal_rows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return 25;
}

class Console {
 public:
  Console(int socket, bool utf8) : socket_(socket), utf8_(utf8) {}

  int run() {
    // A door that refuses closes at once: its reason is still there to read.
    hello();
    for (;;) {
      // The status line moves with the terminal's height: the door repaints.
      if (resized) {
        resized = 0;
        hello();
      }
      pollfd fds[2] = {{keyboard_open_ ? STDIN_FILENO : -1, POLLIN, 0}, {socket_, POLLIN, 0}};
      const int ready = poll(fds, 2, pending_.empty() ? -1 : ESCAPE_WAIT_MS);
      if (ready < 0 && errno != EINTR) return finish("poll failed\n");
      if (ready == 0) keys(true);
      if (fds[1].revents != 0 && !from_door()) return finish(bye_);
      if (fds[0].revents != 0 && !from_keyboard()) {
        // The sysop's terminal is gone. Keys from a file or a pipe (a script)
        // have simply run out: the console watches on until the door ends.
        if (interactive_) return finish("");
        keyboard_open_ = false;
      }
      if (leaving_) return finish("");
    }
  }

 private:
  void hello() {
    send(FrameType::Hello,
         std::string(utf8_ ? "utf8 " : "cp437 ") + std::to_string(terminal_rows()));
  }

  bool send(FrameType type, const std::string& payload) {
    std::string bytes;
    append_frame(bytes, type, payload);
    return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }

  bool from_door() {
    uint8_t buffer[8192];
    const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
      if (bye_.empty()) bye_ = "The door has gone.\n";
      return false;
    }
    reader_.feed(buffer, size_t(n));
    FrameType type;
    std::string payload;
    while (reader_.next(type, payload)) {
      switch (type) {
        case FrameType::Screen:
          watched_ = true;
          show(payload);
          break;
        case FrameType::Shell:
          run_shell_on_this_terminal("The caller waits; leave the shell to go back (exit).\r\n");
          send(FrameType::ShellDone, "");
          break;
        case FrameType::Bye:
          bye_ = payload;
          break;
        default:
          break;
      }
    }
    return true;
  }

  // The door sends CP437; a UTF-8 terminal gets the glyphs as Unicode.
  void show(const std::string& payload) {
    if (!utf8_) {
      write_all(STDOUT_FILENO, payload.data(), payload.size());
      return;
    }
    std::string text;
    to_utf8_.translate(payload.data(), payload.size(), text);
    write_all(STDOUT_FILENO, text.data(), text.size());
  }

  bool from_keyboard() {
    uint8_t buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    pending_.append(reinterpret_cast<const char*>(buffer), size_t(n));
    keys(false);
    return true;
  }

  void keys(bool at_end) {
    const auto* data = reinterpret_cast<const uint8_t*>(pending_.data());
    size_t used = 0;
    while (used < pending_.size()) {
      uint16_t code = 0;
      const size_t n = read_terminal_key(data + used, pending_.size() - used, at_end, code);
      if (n == 0) {
        // A sequence cut off for good is no key.
        if (at_end) used = pending_.size();
        break;
      }
      used += n;
      if (code == 0) continue;
      send(FrameType::Key, key_payload(code));
      if (code == alt_key('x')) leaving_ = true;
    }
    pending_.erase(0, used);
  }

  // The mirrored picture stays on the sysop's terminal; the status line at
  // its foot goes, and the message and the shell's prompt come on that row,
  // cleared, in the terminal's own colours.
  int finish(const std::string& text) {
    std::string bytes = "\x1b[0m\x1b[?25h";
    if (watched_) bytes += "\x1b[" + std::to_string(terminal_rows()) + ";1H\x1b[2K";
    write_all(STDOUT_FILENO, bytes.data(), bytes.size());
    terminal_restore(STDIN_FILENO);
    say(text);
    if (!text.empty() && text.back() != '\n') say("\n");
    return watched_ ? 0 : 1;
  }

  int socket_;
  bool utf8_;
  bool interactive_ = isatty(STDIN_FILENO) || fd_is_socket(STDIN_FILENO);
  bool keyboard_open_ = true;
  FrameReader reader_;
  ConsoleUtf8 to_utf8_;
  std::string pending_;
  std::string bye_;
  bool watched_ = false;
  bool leaving_ = false;
};

}  // namespace

int run_sysop_console(const CommandLine& command_line, const char* endpoint_prefix) {
  const std::string path =
      choose_endpoint(command_line, endpoint_prefix, door_directory(command_line));
  if (path.empty()) return 1;
  std::string reason;
  const int fd = connect_node_endpoint(path, reason);
  if (fd < 0) {
    say("Cannot attach: " + reason + "\n");
    return 1;
  }
  const bool utf8 = command_line.charset == Charset::Utf8 ||
                    (command_line.charset == Charset::Auto && locale_is_utf8());
  signal(SIGPIPE, SIG_IGN);
  watch_resizes();
  terminal_make_raw(STDIN_FILENO);
  Console console(fd, utf8);
  const int code = console.run();
  close(fd);
  return code;
}
