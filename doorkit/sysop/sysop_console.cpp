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

// Bounds one wait for room in the socket, not the whole send: each time the console reads on, the
// next stall gets its own 500 ms.
constexpr int SEND_STALL_MS = 500;
constexpr uint8_t STATUS_ATTRIBUTE = 0x1F;  // bright white on blue
constexpr uint8_t PAGE_ATTRIBUTE = 0x4F;    // bright white on red while paged

// The kit's keys on the one status row; Alt-X (leave the console) is for a
// console of its own, not for the sysop at the door's terminal.
constexpr char KIT_KEYS_TEXT[] =
    " Alt-C Chat  Alt-H Hang up  Alt-L Lock out  Alt-B BBS  Alt-S Shell  Alt-X Leave";
// The text has 79 characters and the Alt-X part 13, so 79 - 14 + 1 = 66: the sizeof of the part
// counts its closing zero, which the + 1 gives back. The local row thus ends right after "Shell".
constexpr size_t KIT_KEYS_LOCAL_LENGTH = sizeof KIT_KEYS_TEXT - 1 - sizeof "  Alt-X Leave" + 1;
static_assert(sizeof KIT_KEYS_TEXT - 1 <= SCREEN_COLUMNS, "the kit's keys fit the status row");

bool exiting_console = false;  // the door's exit has begun: the wait no longer polls us

// Tells the line's waits what to poll for the console.
void publish_wait_fd() { set_console_wait_fd(exiting_console ? -1 : sysop_console().epoll); }

void note(const std::string& text) {
  const DoorSettings& s = kit_state().settings;
  if (s.hooks.log_line) s.hooks.log_line(s.hooks.context, text.c_str());
  door_console((text + "\n").c_str());
}

// Without EPOLLET the set reports a descriptor for as long as it has input, which read_client
// relies on when it leaves bytes in the socket.
void add_to_epoll(int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  epoll_ctl(sysop_console().epoll, EPOLL_CTL_ADD, fd, &event);
}

// Runs once until kit_reset_console puts a fresh state in place: the flag is set before the
// checks, so a failure leaves the door running without a console.
void open_endpoint() {
  SysopConsole& c = sysop_console();
  KitState& kit = kit_state();
  c.endpoint_tried = true;
  if (kit.config.sysop_console_off || !kit.line) return;
  // A platform that brings its own connection gets an endpoint just when it asks for one with
  // console_endpoint.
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
  c.epoll = epoll_create1(EPOLL_CLOEXEC);
  if (c.epoll < 0) {
    // The endpoint is already open here but not yet stored in c.listener, so it has to be closed
    // by hand.
    close_node_endpoint(fd);
    note("Sysop console off: epoll_create1 failed");
    return;
  }
  c.listener = fd;
  add_to_epoll(fd);
  publish_wait_fd();
}

// False when the console stopped reading (or went away).
bool send_bytes_to(int fd, const std::string& bytes) {
  size_t sent = 0;
  // An empty string counts as sent. After a signal the send is tried again; after a full buffer it
  // waits for POLLOUT, and a timeout gives the console up so that the door does not hang on it.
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

// For a connection that has not become the client: it is outside the epoll set, so sending the
// reason and closing is all it needs.
void refuse(int fd, const std::string& why) {
  std::string bytes;
  append_frame(bytes, FrameType::Bye, why + "\r\n");
  send_bytes_to(fd, bytes);
  close(fd);
}

void accept_consoles() {
  SysopConsole& c = sysop_console();
  const KitState& kit = kit_state();
  // Takes each waiting connection in one pass and ends when accept4 fails, which needs a
  // non-blocking listener. A refused one does not stop the loop or disturb the attached console.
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
    // Each console starts from a clean reader, an empty picture and the plain status view. Until
    // its Hello arrives console_paint returns early, as the height is unknown.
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
  // "x 43" gives 43 rows; a payload with no space, or with "x 0" or "x y", falls back to 25.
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
  // Full buffers reach the limit after 16 reads. Short ones can overshoot it, by at most 4095
  // bytes.
  for (size_t taken = 0; taken < CLIENT_BYTES_PER_PASS;) {
    const ssize_t n = recv(c.client, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      c.reader.feed(buffer, size_t(n));
      taken += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Reached when the console closed its end or the socket failed. The frames fed so far are left
    // alone, since the console they came from is gone.
    console_detach(nullptr);
    return;
  }
  FrameType type;
  std::string payload;
  // client is tested before each frame because the key just dispatched may have detached the
  // console, as Alt-X does. A frame that is still incomplete stays in the reader for a later pass.
  while (c.client >= 0 && c.reader.next(type, payload)) {
    switch (type) {
      case FrameType::Hello:
        take_hello(payload);
        break;
      case FrameType::Key:
        dispatch_sysop_key(key_from_payload(payload));
        break;
      case FrameType::ShellDone:
        c.shell_done = true;
        break;
      default:
        break;
    }
  }
}

// Text longer than the row is cut at 80 and shorter text is padded with blanks, so each cell is
// set and nothing of an earlier row shows through.
void fill_row(ScreenCell (&row)[80], const char* text, uint8_t attribute) {
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < 80; ++i) row[i] = {uint8_t(i < length ? text[i] : ' '), attribute};
}

}  // namespace

SysopConsole& sysop_console() {
  static SysopConsole console;
  return console;
}

// One service pass: the endpoint is opened on the first pass with a door directory, then time is
// frozen, input taken and the pictures painted. Keys come before painting, so their effect shows
// in the same pass.
void kit_service_console() {
  SysopConsole& c = sysop_console();
  // Waits inside door_init (the local logon's name) come before the node and
  // the door directory are settled.
  if (kit_state().door_dir.empty()) return;
  if (!c.endpoint_tried) {
    open_endpoint();
    console_is_local();
  }
  // A chat or shell outlasts many passes; moving the clock at each keeps the minute tick from
  // falling due in the middle of it.
  if (c.action != ConsoleAction::None) console_freeze_time();
  if (take_console_woke()) {
    if (c.listener >= 0) accept_consoles();
    if (c.client >= 0) read_client();
  }
  if (c.client >= 0) {
    // console_paint compares with what the caller has been sent, so waiting output has to go out
    // first or the console would lag behind.
    send_pending();
    kit_end_if_asked();
    kit_end_if_asked();
    console_paint();
  }
  if (c.local) local_status_paint();
}

// Without a console this does nothing. A failed send detaches with no Bye, which would go to the
// same stalled socket.
void console_send(FrameType type, const std::string& payload) {
  SysopConsole& c = sysop_console();
  if (c.client < 0) return;
  std::string bytes;
  append_frame(bytes, type, payload);
  if (!send_bytes_to(c.client, bytes)) console_detach(nullptr);
}

void console_detach(const char* why) {
  SysopConsole& c = sysop_console();
  if (c.client < 0) return;
  if (why) {
    std::string bytes;
    append_frame(bytes, FrameType::Bye, why);
    send_bytes_to(c.client, bytes);
  }
  // Removed from the set while the descriptor is still open; after close the number could already
  // belong to something else.
  if (c.epoll >= 0) epoll_ctl(c.epoll, EPOLL_CTL_DEL, c.client, nullptr);
  close(c.client);
  c.client = -1;
  // Keys typed for a chat but not yet read go with the console that sent them.
  c.chat_key_count = 0;
}

void console_status_cells(ScreenCell (&row)[80]) {
  const SysopConsole& c = sysop_console();
  const KitState& kit = kit_state();
  if (c.view == StatusView::GameHelp) {
    fill_row(row, kit.settings.status_help_text, STATUS_ATTRIBUTE);
    return;
  }
  if (c.view == StatusView::KitKeys) {
    const std::string keys(KIT_KEYS_TEXT,
                           c.local ? KIT_KEYS_LOCAL_LENGTH : sizeof KIT_KEYS_TEXT - 1);
    fill_row(row, keys.c_str(), STATUS_ATTRIBUTE);
    return;
  }
  const SessionInfo& info = kit.info;
  char speed[24];
  // Speed 0 stands for a caller at the door's own terminal; 2400 shows as "2400 bps".
  if (info.connection_speed == 0) {
    std::snprintf(speed, sizeof speed, "Local");
  } else {
    std::snprintf(speed, sizeof speed, "%lu bps",
                  static_cast<unsigned long>(info.connection_speed));
  }
  char text[256];
  int length = std::snprintf(text, sizeof text, " %s  Node %d  Time %d  %s%s", info.user_name,
                             int(info.node_number), int(info.minutes_left), speed,
                             c.sysop_next ? "  Sysop Next" : "");
  // An open page wins over a standing wish to chat; both show the reason and turn the row red.
  if (c.paging) {
    std::snprintf(text + length, sizeof text - size_t(length), "  PAGING [Enter]: %s",
                  info.page_reason);
  } else if (info.wants_chat) {
    std::snprintf(text + length, sizeof text - size_t(length), "  Page: %s", info.page_reason);
  }
  fill_row(row, text, c.paging || info.wants_chat ? PAGE_ATTRIBUTE : STATUS_ATTRIBUTE);
}

void console_paint() {
  SysopConsole& c = sysop_console();
  if (c.client < 0 || !c.hello_seen) return;
  ScreenCell status[SCREEN_COLUMNS];
  if (c.status_shown) console_status_cells(status);
  // What the caller has been sent, not what the program has yet to send.
  std::string out;
  // A null status tells the repaint that the row is hidden (F10), and the array is then left
  // unfilled. An empty out means the console is up to date.
  console_repaint(c.shown, kit_state().writer.caller_frame(), c.status_shown ? status : nullptr,
                  c.terminal_rows, out);
  if (!out.empty()) console_send(FrameType::Screen, out);
}

// Painted at once rather than at the next service pass, so the row turns red as the page starts.
void kit_console_paging(bool on) {
  sysop_console().paging = on;
  if (sysop_console().client >= 0) console_paint();
}

void kit_console_ring() { console_send(FrameType::Screen, "\a"); }

// Takes the console out of the line's waits but leaves it attached, so kit_close_console can still
// send the last picture and the Bye.
void kit_console_exit_begins() {
  exiting_console = true;
  publish_wait_fd();
}

void kit_close_console(const std::string& why) {
  SysopConsole& c = sysop_console();
  exiting_console = true;
  if (c.client >= 0) {
    console_paint();
    console_detach(why.c_str());
  }
  close_node_endpoint(c.listener);
  if (c.epoll >= 0) close(c.epoll);
  // Set to -1 so that a second close, such as the one in kit_reset_console, does not close the
  // same number again.
  c.epoll = -1;
  publish_wait_fd();
}

void kit_reset_console() {
  // Closes with an empty reason, which still sends a Bye. The flag is lowered after the close,
  // which raises it, and the final publish hands the waits the fresh state's descriptor.
  kit_close_console("");
  sysop_console() = SysopConsole{};
  exiting_console = false;
  take_console_woke();
  publish_wait_fd();
}

void console_begin_action(ConsoleAction action) {
  SysopConsole& c = sysop_console();
  c.action = action;
  c.frozen_since_ms = kit_state().clock->now_ms();
}

// Shifts the minute tick by the span since the last call and counts now as the last key: with 5000
// frozen and 5200 now, the tick moves 200 ms later and the idle time starts over.
void console_freeze_time() {
  SysopConsole& c = sysop_console();
  KitState& kit = kit_state();
  const int64_t now = kit.clock->now_ms();
  kit.next_minute_ms += now - c.frozen_since_ms;
  kit.last_key_ms = now;
  c.frozen_since_ms = now;
}

// The last span, since the latest service pass, is added before the action is cleared.
void console_end_action() {
  console_freeze_time();
  sysop_console().action = ConsoleAction::None;
}

// Members are initialised before the body runs, so the colour and service flag are those from
// before the action. A before hook takes over the screen; without one it is saved and cleared
// here.
ConsoleActionScope::ConsoleActionScope(ConsoleAction action, DoorHook before, DoorHook after)
    : was_in_service_(kit_state().in_service),
      after_(after),
      colour_(kit_state().writer.attribute()),
      saved_{} {
  console_begin_action(action);
  kit_state().in_service = false;
  if (before) {
    before(kit_state().settings.hooks.context);
  } else {
    door_save_screen(saved_);
    door_clear_screen();
  }
}

// Pairs with the constructor: the after hook or the saved screen brings the picture back, then the
// colour is set last because either may have changed it.
void ConsoleActionScope::finish() {
  if (after_) {
    after_(kit_state().settings.hooks.context);
  } else {
    door_restore_screen(saved_);
  }
  kit_state().writer.set_attribute(colour_);
}

ConsoleActionScope::~ConsoleActionScope() {
  kit_state().in_service = was_in_service_;
  console_end_action();
}
