// The descriptor line against real descriptors: socket pairs, pipes and
// ptys standing in for what a BBS hands a door.
#include "doorkit/lines/fd_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "doorkit/lines/line_openers.h"
#include "tests/support/line_text.h"

namespace {

// Owns up to two descriptors, with -1 for none. A test that closes one early, or gives it away,
// must set the field to -1, or the destructor would close that number again, by then perhaps
// another file. Lines are declared after their Fds and so are destroyed while the descriptors
// still exist.
struct Fds {
  int a = -1;
  int b = -1;
  ~Fds() {
    if (a >= 0) close(a);
    if (b >= 0) close(b);
  }
};

void make_socket_pair(Fds& fds) {
  int sv[2];
  // A failed ASSERT returns from this helper only, not from the test, and leaves both fields at
  // -1.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  fds.a = sv[0];
  fds.b = sv[1];
}

void make_pipe(Fds& fds) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  fds.a = p[0];  // read end
  fds.b = p[1];  // write end
}

// A write that makes no progress gives up once its limit has passed since
// the last progress, as the line's clock counts it. The writer looks at the
// line a few times a limit and a loaded machine runs it late, so it may end
// up to one more limit after that; a writer that waits on past two limits
// has not kept its limit.
void expect_gave_up_within_limit(int64_t stopped_ms, int limit_ms) {
  const int64_t took = line_clock_ms() - stopped_ms;
  EXPECT_GE(took, limit_ms);
  EXPECT_LT(took, 2 * int64_t(limit_ms)) << "the writer waited on after its limit";
}

// A socket pair whose door end has a small send buffer, as a modem bridge has.
void make_small_buffer_pair(Fds& fds) {
  make_socket_pair(fds);
  const int small = 4096;
  setsockopt(fds.a, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
}

std::unique_ptr<Connection> line_on(int in_fd, int out_fd, bool inherited = true) {
  // Raw mode is off because these tests use sockets and pipes, which have no terminal settings.
  // One descriptor may serve both directions, as a socket does.
  FdLineOptions options;
  options.in_fd = in_fd;
  options.out_fd = out_fd;
  options.inherited = inherited;
  options.make_raw = false;
  return make_fd_line(options);
}

void send_text(int fd, const std::string& text) {
  // The whole text must go in a single write, so this suits only short texts that fit the free
  // buffer space.
  ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
}

// What fd receives until want bytes came or nothing more comes for a while.
std::string read_available(int fd, size_t want = 0) {
  std::string got;
  char buffer[4096];
  pollfd p{fd, POLLIN, 0};
  // The 100 ms limit starts again with each chunk. With want at 0 the loop runs until that much
  // silence; otherwise it stops once enough came, and may return more than want because a read
  // takes up to 4096 bytes.
  while ((want == 0 || got.size() < want) && poll(&p, 1, 100) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, size_t(n));
  }
  return got;
}

// --- sockets as the standard input/output line ------------------------------

TEST(FdLineSocket, ReadsWhatArrivesAndNothingOtherwise) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  uint8_t buffer[16];
  // An idle line must answer at once with Nothing; a blocking read would hang the test here.
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Nothing);
  EXPECT_FALSE(line->wait_readable(0));
  send_text(pair.b, "abc");
  EXPECT_EQ(read_line_text(*line), "abc");
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Nothing);
}

TEST(FdLineSocket, WritesReachThePeer) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  ASSERT_TRUE(write_line_text(*line, "hello\r\n"));
  EXPECT_EQ(read_available(pair.b, 7), "hello\r\n");
}

TEST(FdLineSocket, PeerClosingIsAHangup) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  close(pair.b);
  pair.b = -1;
  // A hang-up counts as readable, so a waiting door wakes up and learns of the end from read_some.
  EXPECT_TRUE(line->wait_readable(2000));
  uint8_t buffer[16];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
  // The second read checks that the hang-up lasts and is not reported just once.
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
  EXPECT_FALSE(write_line_text(*line, "gone"));
}

TEST(FdLineSocket, WritingToAClosedPeerFailsWithoutSigpipe) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  close(pair.b);
  pair.b = -1;
  // Under the default action a SIGPIPE would end the whole test program, so reaching the next line
  // is part of the check.
  EXPECT_FALSE(write_line_text(*line, std::string(100000, 'x')));
  uint8_t buffer[16];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
}

TEST(FdLineSocket, PeerThatStopsReadingMakesWriteGiveUp) {
  Fds pair;
  make_small_buffer_pair(pair);
  auto line = line_on(pair.a, pair.a);
  // 4 MiB is far more than the buffers hold and nobody reads, so the write can only end through
  // its 30 ms limit.
  EXPECT_FALSE(write_line_text(*line, std::string(4 << 20, 'x'), 30));
  // The line itself is not dead: the caller may read again later.
  uint8_t buffer[16];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Nothing);
}

TEST(FdLineSocket, SlowReaderGetsEveryByteInOrder) {
  Fds pair;
  make_small_buffer_pair(pair);
  auto line = line_on(pair.a, pair.a);
  std::string sent(1 << 20, '\0');
  // The bytes repeat every 256 through i * 7, and i / 251 shifts the pattern as it goes: byte 0 is
  // 0 but byte 256 is 1. A lost or swapped block therefore shows up in the comparison.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7 + i / 251);
  std::string received;
  // The data does not fit in the small buffer, so the write needs someone reading at the same
  // time. Only this thread touches received until the join, which is why it needs no lock.
  std::thread reader([&] {
    char buffer[1500];
    while (received.size() < sent.size()) {
      const ssize_t n = read(pair.b, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, size_t(n));
      usleep(50);
    }
  });
  const bool ok = write_line_text(*line, sent, 2000);
  reader.join();
  EXPECT_TRUE(ok);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of a megabyte each.
  EXPECT_TRUE(received == sent);
}

TEST(FdLineSocket, UnsentCountFallsToZeroAsThePeerReads) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  EXPECT_EQ(line->unsent_bytes(), 0);
  ASSERT_TRUE(write_line_text(*line, std::string(3000, 'q')));
  // Just more than zero is asked for, not 3000: the test depends on the count falling to zero, not
  // on its exact size.
  EXPECT_GT(line->unsent_bytes(), 0);
  EXPECT_EQ(read_available(pair.b, 3000).size(), 3000u);
  EXPECT_EQ(line->unsent_bytes(), 0);
}

// A modem bridge with a small buffer: the socket signals room only once most
// of its buffer has drained, so a writer that counted only POLLOUT saw no
// progress for longer than the limit while the caller read all along.
TEST(FdLineSocket, ASlowReaderIsServedWhilePollOutHoldsBackAndCutOnceItStops) {
  Fds pair;
  make_small_buffer_pair(pair);
  auto line = line_on(pair.a, pair.a);
  std::atomic<bool> reading{true};
  std::atomic<size_t> received{0};
  std::thread reader([&] {
    char buffer[32];
    while (reading) {
      pollfd p{pair.b, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = read(pair.b, buffer, sizeof buffer);
      if (n <= 0) break;
      received += size_t(n);
      usleep(10000);  // about 3 KB a second: room comes back only about once a second
    }
  });
  const std::string screen(14000, 's');
  const int64_t start = line_clock_ms();
  EXPECT_TRUE(write_line_text(*line, screen, 800));
  EXPECT_GT(line_clock_ms() - start, 800) << "the test needs writes that wait";
  reading = false;
  reader.join();
  // Nobody reads now: the next screen gives up after the limit.
  constexpr int LIMIT_MS = 800;
  const int64_t stopped = line_clock_ms();
  EXPECT_FALSE(write_line_text(*line, screen, LIMIT_MS));
  expect_gave_up_within_limit(stopped, LIMIT_MS);
  EXPECT_GT(received.load(), 0u);
}

// A loopback TCP connection: the door's end in a, the caller's in b.
void make_tcp_pair(Fds& fds) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  fds.b = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(fds.b, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fds.a = accept(listener, nullptr, nullptr);
  close(listener);
  ASSERT_GE(fds.a, 0);
}

int nodelay_of(int fd) {
  int value = -1;
  socklen_t size = sizeof value;
  getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &size);
  return value;
}

// Nagle would hold a small write back until the caller's delayed ACK; a
// socket the BBS handed over goes back to it as it came.
TEST(FdLineSocket, ATcpLineSendsWithoutNagleAndHandsTheSocketBackAsFound) {
  for (const bool inherited : {true, false}) {
    SCOPED_TRACE(inherited ? "handed over" : "the door's own");
    Fds pair;
    make_tcp_pair(pair);
    ASSERT_EQ(nodelay_of(pair.a), 0);
    auto line = line_on(pair.a, pair.a, inherited);
    EXPECT_NE(nodelay_of(pair.a), 0);
    ASSERT_TRUE(write_line_text(*line, "x"));
    EXPECT_EQ(read_available(pair.b, 1), "x");
    line->restore();
    EXPECT_EQ(nodelay_of(pair.a), inherited ? 0 : 1);
    if (!inherited) pair.a = -1;  // the line closes its own
  }
  // A unix socket has no Nagle to switch off, and is left alone.
  Fds unix_pair;
  make_socket_pair(unix_pair);
  auto line = line_on(unix_pair.a, unix_pair.a);
  EXPECT_EQ(nodelay_of(unix_pair.a), -1);
}

TEST(FdLineSocket, DrainWaitsUntilThePeerHasTheBytes) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  // This write finishes before the reader exists, so the bytes are still queued when drain starts.
  ASSERT_TRUE(write_line_text(*line, std::string(60000, 'd')));
  std::thread reader([&] {
    usleep(20000);
    read_available(pair.b, 60000);
  });
  line->drain(5000);
  // Starting at -1 keeps an untouched value from passing as an empty queue. The kernel is asked
  // directly so that the check does not depend on the line's own count.
  int queued = -1;
  ASSERT_EQ(ioctl(pair.a, TIOCOUTQ, &queued), 0);
  EXPECT_EQ(queued, 0);
  reader.join();
}

// A hang-up ends the call on a socket the BBS handed over too: the caller's
// side sees the end even while the BBS still holds its own descriptor.
TEST(FdLineSocket, HangUpEndsTheCallOnAnInheritedSocket) {
  Fds pair;
  make_socket_pair(pair);
  // pair.a plays the descriptor the BBS keeps and the copy plays the door's; both refer to the
  // same socket.
  const int door_copy = dup(pair.a);
  // Descriptors 0 and 1 are replaced on hang-up instead of closed, so the closing check below
  // needs a number above the standard ones.
  ASSERT_GE(door_copy, 3);
  auto line = line_on(door_copy, door_copy, true);
  line->hang_up();
  EXPECT_EQ(fcntl(door_copy, F_GETFD), -1) << "the door's copy is closed";
  EXPECT_NE(fcntl(pair.a, F_GETFD), -1) << "the BBS's copy stays open";
  char c;
  // With pair.a still open, closing the door's copy alone would not end the stream and this read
  // would block; the socket itself has to be shut down.
  EXPECT_EQ(read(pair.b, &c, 1), 0) << "the caller sees the end of the call";
  uint8_t buffer[16];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
  // A repeated hang-up must do no harm, although the descriptor is already closed.
  line->hang_up();
}

TEST(FdLineSocket, HangUpShutsDownASocketTheDoorOwns) {
  Fds pair;
  make_socket_pair(pair);
  // The extra copy keeps the socket open after the line closes its own, so only a shutdown can
  // give the peer an end of stream.
  const int held_elsewhere = dup(pair.a);
  auto line = line_on(pair.a, pair.a, false);
  // A line that is not inherited closes its descriptor itself, so the pair must give it up.
  pair.a = -1;
  line->hang_up();
  char c;
  EXPECT_EQ(read(pair.b, &c, 1), 0) << "the caller sees the end even with a copy still open";
  close(held_elsewhere);
}

TEST(FdLineSocket, LocalFlagIsReported) {
  Fds pair;
  make_socket_pair(pair);
  FdLineOptions options;
  options.in_fd = options.out_fd = pair.a;
  options.make_raw = false;
  // The same socket reports false and then true, so the answer comes from the option, which is off
  // by default, and not from the kind of descriptor.
  EXPECT_FALSE(make_fd_line(options)->is_local());
  options.local = true;
  EXPECT_TRUE(make_fd_line(options)->is_local());
}

TEST(FdLineSocket, FdIsSocketTellsSocketsApart) {
  Fds pair;
  make_socket_pair(pair);
  Fds p;
  make_pipe(p);
  EXPECT_TRUE(fd_is_socket(pair.a));
  EXPECT_FALSE(fd_is_socket(p.a));
  // A negative number and one that is not open simply count as no socket.
  EXPECT_FALSE(fd_is_socket(-1));
  EXPECT_FALSE(fd_is_socket(999));
}

// Standard input/output are not closed but pointed at /dev/null, so no file
// the door opens afterwards can take descriptor 0 or 1.
TEST(FdLineSocket, HangUpOnStandardDescriptorsKeepsThemOccupied) {
  Fds pair;
  make_socket_pair(pair);
  // The hang-up replaces descriptors 0 and 1, which the test program needs for itself, so it
  // happens in a child. The child reports through its exit status, since a failed expectation
  // there would not reach the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pair.a, 0);
    dup2(pair.a, 1);
    close(pair.a);
    {
      // The inner block destroys the line before the check, so the destructor too must leave both
      // descriptors occupied.
      auto line = line_on(0, 1, true);
      line->hang_up();
    }
    struct stat info {};
    // /dev/null is a character device while the pair is a socket, so the file type shows whether
    // the replacement took place.
    const bool is_null = fstat(0, &info) == 0 && S_ISCHR(info.st_mode) && fstat(1, &info) == 0 &&
                         S_ISCHR(info.st_mode);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    _exit(is_null ? 0 : 1);
  }
  close(pair.a);
  pair.a = -1;
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char c;
  EXPECT_EQ(read(pair.b, &c, 1), 0) << "the caller's end sees the door let go";
}

// --- pipes -------------------------------------------------------------------

TEST(FdLinePipe, ReadsWritesAndEndOfInput) {
  // The door reads from in.a and writes to out.b; the test keeps the other ends, in.b and out.a,
  // and plays the host.
  Fds in, out;
  make_pipe(in);
  make_pipe(out);
  auto line = line_on(in.a, out.b);
  send_text(in.b, "12");
  EXPECT_EQ(read_line_text(*line), "12");
  ASSERT_TRUE(write_line_text(*line, "ok"));
  EXPECT_EQ(read_available(out.a, 2), "ok");
  close(in.b);
  in.b = -1;
  EXPECT_TRUE(line->wait_readable(1000));
  uint8_t buffer[8];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
}

TEST(FdLinePipe, FullPipeGivesUpAndLeavesTheDescriptorBlocking) {
  Fds in, out;
  make_pipe(in);
  make_pipe(out);
  // O_NONBLOCK belongs to the open file description, which the BBS shares. Setting it for the
  // door's sake would make the BBS's own writes fail with EAGAIN when the pipe is full.
  const int flags_before = fcntl(out.b, F_GETFL);
  ASSERT_FALSE(flags_before & O_NONBLOCK);
  auto line = line_on(in.a, out.b);
  // One MiB exceeds a pipe's default capacity and nobody reads, so even on a blocking descriptor
  // the write has to return after 30 ms.
  EXPECT_FALSE(write_line_text(*line, std::string(1 << 20, 'p'), 30));
  EXPECT_EQ(fcntl(out.b, F_GETFL), flags_before) << "the BBS's file description is untouched";
}

// The door's last text must be read by the host before the door ends: on a
// pipe, drain waits until the bytes have left the pipe.
TEST(FdLinePipe, DrainWaitsUntilTheHostHasReadTheLastText) {
  Fds in, out;
  make_pipe(in);
  make_pipe(out);
  auto line = line_on(in.a, out.b);
  ASSERT_TRUE(write_line_text(*line, "Error Opening Opening Screen...Aborting\r\n"));
  std::atomic<bool> read_all{false};
  std::thread host([&] {
    poll(nullptr, 0, 100);  // the host comes round to reading a little later
    // The text is 41 bytes with its CR and LF; naming the count ends the read as soon as it is
    // complete, without the 100 ms of silence.
    EXPECT_EQ(read_available(out.a, 41), "Error Opening Opening Screen...Aborting\r\n");
    read_all = true;
  });
  line->drain(10000);
  // The flag is copied before the join, because after the join it is true even if drain returned
  // too early.
  const bool read_before_drain_returned = read_all;
  host.join();
  EXPECT_TRUE(read_before_drain_returned);
}

TEST(FdLinePipe, UnsentCountIsUnknown) {
  Fds in, out;
  make_pipe(in);
  make_pipe(out);
  auto line = line_on(in.a, out.b);
  ASSERT_TRUE(write_line_text(*line, "queued"));
  // The bytes do sit unread in the pipe, so the answer is -1 for unknown; a 0 would claim that the
  // host has them.
  EXPECT_EQ(line->unsent_bytes(), -1);
}

TEST(FdLinePipe, ClosedReaderIsAHangupNotADeath) {
  Fds in, out;
  make_pipe(in);
  make_pipe(out);
  auto line = line_on(in.a, out.b);
  close(out.a);
  out.a = -1;
  EXPECT_FALSE(write_line_text(*line, "anyone?"));
  uint8_t buffer[8];
  // The input pipe is still open and merely idle, so this hang-up can only come from the failed
  // write: losing one direction ends the whole line.
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
}

// --- a pty in cooked mode, as BBSes start stdio doors --------------------------

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    // The settings are spelled out so that each test starts from the same cooked state. ICRNL
    // turns Enter's CR into LF, ONLCR turns LF into CR LF, and ICANON holds input back until a
    // full line; raw mode has to undo all three.
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_cflag = CS8 | CREAD;
    cooked.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    cooked.c_cc[VINTR] = 3;
    cooked.c_cc[VEOF] = 4;
    cooked.c_cc[VMIN] = 1;
    cfsetispeed(&cooked, B38400);
    cfsetospeed(&cooked, B38400);
    // If this fails, both fields stay at -1, which a test can detect by checking master.
    openpty(&master, &slave, nullptr, &cooked, nullptr);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

termios settings_of(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

// Compares the four flag words plus VMIN and VTIME; the speeds and the other control characters
// are left out.
bool same_settings(const termios& x, const termios& y) {
  return x.c_iflag == y.c_iflag && x.c_oflag == y.c_oflag && x.c_cflag == y.c_cflag &&
         x.c_lflag == y.c_lflag && x.c_cc[VMIN] == y.c_cc[VMIN] && x.c_cc[VTIME] == y.c_cc[VTIME];
}

std::unique_ptr<Connection> raw_line_on(int fd) {
  FdLineOptions options;
  options.in_fd = options.out_fd = fd;
  options.make_raw = true;
  return make_fd_line(options);
}

TEST(FdLinePty, MadeRawAndRestoredExactly) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  const termios before = settings_of(pty.slave);
  // Without a cooked start, the checks for cleared flags would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  auto line = raw_line_on(pty.slave);
  const termios raw = settings_of(pty.slave);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON | ISTRIP));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  // The character size is a field of several bits, so it is masked and compared as a whole.
  EXPECT_EQ(raw.c_cflag & CSIZE, tcflag_t(CS8));
  // With VMIN at 1 and VTIME at 0 a read returns as soon as one byte is there, without a timer.
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  line->restore();
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
  // A second restore must leave the settings as they were.
  line->restore();
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
}

TEST(FdLinePty, RawKeysArriveOneByOneAndOutputIsNotTranslated) {
  Pty pty;
  auto line = raw_line_on(pty.slave);
  send_text(pty.master, "7");
  EXPECT_EQ(read_line_text(*line), "7") << "no Enter needed";
  send_text(pty.master, "\r");
  EXPECT_EQ(read_line_text(*line), "\r") << "Enter stays a CR";
  send_text(pty.master, "\x03");
  EXPECT_EQ(read_line_text(*line), "\x03") << "Ctrl-C is a key, not SIGINT";
  // No count is given, so this waits out 100 ms of silence; an echo of the three keys sent above
  // would show up here.
  EXPECT_EQ(read_available(pty.master), "") << "no echo";
  // With cooked output the master would receive "a\r\nb".
  ASSERT_TRUE(write_line_text(*line, "a\nb"));
  EXPECT_EQ(read_available(pty.master, 3), "a\nb");
}

TEST(FdLinePty, UnsentCountIsUnknownSinceThePtyKeepsItsQueueOnTheOtherSide) {
  // A pty's TIOCOUTQ reads 0 however much the other side has not read.
  Pty pty;
  ASSERT_GE(pty.master, 0);
  auto line = raw_line_on(pty.slave);
  ASSERT_TRUE(write_line_text(*line, std::string(3000, 'p')));
  int queued = -1;
  ASSERT_EQ(ioctl(pty.slave, TIOCOUTQ, &queued), 0);
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(line->unsent_bytes(), -1);
}

// A pty's queue cannot be asked, but a full pty holds a write back: while
// it is full, what it takes is what the caller's end reads, so the line
// learns the real rate; once the caller stops reading, a write that makes no
// progress for the limit gives up.
TEST(FdLinePty, AFullPtyTellsTheReadersRateAndAStoppedReaderEndsTheWrite) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  auto line = raw_line_on(pty.slave);
  EXPECT_EQ(line->measured_bps(), 0u);
  constexpr int64_t READ_PER_SECOND = 16000;  // 160,000 bps, however late the thread wakes
  std::atomic<bool> reading{true};
  std::thread reader([&] {
    const int64_t start = line_clock_ms();
    int64_t taken = 0;
    char buffer[4096];
    while (reading) {
      usleep(10000);
      int64_t allowed = (line_clock_ms() - start) * READ_PER_SECOND / 1000 - taken;
      if (allowed > int64_t(sizeof buffer)) allowed = int64_t(sizeof buffer);
      if (allowed <= 0) continue;
      const ssize_t n = read(pty.master, buffer, size_t(allowed));
      if (n > 0) taken += n;
    }
  });
  const std::string screens(60000, 'm');
  const bool ok = write_line_text(*line, screens, 1000);
  reading = false;
  reader.join();
  EXPECT_TRUE(ok);
  // About 160,000 bps: room in a pty comes back in lumps of its buffers, so
  // a few seconds' measure is rough, but a DTE rate for a slower modem is
  // told apart by far more than this.
  EXPECT_GT(line->measured_bps(), 110000u);
  EXPECT_LT(line->measured_bps(), 230000u);
  EXPECT_EQ(line->bytes_out(), 60000);
  constexpr int LIMIT_MS = 800;
  const int64_t stopped = line_clock_ms();
  EXPECT_FALSE(write_line_text(*line, screens, LIMIT_MS));
  expect_gave_up_within_limit(stopped, LIMIT_MS);
}

TEST(FdLinePty, SecondLineOnTheSameTerminalRestoresTheFirstSettings) {
  Pty pty;
  const termios before = settings_of(pty.slave);
  // The copy has another number but refers to the same terminal. Saving its settings after the
  // first descriptor was made raw would record the raw state as the original, and restoring would
  // then leave the terminal raw.
  const int other = dup(pty.slave);
  FdLineOptions options;
  options.in_fd = pty.slave;
  options.out_fd = other;
  options.make_raw = true;
  auto line = make_fd_line(options);
  line->restore();
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
  close(other);
}

TEST(FdLinePty, ClosedMasterIsAHangup) {
  Pty pty;
  auto line = raw_line_on(pty.slave);
  // The line outlives the master, so its destructor also has to cope with a terminal whose other
  // end is gone.
  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(line->wait_readable(2000));
  uint8_t buffer[8];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
  EXPECT_FALSE(write_line_text(*line, "x"));
}

TEST(FdLinePty, DestroyingTheLineRestoresTheTerminal) {
  Pty pty;
  const termios before = settings_of(pty.slave);
  { auto line = raw_line_on(pty.slave); }
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
}

TEST(FdLinePty, FatalSignalRestoresTheTerminalBeforeDying) {
  Pty pty;
  const termios before = settings_of(pty.slave);
  // The signal has to kill a process, so a child takes it. The pty is shared across the fork and
  // stays open in the parent, which can read the settings afterwards.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    install_door_signal_handlers();
    auto line = raw_line_on(pty.slave);
    const bool raw = !(settings_of(pty.slave).c_lflag & ICANON);
    // Status 3 means raw mode was never reached; the parent then fails on WIFSIGNALED and prints
    // that number.
    if (!raw) _exit(3);
    abort();
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  // The handler must let the signal take its course after restoring, so that the parent still sees
  // death by SIGABRT and not a normal exit.
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
}

// Keeps the released line reachable in the child, where no destructor will run for it.
Connection* never_destroyed = nullptr;

TEST(FdLinePty, ExitWithoutRestoreStillRestoresTheTerminal) {
  Pty pty;
  const termios before = settings_of(pty.slave);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    never_destroyed = raw_line_on(pty.slave).release();
    // exit runs the registered exit handlers, which _exit would skip. As nobody owns the line any
    // more, the terminal can only be restored on that path.
    exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(same_settings(settings_of(pty.slave), before));
}

// --- signals -------------------------------------------------------------------

class DoorSignals : public testing::Test {
 protected:
  void SetUp() override {
    // The handlers and the pending signal belong to the whole process, so the pending one is
    // cleared before and after each test; a leftover would end the waits of the next test at once.
    install_door_signal_handlers();
    clear_door_signal();
  }
  void TearDown() override { clear_door_signal(); }
};

// The wait has no timeout: only the signal (or, should it fail, the
// watchdog's byte, which makes the wait return true) can end it.
bool wait_ended_by(Connection& line, int peer, const std::function<void()>& send) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    // Gives the calling thread time to enter its wait, so the signal arrives during the wait and
    // not before it.
    usleep(20000);
    if (send) send();
    // Allows 300 rounds of 10 ms, about 3 seconds, before the watchdog byte goes out, and stops
    // early once the wait is over.
    for (int i = 0; i < 300 && !done; ++i) usleep(10000);
    if (!done) send_text(peer, "watchdog");
  });
  const bool readable = line.wait_readable(-1);
  done = true;
  sender.join();
  // wait_readable gives false when a signal ended it and true when the watchdog byte did, hence
  // the negation.
  return !readable;
}

void expect_signal_ends_wait(Connection& line, int peer, const std::function<void()>& send) {
  EXPECT_TRUE(wait_ended_by(line, peer, send)) << "the wait ended without the signal waking it";
  // Waking up is not enough: the door also has to find out which signal arrived.
  EXPECT_EQ(pending_door_signal(), SIGHUP);
}

TEST_F(DoorSignals, SignalToTheWaitingThreadWakesTheWait) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  // Taken here, on the thread that will wait; inside the lambda pthread_self would name the
  // sender.
  const pthread_t waiter = pthread_self();
  expect_signal_ends_wait(*line, pair.b, [waiter] { pthread_kill(waiter, SIGHUP); });
}

TEST_F(DoorSignals, SignalCaughtByAnotherThreadStillWakesTheWait) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  // raise delivers to the calling thread, here the sender, so the waiter's system call is not
  // interrupted and something else has to wake it.
  expect_signal_ends_wait(*line, pair.b, [] { raise(SIGHUP); });
}

TEST_F(DoorSignals, SignalBeforeTheWaitEndsItAtOnce) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  // raise returns only after the handler has run, so the pending signal can be checked on the next
  // line.
  raise(SIGTERM);
  EXPECT_EQ(pending_door_signal(), SIGTERM);
  // Nothing is sent during the wait, so only the signal that is already pending can end it.
  EXPECT_TRUE(wait_ended_by(*line, pair.b, nullptr));
}

TEST_F(DoorSignals, ClearingMakesWaitsSleepAgain) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  raise(SIGHUP);
  clear_door_signal();
  EXPECT_EQ(pending_door_signal(), 0);
  send_text(pair.b, "k");
  // The result is true only if the byte 'k' ended the wait; a leftover wake-up would make it
  // return false.
  EXPECT_TRUE(line->wait_readable(2000)) << "the wake pipe was emptied";
}

TEST_F(DoorSignals, StalledWriteGivesUpWhenASignalIsPending) {
  Fds pair;
  make_socket_pair(pair);
  auto line = line_on(pair.a, pair.a);
  raise(SIGHUP);
  // With -1 the write has no time limit and nobody reads the 8 MiB, so the pending signal is the
  // only way out.
  EXPECT_FALSE(write_line_text(*line, std::string(8 << 20, 'x'), -1));
}

TEST_F(DoorSignals, SigpipeIsIgnored) {
  Fds p;
  make_pipe(p);
  close(p.a);
  p.a = -1;
  // Writes to the pipe directly and not through a line, so it tests the process-wide setting: the
  // call must return with EPIPE instead of killing the program.
  EXPECT_EQ(write(p.b, "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
}

}  // namespace
