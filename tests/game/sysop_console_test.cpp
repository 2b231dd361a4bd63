// The sysop console against the real door: the door runs as a process with
// the caller on a socket pair, the console (morvante --sysop) on a pty of its
// own, as a sysop would start it from the door directory. What each side's
// terminal shows is read back through an independent terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/bbs_terminal.h"
#include "tests/support/door_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/unix_socket.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr int START_MS = 10000;
constexpr int CONSOLE_ROWS = 26;
constexpr char UP[] = "\x1b[A";
constexpr char ALT_C[] =
    "\x1b"
    "c";
constexpr char NEVER[] = "\x01-never-sent-\x01";
constexpr uint8_t USER_COLOUR = 0x0E;   // ChatUserColour yellow in the test configuration
constexpr uint8_t SYSOP_COLOUR = 0x0B;  // ChatSysopColour bright cyan

// An erased cell's bright and blink bits are unknown to libvterm; a blank
// shows its background only.
bool same_cell(const TerminalCell& a, const TerminalCell& b) {
  if (a.character != b.character) return false;
  uint8_t mask = a.erased || b.erased ? 0x77 : 0xFF;
  if (a.character == ' ') mask &= 0xF0;
  return (a.attribute & mask) == (b.attribute & mask);
}

// The first cell of rows 1-25 where the two screens differ, or "" when none.
std::string first_difference(const BbsTerminal& a, const BbsTerminal& b) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (!same_cell(a.cell(r, c), b.cell(r, c))) {
        return "row " + std::to_string(r) + " column " + std::to_string(c) + ":\n  " +
               a.row_text(r) + "\n  " + b.row_text(r);
      }
    }
  }
  return "";
}

// Where text starts on the screen's row, 0 when not there.
int column_of(const BbsTerminal& term, int row, const std::string& text) {
  const size_t at = term.row_text(row).find(text);
  return at == std::string::npos ? 0 : int(at) + 1;
}

void copy_screens(const ScratchDir& dir) {
  for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
  }
}

struct PipedConsole {
  int exit_code;
  std::string output;
};

// morvante --sysop 2 run in dir with its keys from a pipe (as a script
// would), as user uid when uid is not -1; its output and exit code.
PipedConsole run_piped_console(const std::string& dir, const std::string& keys, int uid,
                               const std::string& binary = program) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {-1, "no pipe"};
  const pid_t pid = fork();
  if (pid < 0) return {-1, "no fork"};
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[1]);
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (uid != -1 && (setgid(gid_t(uid)) != 0 || setuid(uid_t(uid)) != 0)) _exit(126);
    execl(binary.c_str(), binary.c_str(), "--sysop", "2", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  const ssize_t written = write(in[1], keys.data(), keys.size());
  (void)written;  // a console that ended early took what it wanted
  close(in[1]);
  PipedConsole result{-1, ""};
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

class SysopConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_screens(dir_);
    std::string config =
        "SystemName Console Test BBS\r\nInactivityTimeout 120\r\n"
        "ChatUserColour yellow bright\r\nChatSysopColour bright cyan\r\n"
        "PageDuration 3\r\nDoorDir " +
        dir_.path() + "\r\n";
    for (const char* day :
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
      config += std::string(day) + "PagingHours 00:00 23:59\r\n";
    dir_.write("MORVANTE.CFG", config);
    dir_.write("door32.sys",
               "2\r\n5\r\n38400\r\nConsole Test BBS\r\n7\r\nWatched Caller\r\nWatched\r\n"
               "50\r\n45\r\n1\r\n2\r\n");
  }

  void start_door() { start_door(door_); }
  void start_door(DoorProcess& door) {
    ASSERT_TRUE(door.start_with_socket(program, {"-d", dir_.file("door32.sys")}, dir_.path(), 5));
    ASSERT_TRUE(door.wait_for("Press any key", START_MS)) << door.seen();
    door.send(" ");
    ASSERT_TRUE(door.wait_for("Main Menu", 5000)) << door.seen();
    settle(door);
  }

  void attach() { attach(console_); }
  void attach(DoorProcess& console) {
    ASSERT_TRUE(fs::exists(socket_path()));
    ASSERT_TRUE(
        console.start_on_pty(program, {"--sysop", "2", "--utf8"}, dir_.path(), CONSOLE_ROWS));
    ASSERT_TRUE(console.wait_for("Node 2", 5000)) << console.seen();
    settle(console);
  }

  // Reads what is still coming until the side has been quiet for a while.
  static void settle(DoorProcess& side, int ms = 400) { side.wait_for(NEVER, ms); }

  // Reads both sides until ok() holds, or ms pass.
  template <class Check>
  bool until(Check ok, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (ok()) return true;
      settle(door_, 50);
      settle(console_, 50);
    }
    return ok();
  }

  std::string console_row(int row) const {
    BbsTerminal sysop(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
    console_screen(sysop);
    return sysop.row_text(row);
  }

  // Waits for text that comes after the first from bytes the side has shown.
  static bool wait_after(DoorProcess& side, const std::string& text, size_t from, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (side.seen().find(text, from) != std::string::npos) return true;
      side.wait_for(NEVER, 100);
    }
    return side.seen().find(text, from) != std::string::npos;
  }

  // The caller's and the console's rows 1-25 compared once both sides have
  // settled; the game's timer may tick between the two reads, so a
  // difference is looked at again a few times before it counts.
  std::string screens_differ() {
    std::string difference;
    for (int attempt = 0; attempt < 5; ++attempt) {
      settle(door_, 150);
      settle(console_, 150);
      BbsTerminal caller, sysop(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
      caller_screen(caller);
      console_screen(sysop);
      difference = first_difference(caller, sysop);
      if (difference.empty()) break;
    }
    return difference;
  }

  void caller_screen(BbsTerminal& term) const { term.feed(door_.seen()); }
  static void console_screen_of(const DoorProcess& console, BbsTerminal& term) {
    term.feed(console.seen());
  }
  void console_screen(BbsTerminal& term) const { term.feed(console_.seen()); }
  std::string socket_path() const { return dir_.file("MORVANTE.2.SOCK"); }

  ScratchDir dir_{"morvante-console"};
  DoorProcess door_;
  DoorProcess console_;
};

TEST_F(SysopConsole, AttachShowsTheCallersScreenCellForCellWithTheStatusBelow) {
  start_door();
  struct stat info {};
  ASSERT_EQ(lstat(socket_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  attach();
  EXPECT_EQ(screens_differ(), "");
  const std::string status = console_row(26);
  EXPECT_NE(status.find("Watched Caller"), std::string::npos) << status;
  EXPECT_NE(status.find("Node 2"), std::string::npos) << status;
  EXPECT_NE(status.find("Time 45"), std::string::npos) << status;
  EXPECT_NE(status.find("38400 bps"), std::string::npos) << status;

  // F10 hides the status line, F1 brings it back; the caller's screen never changes.
  const size_t caller_bytes = door_.seen().size();
  console_.send("\x1b[21~");
  EXPECT_TRUE(until([&] { return console_row(26) == std::string(80, ' '); })) << console_row(26);
  console_.send("\x1bOP");
  EXPECT_TRUE(until([&] { return console_row(26).find("Watched Caller") != std::string::npos; }));
  // F2 shows the game's help line for the status line.
  console_.send("\x1bOQ");
  EXPECT_TRUE(until([&] {
    return console_row(26).find("+/- Minutes, [F1] Status ON") != std::string::npos;
  })) << console_row(26);
  // F2 again: the kit's keys, the last of them still on the row.
  console_.send("\x1bOQ");
  EXPECT_TRUE(until([&] { return console_row(26).find("Alt-X Leave") != std::string::npos; }))
      << console_row(26);
  EXPECT_NE(console_row(26).find(" Alt-C Chat"), std::string::npos) << console_row(26);
  settle(door_);
  EXPECT_EQ(door_.seen().size(), caller_bytes);

  // The console follows what the caller sees next.
  door_.send("A");
  ASSERT_TRUE(door_.wait_for("Enter Card Number", 5000));
  EXPECT_EQ(screens_differ(), "");
  door_.send("Q");
  settle(door_);
}

// Once attached the console follows change by change: the play screen's
// timer ticking costs it a few bytes a second, as it costs the caller, not
// a row or a screen.
TEST_F(SysopConsole, AfterAttachATimerTickCostsTheConsoleAFewBytes) {
  start_door();
  attach();
  door_.send("A");
  ASSERT_TRUE(door_.wait_for("Enter Card Number", 5000)) << door_.seen();
  ASSERT_EQ(screens_differ(), "");
  const size_t caller_from = door_.seen().size();
  const size_t console_from = console_.seen().size();
  // The timer shows whole seconds: in these 2.8 s it ticks two to four times
  // (a tick just before may reach the console late). A repainted row would
  // be some 280 bytes a tick; one digit is a move, a colour and the digit.
  settle(door_, 2500);
  settle(console_, 300);
  const size_t caller_bytes = door_.seen().size() - caller_from;
  const size_t console_bytes = console_.seen().size() - console_from;
  EXPECT_GT(caller_bytes, 0u);
  EXPECT_GT(console_bytes, 0u);
  EXPECT_LE(console_bytes, 4 * 40u) << "caller " << caller_bytes;
  EXPECT_EQ(screens_differ(), "");
  door_.send("Q");
  settle(door_);
}

TEST_F(SysopConsole, TheSysopsOtherKeysAreTheCallersInputButTheThreeRegisteredDoNothing) {
  start_door();
  attach();
  const size_t caller_bytes = door_.seen().size();
  // Home, PgDn and F5 would reach the menu as 0 "G" (goodbye), 0 "Q" (quit)
  // and 0 "?" were the game not to register them.
  console_.send("\x1b[H");
  console_.send("\x1b[6~");
  console_.send("\x1b[15~");
  settle(door_, 800);
  EXPECT_EQ(door_.seen().size(), caller_bytes);
  // Alt-N marks the status line and tells the caller nothing.
  console_.send("\x1bn");
  EXPECT_TRUE(until([&] { return console_row(26).find("Sysop Next") != std::string::npos; }))
      << console_row(26);
  EXPECT_EQ(door_.seen().size(), caller_bytes);
  // A letter typed at the console is the caller's key.
  console_.send("a");
  EXPECT_TRUE(wait_after(door_, "Enter Card Number", caller_bytes, 5000)) << door_.seen();
}

TEST_F(SysopConsole, TimeAddedAtTheConsoleShowsOnTheCallersPrompt) {
  start_door();
  attach();
  console_.send(std::string(UP) + UP + UP);
  EXPECT_TRUE(until([&] { return console_row(26).find("Time 48") != std::string::npos; }))
      << console_row(26);
  console_.send("\x1b[B");
  EXPECT_TRUE(until([&] { return console_row(26).find("Time 47") != std::string::npos; }))
      << console_row(26);
  door_.send("A");
  EXPECT_TRUE(door_.wait_for("(47 minutes left)", 5000)) << door_.seen();
}

TEST_F(SysopConsole, ChatBothWaysInEachSidesColourThenTheScreenComesBack) {
  start_door();
  attach();
  BbsTerminal before;
  caller_screen(before);
  console_.send(ALT_C);
  ASSERT_TRUE(door_.wait_for("Chat mode", 5000)) << door_.seen();
  const size_t chat = door_.seen().find("Chat mode");
  // Each side's text is waited for before the other types, so the order holds.
  door_.send("QX");
  ASSERT_TRUE(wait_after(door_, "QX", chat, 5000));
  console_.send("ZJ");
  ASSERT_TRUE(wait_after(door_, "ZJ", chat, 5000));
  int row = 0;
  {
    BbsTerminal typed;
    caller_screen(typed);
    for (int r = 1; r <= 25 && row == 0; ++r)
      if (column_of(typed, r, "QXZJ")) row = r;
  }
  ASSERT_NE(row, 0) << door_.seen();
  door_.send("\r");
  ASSERT_TRUE(until([&] {
    BbsTerminal moved;
    caller_screen(moved);
    return moved.cursor().row == row + 1 && moved.cursor().column == 1;
  }));
  console_.send("KW");
  ASSERT_TRUE(wait_after(door_, "KW", chat, 5000));

  EXPECT_EQ(screens_differ(), "");
  BbsTerminal caller;
  caller_screen(caller);
  const int at = column_of(caller, row, "QXZJ");
  EXPECT_EQ(caller.cell(row, at).attribute, USER_COLOUR | 0x08);
  EXPECT_EQ(caller.cell(row, at + 1).attribute, USER_COLOUR | 0x08);
  EXPECT_EQ(caller.cell(row, at + 2).attribute, SYSOP_COLOUR);
  EXPECT_EQ(caller.cell(row, at + 3).attribute, SYSOP_COLOUR);
  EXPECT_EQ(column_of(caller, row + 1, "KW"), 1);
  EXPECT_EQ(caller.cell(row + 1, 1).attribute, SYSOP_COLOUR);

  // Backspace on either side takes back the last character typed.
  door_.send("\b");
  EXPECT_TRUE(until([&] {
    BbsTerminal erased;
    caller_screen(erased);
    return erased.row_text(row + 1).substr(0, 3) == "K  ";
  }));

  // Word wrap at the right margin: the word that reaches it goes down whole.
  size_t from = door_.seen().size();
  door_.send("\r" + std::string(74, 'a') + " ");
  ASSERT_TRUE(wait_after(door_, std::string(74, 'a') + " ", from, 5000));
  from = door_.seen().size();
  console_.send("abcdefgh");
  ASSERT_TRUE(wait_after(door_, "efgh", from, 5000));
  BbsTerminal wrapped;
  caller_screen(wrapped);
  EXPECT_EQ(wrapped.row_text(row + 2), std::string(74, 'a') + std::string(6, ' '));
  EXPECT_EQ(wrapped.row_text(row + 3).substr(0, 9), "abcdefgh ");
  EXPECT_EQ(wrapped.cell(row + 3, 1).attribute, SYSOP_COLOUR);

  console_.send("\x1b");  // ESC alone ends the chat
  EXPECT_TRUE(until([&] {
    BbsTerminal after;
    caller_screen(after);
    return first_difference(before, after).empty();
  }));
  BbsTerminal after;
  caller_screen(after);
  EXPECT_EQ(first_difference(before, after), "");
  EXPECT_EQ(after.cursor().row, before.cursor().row);
  EXPECT_EQ(after.cursor().column, before.cursor().column);
  // The menu goes on where it stood.
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
}

TEST_F(SysopConsole, APageLeftUnansweredIsLoggedAndOneAnsweredIsNot) {
  start_door();
  attach();
  door_.send("P");
  ASSERT_TRUE(door_.wait_for("reason for paging", 5000)) << door_.seen();
  door_.send("first reason\r");
  ASSERT_TRUE(door_.wait_for("did not answer", 8000)) << door_.seen();
  const size_t after_first = door_.seen().find("did not answer");
  ASSERT_TRUE(wait_after(door_, "Enter your choice", after_first, 5000));
  settle(door_);

  door_.send("P");
  ASSERT_TRUE(wait_after(door_, "reason for paging", after_first, 5000));
  door_.send("second reason\r");
  // The console shows the page with its reason, and rings.
  const size_t paged = console_.seen().size();
  ASSERT_TRUE(until([&] {
    return console_row(26).find("PAGING [Enter]: second reason") != std::string::npos;
  })) << console_row(26);
  EXPECT_TRUE(wait_after(console_, "\a", paged, 3000));
  console_.send("\r");
  ASSERT_TRUE(door_.wait_for("Chat mode", 5000)) << door_.seen();
  const size_t chat = door_.seen().find("Chat mode");
  // Answered: the status line no longer calls for the sysop.
  EXPECT_TRUE(until([&] { return console_row(26).find("PAGING") == std::string::npos; }))
      << console_row(26);
  console_.send("\x1b");
  ASSERT_TRUE(wait_after(door_, "Enter your choice", chat, 8000)) << door_.seen();
  settle(door_);
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);

  const std::string log = dir_.read("DOOR.LOG");
  const size_t first = log.find("SysOp Page Unanswered.");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("***** Start of Reason for Page *****.\n"), std::string::npos);
  EXPECT_NE(log.find("first reason.\n"), std::string::npos);
  EXPECT_NE(log.find("****** End of Reason for Page ******.\n"), std::string::npos);
  EXPECT_EQ(log.find("SysOp Page Unanswered", first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("second reason"), std::string::npos) << log;
}

TEST_F(SysopConsole, TheSysopsExitsEndTheDoorWithTheirErrorlevels) {
  struct Case {
    const char* name;
    const char* key;
    int errorlevel;
    const char* logged;  // why the visit ended, in DOOR.LOG
  } cases[] = {
      {"hang up", "\x1bh", 2, "User was hung up on by the SysOp."},
      {"lock out", "\x1bl", 2, "User was locked out by the SysOp."},
      {"back to the BBS",
       "\x1b"
       "b",
       5, "User was sent back to the BBS by the SysOp."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.file("DOOR.LOG"));
    fs::remove(dir_.file("MORVANTE.DAT"));
    DoorProcess door, console;
    start_door(door);
    attach(console);
    console.send(c.key);
    EXPECT_EQ(door.wait_exit(8000), c.errorlevel);
    EXPECT_TRUE(console.wait_for("errorlevel " + std::to_string(c.errorlevel), 3000))
        << console.seen();
    EXPECT_EQ(console.wait_exit(3000), 0);
    // The message stands on a row of its own below the picture, the status
    // line is gone and the cursor waits on a fresh row for the shell.
    {
      BbsTerminal sysop(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
      console_screen_of(console, sysop);
      const std::string said =
          "The door has ended with errorlevel " + std::to_string(c.errorlevel) + ".";
      int row = 0;
      for (int r = 1; r <= CONSOLE_ROWS; ++r) {
        EXPECT_EQ(sysop.row_text(r).find("Watched Caller  Node 2  Time"), std::string::npos)
            << r << ": " << sysop.row_text(r);
        if (sysop.row_text(r).rfind(said, 0) == 0) row = r;
      }
      ASSERT_NE(row, 0) << console.seen();
      EXPECT_EQ(sysop.row_text(row), said + std::string(80 - said.size(), ' '));
      EXPECT_EQ(sysop.cursor().row, row + 1);
      EXPECT_EQ(sysop.cursor().column, 1);
    }
    // The record was saved and the session log appended, as on every exit.
    EXPECT_NE(dir_.read("MORVANTE.DAT").find("Watched Caller"), std::string::npos);
    const std::string log = dir_.read("DOOR.LOG");
    EXPECT_NE(log.find("Watched Caller  Exited At"), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(socket_path()));
  }
}

TEST_F(SysopConsole, TheEndpointGoesWithTheDoorOnSignalsToo) {
  const struct {
    const char* name;
    int signal;
    int exit_code;  // -1: any (a sanitizer build reports a crash its own way)
    const char* console_says;
    const char* logged;  // why the visit ended; nullptr: a crash writes no log
  } cases[] = {
      {"SIGTERM", SIGTERM, 1, "errorlevel 1", "The BBS ended the door (SIGTERM)."},
      {"SIGHUP", SIGHUP, 1, "errorlevel 1", "User lost carrier."},
      {"a crash", SIGSEGV, -1, "The door has gone", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.file("DOOR.LOG"));
    DoorProcess door, console;
    start_door(door);
    attach(console);
    door.signal(c.signal);
    const int code = door.wait_exit(8000);
    EXPECT_NE(code, -1);
    if (c.exit_code != -1) {
      EXPECT_EQ(code, c.exit_code);
    }
    EXPECT_TRUE(console.wait_for(c.console_says, 3000)) << console.seen();
    EXPECT_EQ(console.wait_exit(3000), 0);
    EXPECT_FALSE(fs::exists(socket_path()));
    if (c.logged) {
      const std::string log = dir_.read("DOOR.LOG");
      const size_t at = log.find(c.logged);
      EXPECT_NE(at, std::string::npos) << log;
      EXPECT_NE(log.find("Watched Caller  Exited At", at), std::string::npos) << log;
    }
  }
}

TEST_F(SysopConsole, OnA25RowTerminalTheStatusLineLiesOverRow25) {
  start_door();
  DoorProcess console;
  ASSERT_TRUE(console.start_on_pty(program, {"--sysop", "2", "--utf8"}, dir_.path()));
  ASSERT_TRUE(console.wait_for("Node 2", 5000)) << console.seen();
  settle(console);
  BbsTerminal with_status(BbsTerminal::Mode::Utf8Vt, 25);
  with_status.feed(console.seen());
  EXPECT_NE(with_status.row_text(25).find("Watched Caller  Node 2"), std::string::npos);
  console.send("\x1b[21~");  // F10 gives row 25 back to the caller's screen
  settle(console);
  BbsTerminal caller, without(BbsTerminal::Mode::Utf8Vt, 25);
  caller_screen(caller);
  without.feed(console.seen());
  EXPECT_EQ(first_difference(caller, without), "");

  // The sysop's window grows a row: F1's status line goes below the 25.
  console.send("\x1bOP");
  winsize taller{uint16_t(CONSOLE_ROWS), 80, 0, 0};
  ASSERT_EQ(ioctl(console.line_fd(), TIOCSWINSZ, &taller), 0);
  const size_t before_resize = console.seen().size();
  ASSERT_TRUE(wait_after(console, "\x1b[26;1H", before_resize, 5000));
  settle(console);
  BbsTerminal grown(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
  grown.feed(console.seen());
  EXPECT_NE(grown.row_text(26).find("Watched Caller  Node 2"), std::string::npos)
      << grown.row_text(26);
  EXPECT_EQ(first_difference(caller, grown), "");
}

TEST_F(SysopConsole, AScriptCanSendTheSysopsKeysThroughAPipe) {
  start_door();
  // Keys that run out leave the console watching until the door ends.
  const PipedConsole script = run_piped_console(dir_.path(),
                                                "\x1b"
                                                "b",
                                                -1);
  EXPECT_EQ(door_.wait_exit(8000), 5);
  EXPECT_EQ(script.exit_code, 0) << script.output;
  EXPECT_NE(script.output.find("errorlevel 5"), std::string::npos) << script.output;
}

TEST_F(SysopConsole, ASecondConsoleIsRefusedAndTheFirstWatchesOn) {
  start_door();
  attach();
  DoorProcess second;
  ASSERT_TRUE(second.start_on_pty(program, {"--sysop", "2"}, dir_.path()));
  EXPECT_TRUE(second.wait_for("another sysop console is already attached to node 2", 5000))
      << second.seen();
  EXPECT_EQ(second.wait_exit(3000), 1);
  door_.send("A");
  // The caller reads on: the game goes on only once the play screen has reached them.
  EXPECT_TRUE(
      until([&] { return console_.seen().find("Enter Card Number") != std::string::npos; }));
}

TEST_F(SysopConsole, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  start_door();
  attach();
  console_.send("\x1bx");  // Alt-X: this console leaves, the door goes on
  EXPECT_EQ(console_.wait_exit(3000), 0);
  // Loosen what the door made so another user can reach the socket at all:
  // the door must still refuse by the peer's credentials.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(socket_path().c_str(), 0666), 0);
  // The console itself, run as nobody from the door directory: a copy of the
  // program there, since nobody may not reach the build's (under /root, say).
  const std::string copy = dir_.file("morvante-console");
  fs::copy_file(program, copy);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const PipedConsole refused = run_piped_console(dir_.path(), "", 65534, copy);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_NE(refused.output.find("Refused: user id 65534 may not watch node 2"), std::string::npos)
      << refused.output;
  // The door's own user still may.
  DoorProcess console;
  attach(console);
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
}

TEST_F(SysopConsole, AStaleSocketIsReplacedAndALiveOneLeftAlone) {
  // A killed door's socket: the file is there, nobody listens.
  ASSERT_EQ(bound_unix_socket(socket_path(), false), 0);
  start_door();
  attach();
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
  EXPECT_FALSE(fs::exists(socket_path()));

  // Another door of this node still answers on it: this one runs without.
  const int other = bound_unix_socket(socket_path(), true);
  ASSERT_GE(other, 0);
  DoorProcess second;
  ASSERT_TRUE(second.start_with_socket(program, {"-d", dir_.file("door32.sys")}, dir_.path(), 5));
  ASSERT_TRUE(second.wait_for("Press any key", START_MS));
  second.send(" ");
  ASSERT_TRUE(second.wait_for("Main Menu", 5000));
  settle(second);
  second.send("Q");
  EXPECT_EQ(second.wait_exit(8000), 10);
  EXPECT_TRUE(fs::exists(socket_path()));
  close(other);
  const std::string log = dir_.read("DOOR.LOG");
  EXPECT_NE(log.find("belongs to another running door of this node"), std::string::npos) << log;
}

// A program that listens on the node's socket path and takes no one (a
// frozen door) until its queue is full: a door starting must not wait on it,
// nor a console.
TEST_F(SysopConsole, AFullQueueOnTheSocketPathHoldsUpNeitherDoorNorConsole) {
  const int frozen = bound_unix_socket(socket_path(), true);
  ASSERT_GE(frozen, 0);
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_un address = unix_address(socket_path());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      EXPECT_EQ(errno, EAGAIN);
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_LT(queued.size(), 64u);
  start_door();
  DoorProcess console;
  ASSERT_TRUE(console.start_on_pty(program, {"--sysop", "2"}, dir_.path()));
  EXPECT_TRUE(console.wait_for("does not answer", 5000)) << console.seen();
  EXPECT_EQ(console.wait_exit(3000), 1);
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
  for (const int fd : queued) close(fd);
  close(frozen);
  const std::string log = dir_.read("DOOR.LOG");
  EXPECT_NE(log.find("belongs to another running door of this node"), std::string::npos) << log;
}

TEST_F(SysopConsole, FromAnotherDirectoryTheConfigurationsDoorDirLeadsToTheDoor) {
  start_door();
  const std::string elsewhere = dir_.write("elsewhere/.keep", "");
  DoorProcess console;
  ASSERT_TRUE(console.start_on_pty(program, {"--sysop", "--utf8", dir_.file("MORVANTE.CFG")},
                                   fs::path(elsewhere).parent_path().string(), CONSOLE_ROWS));
  EXPECT_TRUE(console.wait_for("Node 2", 5000)) << console.seen();
  DoorProcess lost;
  ASSERT_TRUE(lost.start_on_pty(program, {"--sysop"}, fs::path(elsewhere).parent_path().string()));
  EXPECT_TRUE(lost.wait_for("No door is running in .", 5000)) << lost.seen();
  EXPECT_EQ(lost.wait_exit(3000), 1);
}

// Without DoorDir the door works where its configuration file lies, and
// the console looks there too.
TEST_F(SysopConsole, FromAnotherDirectoryTheConfigurationFilesFolderLeadsToTheDoor) {
  std::string config = dir_.read("MORVANTE.CFG");
  config.erase(config.find("DoorDir"));
  dir_.write("MORVANTE.CFG", config);
  const std::string elsewhere = dir_.write("elsewhere/.keep", "");
  const std::string from = fs::path(elsewhere).parent_path().string();
  ASSERT_TRUE(door_.start_with_socket(
      program, {"-d", dir_.file("door32.sys"), dir_.file("MORVANTE.CFG")}, from, 5));
  ASSERT_TRUE(door_.wait_for("Press any key", START_MS)) << door_.seen();
  ASSERT_TRUE(fs::exists(socket_path()));
  ASSERT_TRUE(console_.start_on_pty(program, {"--sysop", "2", "--utf8", dir_.file("MORVANTE.CFG")},
                                    from, CONSOLE_ROWS));
  EXPECT_TRUE(console_.wait_for("Watched Caller  Node 2", 5000)) << console_.seen();
  door_.send(" ");
  ASSERT_TRUE(door_.wait_for("Main Menu", 5000)) << door_.seen();
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
  EXPECT_EQ(console_.wait_exit(3000), 0);
}

// A second door on the node a caller plays on: a BBS caller there is sent
// back with errorlevel 10 and one line for the sysop, and nothing of the
// folder changes; the sysop's local door without -n plays on a free node.
TEST_F(SysopConsole, ASecondDoorOnATakenNodeIsRefusedOrMoved) {
  dir_.write("MORVANTE.CFG", dir_.read("MORVANTE.CFG") + "Node 2\r\n");
  start_door();
  auto folder = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = dir_.read(e.path().filename());
    return files;
  };
  const auto before = folder();
  ASSERT_EQ(before.count("MORVANTE.2"), 1u);

  int caller[2], console[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, caller), 0);
  ASSERT_EQ(pipe(console), 0);
  DoorProcess second;
  ASSERT_TRUE(second.start_with(program, {"-d", dir_.file("door32.sys")}, dir_.path(), console[1],
                                caller[1], 5));
  close(caller[1]);
  close(console[1]);
  second.adopt_line(caller[0]);
  EXPECT_TRUE(second.wait_for("This node is in use by another door", 5000)) << second.seen();
  EXPECT_EQ(second.wait_exit(8000), 10);
  std::string said;
  char buffer[512];
  ssize_t n;
  while ((n = read(console[0], buffer, sizeof buffer)) > 0) said.append(buffer, size_t(n));
  close(console[0]);
  EXPECT_NE(said.find("node 2 is in use by another door"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(folder(), before);

  // The sysop who names the node gets that node or none.
  DoorProcess named;
  ASSERT_TRUE(named.start_on_pty(program, {"--local", "-n", "2"}, dir_.path()));
  ASSERT_TRUE(named.wait_for("Your name", START_MS)) << named.seen();
  named.send("Local Sysop\r");
  EXPECT_TRUE(named.wait_for("node 2 is in use by another door", 5000)) << named.seen();
  EXPECT_EQ(named.wait_exit(8000), 10);
  EXPECT_EQ(folder(), before);

  DoorProcess local;
  ASSERT_TRUE(local.start_on_pty(program, {"--local", "--utf8"}, dir_.path()));
  ASSERT_TRUE(local.wait_for("Your name", START_MS)) << local.seen();
  local.send("Local Sysop\r");
  EXPECT_TRUE(local.wait_for("Node 2 is in use by another door: playing on node 1.", 5000))
      << local.seen();
  ASSERT_TRUE(local.wait_for("Press any key", START_MS)) << local.seen();
  local.send(" ");
  ASSERT_TRUE(local.wait_for("Main Menu", 5000)) << local.seen();
  local.send("Q");
  EXPECT_EQ(local.wait_exit(8000), 10);

  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
  // Each visit is one whole block of DOOR.LOG, from its Entered to its Exited line.
  const std::string log = dir_.read("DOOR.LOG");
  for (const char* name : {"Local Sysop", "Watched Caller"}) {
    const size_t entered = log.find(std::string("MORVANTE - ") + name + " Entered At");
    const size_t exited = log.find(std::string("MORVANTE - ") + name + "  Exited At");
    ASSERT_NE(entered, std::string::npos) << log;
    ASSERT_NE(exited, std::string::npos) << log;
    ASSERT_LT(entered, exited) << log;
    const std::string block = log.substr(entered, exited - entered);
    EXPECT_EQ(block.find("Entered At", block.find('\n')), std::string::npos) << log;
    EXPECT_NE(block.find("\nUser is Returning to the BBS.\n"), std::string::npos) << log;
  }
  EXPECT_FALSE(fs::exists(dir_.file("MORVANTE.1")));
  EXPECT_FALSE(fs::exists(dir_.file("MORVANTE.2")));
}

TEST_F(SysopConsole, WithSeveralNodesPlayingTheConsoleAsksWhichToWatch) {
  start_door();
  dir_.write("node3/door32.sys",
             "2\r\n5\r\n19200\r\nConsole Test BBS\r\n8\r\nOther Caller\r\nOther\r\n"
             "50\r\n30\r\n1\r\n10\r\n");
  DoorProcess third;
  ASSERT_TRUE(
      third.start_with_socket(program, {"-d", dir_.file("node3/door32.sys")}, dir_.path(), 5));
  ASSERT_TRUE(third.wait_for("Press any key", START_MS)) << third.seen();
  third.send(" ");
  ASSERT_TRUE(third.wait_for("Main Menu", 5000));
  DoorProcess console;
  ASSERT_TRUE(console.start_on_pty(program, {"--sysop", "--utf8"}, dir_.path(), CONSOLE_ROWS));
  ASSERT_TRUE(console.wait_for("Node to watch", 5000)) << console.seen();
  // Listed by node number, not by name or the directory's order.
  const size_t two = console.seen().find("MORVANTE.2.SOCK");
  const size_t ten = console.seen().find("MORVANTE.10.SOCK");
  EXPECT_NE(two, std::string::npos);
  EXPECT_NE(ten, std::string::npos);
  EXPECT_LT(two, ten) << console.seen();
  console.send("10\r");
  EXPECT_TRUE(console.wait_for("Other Caller  Node 10  Time 30  19200 bps", 5000))
      << console.seen();
  third.send("Q");
  EXPECT_EQ(third.wait_exit(8000), 10);
  EXPECT_EQ(console.wait_exit(3000), 0);
}

TEST_F(SysopConsole, SysopConsoleNoLeavesNoEndpoint) {
  dir_.write("MORVANTE.CFG", "SysopConsole No\r\n");
  start_door();
  EXPECT_FALSE(fs::exists(socket_path()));
  DoorProcess console;
  ASSERT_TRUE(console.start_on_pty(program, {"--sysop", "2"}, dir_.path()));
  EXPECT_TRUE(console.wait_for("no door is running with MORVANTE.2.SOCK", 5000)) << console.seen();
  EXPECT_EQ(console.wait_exit(3000), 1);
}

TEST_F(SysopConsole, TheShellRunsOnTheConsolesTerminalWhileTheCallerWaits) {
  const std::string marker = dir_.file("shell-ran");
  const std::string shell =
      dir_.write("fake-shell", "#!/bin/sh\necho \"$PWD\" > " + marker + "\nsleep 1\n");
  fs::permissions(shell, fs::perms::owner_all);
  setenv("SHELL", shell.c_str(), 1);
  start_door();
  attach();
  BbsTerminal before;
  caller_screen(before);
  const size_t start = door_.seen().size();
  console_.send("\x1bs");
  EXPECT_TRUE(wait_after(door_, "please wait", start, 5000)) << door_.seen();
  EXPECT_TRUE(wait_after(console_, "leave the shell", 0, 5000)) << console_.seen();
  for (int i = 0; i < 50 && !fs::exists(marker); ++i) settle(console_, 100);
  EXPECT_TRUE(fs::exists(marker));
  settle(console_, 1500);
  settle(door_);
  BbsTerminal after;
  caller_screen(after);
  EXPECT_EQ(first_difference(before, after), "");
  // The console paints the caller's screen again, and the door goes on.
  EXPECT_EQ(screens_differ(), "");
  door_.send("Q");
  EXPECT_EQ(door_.wait_exit(8000), 10);
}

}  // namespace

namespace {

// The sysop plays locally (--local) on the door's own terminal.
class SysopConsoleLocal : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_screens(dir_);
    dir_.write("MORVANTE.CFG", "Node 3\r\n");
  }
  // Logs on as Local Sysop and waits in the main menu.
  void start_local(int rows) {
    ASSERT_TRUE(door_.start_on_pty(program, {"--local", "--utf8"}, dir_.path(), rows));
    ASSERT_TRUE(door_.wait_for("Your name", START_MS)) << door_.seen();
    door_.send("Local Sysop\r");
    ASSERT_TRUE(door_.wait_for("Press any key", START_MS)) << door_.seen();
    door_.send(" ");
    ASSERT_TRUE(door_.wait_for("Main Menu", 5000)) << door_.seen();
    door_.wait_for(NEVER, 600);
  }
  ScratchDir dir_{"morvante-console-local"};
  DoorProcess door_;
};

TEST_F(SysopConsoleLocal, TheSysopsKeysAndTheStatusLineBelowThe25) {
  start_local(CONSOLE_ROWS);
  DoorProcess& door = door_;
  BbsTerminal first(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
  first.feed(door.seen());
  const std::string before = first.row_text(26);
  ASSERT_NE(before.find("Time "), std::string::npos) << before;
  const int minutes = std::atoi(before.c_str() + before.find("Time ") + 5);
  door.send("\x1b[A");
  door.wait_for(NEVER, 600);
  BbsTerminal term(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
  term.feed(door.seen());
  const std::string status = term.row_text(26);
  EXPECT_NE(status.find("Local Sysop  Node 3  Time " + std::to_string(minutes + 1)),
            std::string::npos)
      << status;
  EXPECT_NE(status.find("Local"), std::string::npos);
  // The door's own 25 rows are untouched by it.
  EXPECT_NE(term.row_text(24).find("Copyright"), std::string::npos) << term.row_text(24);
  // F2 twice: the kit's keys, without the console's own Alt-X.
  door.send("\x1bOQ\x1bOQ");
  door.wait_for(NEVER, 600);
  BbsTerminal keys(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
  keys.feed(door.seen());
  EXPECT_NE(keys.row_text(26).find("Alt-S Shell"), std::string::npos) << keys.row_text(26);
  EXPECT_EQ(keys.row_text(26).find("Alt-X"), std::string::npos) << keys.row_text(26);
  door.send("\x1b[21~");  // F10
  door.wait_for(NEVER, 400);
  BbsTerminal hidden(BbsTerminal::Mode::Utf8Vt, CONSOLE_ROWS);
  hidden.feed(door.seen());
  EXPECT_EQ(hidden.row_text(26), std::string(80, ' '));
  door.send("\x1bOP");  // F1
  door.send(
      "\x1b"
      "b");  // Alt-B: back to the BBS
  EXPECT_EQ(door.wait_exit(8000), 5);
}

// On a 25-row terminal the status line waits for F1 and lies over row 25.
TEST_F(SysopConsoleLocal, OnA25RowTerminalF1ShowsTheStatusOverRow25AndF10GivesItBack) {
  start_local(25);
  DoorProcess& door = door_;
  BbsTerminal plain(BbsTerminal::Mode::Utf8Vt, 25);
  plain.feed(door.seen());
  const std::string row25 = plain.row_text(25);
  EXPECT_EQ(row25.find("Local Sysop"), std::string::npos) << row25;
  door.send("\x1bOP");  // F1
  door.wait_for(NEVER, 600);
  BbsTerminal shown(BbsTerminal::Mode::Utf8Vt, 25);
  shown.feed(door.seen());
  EXPECT_NE(shown.row_text(25).find("Local Sysop  Node 3"), std::string::npos)
      << shown.row_text(25);
  EXPECT_EQ(shown.row_text(24), plain.row_text(24));
  door.send("\x1b[21~");  // F10
  door.wait_for(NEVER, 600);
  BbsTerminal back(BbsTerminal::Mode::Utf8Vt, 25);
  back.feed(door.seen());
  EXPECT_EQ(back.row_text(25), row25);
  door.send("\x1bh");  // Alt-H: hang up
  EXPECT_EQ(door.wait_exit(8000), 2);
}

}  // namespace
