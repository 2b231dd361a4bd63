// The door's side of the sysop console: the endpoint, the attached console,
// the frames to and from it and the picture it shows.
#include "doorkit/sysop/sysop_console.h"

#include <errno.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/lines/line_wait.h"
#include "doorkit/lines/node_endpoint.h"

namespace {

// The longest single wait for room in the console's socket. It starts anew at each full buffer, so
// a slow console that keeps reading stays attached.
constexpr int SEND_STALL_MS = 500;
bool exiting_console = false;  // the door's exit has begun: the wait no longer polls us

// Tells the line's waits what to poll for the console.
void publish_wait_fd() { set_console_wait_fd(exiting_console ? -1 : sysop_console().epoll); }

void note(const std::string& text) {
  const DoorSettings& s = kit_state().settings;
  if (s.hooks.log_line) s.hooks.log_line(s.hooks.context, text.c_str());
  door_console((text + "\n").c_str());
}

// Level-triggered: input left unread in one pass makes the epoll descriptor readable again at the
// next wait.
void add_to_epoll(int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  epoll_ctl(sysop_console().epoll, EPOLL_CTL_ADD, fd, &event);
}

}  // namespace

// endpoint_tried is set before the early returns, so an attempt that fails or is switched off is
// not repeated at each service pass.
void console_open_endpoint() {
  SysopConsole& c = sysop_console();
  KitState& kit = kit_state();
  c.endpoint_tried = true;
  if (kit.config.sysop_console_off || !kit.line) return;
  if (kit.platform.connection && !kit.platform.console_endpoint) return;
  const std::string name = node_endpoint_name(kit.settings.console_name, kit.info.node_number);
  const std::string path = door_file_path(name.c_str());
  std::string reason;
  int fd = -1;
  // Another door of this node keeps its endpoint; this one runs without.
  if (open_node_endpoint(path, fd, reason) != EndpointOpen::Opened) {
    note("Sysop console off: " + reason);
    return;
  }
  // The line's wait is given one descriptor for the console; the epoll set behind it covers both
  // the listener and the attached client.
  c.epoll = epoll_create1(EPOLL_CLOEXEC);
  if (c.epoll < 0) {
    close_node_endpoint(fd);
    note("Sysop console off: epoll_create1 failed");
    return;
  }
  c.listener = fd;
  add_to_epoll(fd);
  publish_wait_fd();
}

namespace {

// False when the console stopped reading (or went away).
bool send_bytes_to(int fd, const std::string& bytes) {
  // One send may take part of the bytes; sent marks where the next goes on, so a frame is neither
  // cut nor doubled.
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n =
        send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, SEND_STALL_MS) > 0) continue;
    }
    return false;
  }
  return true;
}

void refuse(int fd, const std::string& why) {
  std::string bytes;
  append_frame(bytes, FrameType::Bye, why + "\r\n");
  send_bytes_to(fd, bytes);
  close(fd);
}

void accept_consoles() {
  SysopConsole& c = sysop_console();
  const KitState& kit = kit_state();
  // Goes on until accept4 fails, so the listener itself has to be non-blocking; SOCK_NONBLOCK here
  // covers the accepted socket alone.
  for (;;) {
    const int fd = accept4(c.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const long uid = endpoint_peer_uid(fd);
    char why[160];
    if (!endpoint_peer_allowed(uid)) {
      std::snprintf(
          why, sizeof why,
          "Refused: user id %ld may not watch node %d; only the door's own user or root may.", uid,
          int(kit.info.node_number));
      refuse(fd, why);
      continue;
    }
    if (c.client >= 0) {
      std::snprintf(why, sizeof why,
                    "Refused: another sysop console is already attached to node %d.",
                    int(kit.info.node_number));
      refuse(fd, why);
      continue;
    }
    // Whatever the last console left is cleared here: a half-read frame or an old picture would
    // spoil the new one's stream. hello_seen holds painting back until the height is known.
    c.client = fd;
    c.hello_seen = false;
    c.reader = FrameReader{};
    c.shown = ConsolePicture{};
    c.status_shown = true;
    c.view = StatusView::Status;
    add_to_epoll(fd);
  }
}

void take_hello(const std::string& payload) {
  SysopConsole& c = sysop_console();
  // The console turns the CP437 bytes into UTF-8 itself: here only the height counts.
  const size_t space = payload.find(' ');
  // The height follows the first space: "x 50" gives 50. No space, no number after it, zero or a
  // negative number gives 25.
  int rows = space == std::string::npos ? 0 : std::atoi(payload.c_str() + space + 1);
  c.terminal_rows = rows > 0 ? rows : 25;
  c.shown = ConsolePicture{};
  c.hello_seen = true;
}

// At most this much from the console a pass: the rest stays in the socket,
// which wakes the next wait at once, so a console that floods the endpoint
// never keeps the caller's keys and screen waiting.
constexpr size_t CLIENT_BYTES_PER_PASS = 64 * 1024;

void read_client() {
  SysopConsole& c = sysop_console();
  uint8_t buffer[4096];
  // The limit is tested between reads, so it can be passed by less than one buffer: after 65535
  // bytes a read of 4096 is still allowed.
  for (size_t taken = 0; taken < CLIENT_BYTES_PER_PASS;) {
    const ssize_t n = recv(c.client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      c.reader.feed(buffer, size_t(n));
      taken += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Zero bytes mean the console closed its end, and other errors end here too; no Bye is written
    // to it.
    console_detach(nullptr);
    return;
  }
}

}  // namespace

void console_take_input() {
  SysopConsole& c = sysop_console();
  if (!take_console_woke()) return;
  if (c.listener >= 0) accept_consoles();
  if (c.client >= 0) read_client();
}

// Hands out one key a call and deals with the other frames on the way. False means that no whole
// frame is left or the console is gone; client is tested again each time because acting on the
// last key may have detached it.
bool console_next_key(uint16_t& code) {
  SysopConsole& c = sysop_console();
  FrameType type;
  std::string payload;
  while (c.client >= 0 && c.reader.next(type, payload)) {
    switch (type) {
      case FrameType::Hello:
        take_hello(payload);
        break;
      case FrameType::Key:
        code = key_from_payload(payload);
        return true;
      case FrameType::ShellDone:
        c.shell_done = true;
        break;
      default:
        break;
    }
  }
  return false;
}

void console_update() {
  if (sysop_console().client < 0) return;
  send_pending();
  kit_end_if_asked();
  console_paint();
}

void console_send(FrameType type, const std::string& payload) {
  SysopConsole& c = sysop_console();
  if (c.client < 0) return;
  std::string bytes;
  append_frame(bytes, type, payload);
  if (!send_bytes_to(c.client, bytes)) console_detach(nullptr);
}

// Drops the attached console but leaves the listener open, so another can attach later. Does
// nothing when none is attached, which lets console_send and the closing path call it freely.
void console_detach(const char* why) {
  SysopConsole& c = sysop_console();
  if (c.client < 0) return;
  if (why) {
    std::string bytes;
    append_frame(bytes, FrameType::Bye, why);
    send_bytes_to(c.client, bytes);
  }
  if (c.epoll >= 0) epoll_ctl(c.epoll, EPOLL_CTL_DEL, c.client, nullptr);
  close(c.client);
  c.client = -1;
  c.chat_key_count = 0;
}

void console_paint() {
  SysopConsole& c = sysop_console();
  if (c.client < 0 || !c.hello_seen) return;
  ScreenCell status[SCREEN_COLUMNS];
  if (c.status_shown) console_status_cells(status);
  // What the caller has been sent, not what the program has yet to send.
  std::string out;
  // shown is the picture the console already has. When nothing differs from it, out stays empty
  // and no frame is sent.
  console_repaint(c.shown, kit_state().writer.caller_frame(), c.status_shown ? status : nullptr,
                  c.terminal_rows, out);
  if (!out.empty()) console_send(FrameType::Screen, out);
}

void kit_console_paging(bool on) {
  sysop_console().paging = on;
  if (sysop_console().client >= 0) console_paint();
}

void kit_console_ring() { console_send(FrameType::Screen, "\a"); }

void kit_console_exit_begins() {
  exiting_console = true;
  publish_wait_fd();
}

// The last picture goes out before the Bye, and the client leaves the epoll set before that set is
// closed.
void kit_close_console(const std::string& why) {
  SysopConsole& c = sysop_console();
  exiting_console = true;
  if (c.client >= 0) {
    console_paint();
    console_detach(why.c_str());
  }
  close_node_endpoint(c.listener);
  if (c.epoll >= 0) close(c.epoll);
  c.epoll = -1;
  publish_wait_fd();
}

void kit_reset_console() {
  // Closing comes first, since overwriting the state would lose the open descriptors. A wake still
  // noted from the old endpoint is then taken and dropped.
  kit_close_console("");
  sysop_console() = SysopConsole{};
  exiting_console = false;
  take_console_woke();
  publish_wait_fd();
}
