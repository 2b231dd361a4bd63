#include "doorkit/door/start/line_selection.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "doorkit/codecs/drop_file.h"
#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/input/door_input.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/lines/charset_probe.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/wrapping_line.h"
#include "shared/text_field.h"

namespace {

constexpr int LOCAL_MINUTES = 60;

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The character set the sysop or the local terminal settles, when one does.
bool charset_chosen(const KitState& kit, bool local, bool& utf8, CharsetSource& source) {
  switch (kit.platform.command_line.charset) {
    case Charset::Utf8:
      utf8 = true;
      source = CharsetSource::CommandLine;
      return true;
    case Charset::Cp437:
      utf8 = false;
      source = CharsetSource::CommandLine;
      return true;
    case Charset::Auto:
      break;
  }
  if (kit.config.utf8_given) {
    utf8 = kit.config.utf8;
    source = CharsetSource::Configuration;
    return true;
  }
  if (!local) return false;
  utf8 = locale_is_utf8();
  source = CharsetSource::Locale;
  return true;
}

CharsetSource source_of(ProbeVerdict verdict) {
  switch (verdict) {
    case ProbeVerdict::Utf8:
    case ProbeVerdict::CodePage:
      return CharsetSource::Answer;
    case ProbeVerdict::Unclear:
      return CharsetSource::UnclearAnswer;
    case ProbeVerdict::NoAnswer:
      break;
  }
  return CharsetSource::NoAnswer;
}

// Settles the caller's character set for the whole session and lays the
// UTF-8 translation over the line when it is needed. Only a line that
// reaches the caller's terminal directly may be asked (under a host that
// converts, the host's own setting rules), and only a terminal said to show
// ANSI: any other would print the question. A CP437 line that took the
// probe's suit for a control gets printable stand-ins (not under AVATAR,
// whose commands are C0 bytes); over UTF-8 the suits are their own code points.
std::unique_ptr<Connection> settle_charset(KitState& kit, std::unique_ptr<Connection> line,
                                           bool local, bool may_ask, uint32_t bps, bool avatar) {
  bool utf8 = false;
  bool stand_ins = false;
  CharsetSource source = CharsetSource::Default;
  if (!charset_chosen(kit, local, utf8, source) && may_ask) {
    CharsetAnswer answer = ask_terminal_charset(*line, *kit.clock, bps);
    utf8 = answer.verdict == ProbeVerdict::Utf8;
    source = source_of(answer.verdict);
    stand_ins = !utf8 && !avatar && answer.suits == SuitVerdict::Control;
    line = make_replay_line(std::move(line), std::move(answer.typed));
  }
  kit.info.utf8_enabled = utf8 ? 1 : 0;
  kit.info.charset_source = source;
  kit.info.glyph_stand_ins = stand_ins ? 1 : 0;
  if (utf8) return make_utf8_line(std::move(line));
  return stand_ins ? make_printable_line(std::move(line)) : std::move(line);
}

// The line that the platform hands over (tests): asked only when the
// platform says it is direct, and then wrapped without being taken over.
void attach_platform_line(KitState& kit, bool ansi, uint32_t bps, bool avatar) {
  if (!kit.platform.connection_is_direct) {
    kit.line = kit.platform.connection;
    return;
  }
  kit.owned_line = settle_charset(kit, std::make_unique<WrappingLine>(*kit.platform.connection),
                                  false, ansi, bps, avatar);
  kit.line = kit.owned_line.get();
}

bool local_mode_asked(const KitState& kit) {
  return kit.platform.command_line.local || kit.config.local_mode;
}

void fill_from_drop(SessionInfo& info, const DropInfo& drop, bool use_alias) {
  const char* name = use_alias && drop.alias[0] ? drop.alias : drop.real_name;
  if (!name[0]) name = drop.alias;
  copy_text_field(info.user_name, sizeof info.user_name, name);
  copy_text_field(info.real_name, sizeof info.real_name, drop.real_name);
  copy_text_field(info.alias, sizeof info.alias, drop.alias);
  // DOOR32.SYS names the BBS only on its line 4 (its name and version).
  const char* system_name = drop.system_name[0] ? drop.system_name : drop.bbs_id;
  copy_text_field(info.system_name, sizeof info.system_name, system_name);
  copy_text_field(info.sysop_name, sizeof info.sysop_name, drop.sysop_name);
  info.minutes_left = int16_t(drop.minutes_left >= 0 ? drop.minutes_left : LOCAL_MINUTES);
  info.ansi_enabled = drop.ansi || drop.avatar || drop.rip;
  info.avatar_enabled = drop.avatar;
  info.rip_enabled = drop.rip;
  info.connection_speed = drop.local ? 0 : drop.baud;
  info.security_level = drop.security_level;
  info.page_pausing = drop.page_pausing ? 1 : 0;
  info.local_mode = drop.local;
  if (drop.node > 0) info.node_number = uint16_t(drop.node);
}

void read_drop(KitState& kit, DropInfo& drop) {
  DropSearch search;
  search.explicit_path = kit.platform.command_line.drop_path;
  search.bbs_dir = kit.config.bbs_dir;
  search.work_dir = kit.platform.start_dir;
  search.node = kit.platform.command_line.node > 0
                    ? kit.platform.command_line.node
                    : (kit.info.node_number ? kit.info.node_number : 1);
  search.config = &kit.config;
  DropError error;
  if (!find_drop_file(search, drop, error)) {
    std::string detail = error.file;
    if (error.line > 0) detail += ", line " + std::to_string(error.line);
    if (!error.reason.empty()) detail += ": " + error.reason;
    kit_fatal("Unable to read door information (drop) file.", detail.c_str());
  }
}

std::unique_ptr<Connection> stdio_line(bool local) {
  return make_fd_line({.in_fd = STDIN_FILENO,
                       .out_fd = STDOUT_FILENO,
                       .inherited = true,
                       .make_raw = true,
                       .local = local});
}

std::unique_ptr<Connection> socket_line(int fd) {
  return make_fd_line({.in_fd = fd, .out_fd = fd, .inherited = true, .make_raw = false});
}

std::string serial_device(const KitState& kit, const DropInfo* drop) {
  if (kit.config.serial_device[0]) return kit.config.serial_device;
  int port = kit.config.serial_port;
  if (port == 0 && drop && drop->comm_type == DropCommType::Serial) port = drop->com_port;
  if (port <= 0) return {};
  return "/dev/ttyS" + std::to_string(port - 1);
}

bool same_open_file(int a, int b) {
  struct stat sa {
  }, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The line a drop-file caller is on. Descriptors on DOOR32.SYS line 2 count
// only when they really are sockets: -1, 0 and 1 mean standard input/output.
// caller_fd: the descriptor the caller's bytes go out on; -1 for a line the kit opened.
// direct: no host stands between the line and the caller's terminal.
std::unique_ptr<Connection> remote_line(KitState& kit, const DropInfo& drop, bool& telnet,
                                        int& caller_fd, bool& direct) {
  const CommandLine& cl = kit.platform.command_line;
  std::string error;
  telnet = cl.telnet || kit.config.telnet;
  caller_fd = -1;
  direct = true;
  if (!cl.connect.empty()) {
    auto line = connect_tcp_line(cl.connect, error);
    if (!line) kit_fatal("Unable to connect to the BBS.", (cl.connect + ": " + error).c_str());
    return line;
  }
  if (cl.socket_fd >= 0) {
    caller_fd = cl.socket_fd;
    return socket_line(cl.socket_fd);
  }
  if (!cl.stdio && drop.handle >= 3 && fd_is_socket(drop.handle)) {
    // WWIV hands over the caller's raw telnet socket.
    if (std::strncmp(drop.bbs_id, "WWIV", 4) == 0) telnet = true;
    caller_fd = drop.handle;
    return socket_line(drop.handle);
  }
  const std::string device = serial_device(kit, &drop);
  if (!device.empty()) {
    const unsigned long bps = kit.config.locked_bps ? kit.config.locked_bps : drop.baud;
    auto line = open_serial_line(device, bps, error);
    if (!line) kit_fatal("Unable to open the serial port.", (device + ": " + error).c_str());
    return line;
  }
  caller_fd = STDOUT_FILENO;
  direct = false;
  return stdio_line(false);
}

void ask_local_name(KitState& kit) {
  SessionInfo& info = kit.info;
  if (info.user_name[0]) return;
  char name[36] = {};
  char prompt[512];
  std::snprintf(prompt, sizeof prompt,
                "\r\n%s\r\n\r\nLocal logon. Your name: ", kit.settings.program_title);
  kit_print_markup(prompt);
  kit_input_line(name, 35);
  kit_print_markup("\r\n");
  kit_end_if_asked();
  if (!name[0])
    copy_text_field(name, sizeof name, kit.config.sysop_name[0] ? kit.config.sysop_name : "Sysop");
  copy_text_field(info.user_name, sizeof info.user_name, name);
  copy_text_field(info.real_name, sizeof info.real_name, name);
}

}  // namespace

void open_caller_line(KitState& kit) {
  const uint16_t node_so_far = kit.info.node_number;
  if (kit.platform.session) {
    kit.info = *kit.platform.session;
    if (kit.info.node_number == 0) kit.info.node_number = node_so_far;
    if (kit.platform.connection)
      attach_platform_line(kit, kit.info.ansi_enabled, kit.info.connection_speed,
                           kit.info.avatar_enabled);
    kit.decoder.set_line_rate(kit.info.connection_speed);
    return;
  }
  const bool local = local_mode_asked(kit);
  DropInfo drop{};
  if (!local) read_drop(kit, drop);
  if (kit.info.node_number == 0) kit.info.node_number = node_so_far;
  bool telnet = false;
  std::unique_ptr<Connection> line;
  if (kit.platform.connection) {
    attach_platform_line(kit, drop.ansi || drop.rip, drop.local ? 0 : drop.baud, drop.avatar);
  } else {
    int caller_fd = -1;
    bool direct = false;
    line = local ? stdio_line(true) : remote_line(kit, drop, telnet, caller_fd, direct);
    // Hosts that run a door on a pty give it the pty as standard error too:
    // what the kit writes there would land on the caller's screen.
    kit.console_is_caller = caller_fd >= 0 && same_open_file(STDERR_FILENO, caller_fd);
    if (kit.platform.command_line.no_telnet) telnet = false;
    // A door told the line is telnet owns the client from the start and
    // negotiates; WWIV hands over a client it has negotiated with already.
    const bool negotiate = kit.platform.command_line.telnet || kit.config.telnet;
    if (telnet && negotiate && !local)
      line = open_telnet_session(std::move(line), *kit.clock, drop.local ? 0 : drop.baud);
    else if (telnet)
      line = make_telnet_line(std::move(line));
    const bool may_ask = (direct || telnet) && (drop.ansi || drop.rip);
    line = settle_charset(kit, std::move(line), local, may_ask, drop.local ? 0 : drop.baud,
                          drop.avatar);
    kit.owned_line = std::move(line);
    kit.line = kit.owned_line.get();
  }
  if (local) {
    kit.info.local_mode = 1;
    kit.info.ansi_enabled = 1;
    kit.info.minutes_left = LOCAL_MINUTES;
    kit.info.page_pausing = 1;
    copy_text_field(kit.info.sysop_name, sizeof kit.info.sysop_name, kit.config.sysop_name);
    ask_local_name(kit);
  } else {
    fill_from_drop(kit.info, drop, kit.config.use_alias);
    if (kit.info.node_number == 0) kit.info.node_number = node_so_far;
  }
  kit.decoder.set_line_rate(kit.info.connection_speed);
  if (kit.platform.install_signal_handlers) install_door_signal_handlers();
}
