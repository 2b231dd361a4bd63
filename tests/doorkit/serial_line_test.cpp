// The serial line on a pty pair: the pty stands in for the port, with no
// modem lines (a pty has no DCD and no DTR), so carrier checks stay quiet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "doorkit/lines/line_openers.h"
#include "tests/support/line_text.h"

namespace {

// Owns both ends of the pair. If openpty fails, both descriptors stay -1 and device stays empty,
// so the destructor closes nothing and a test can stop on the empty name. A test that closes an
// end itself must set that field to -1, or the destructor closes the number a second time.
struct PtyPort {
  int master = -1;
  int slave = -1;
  std::string device;
  PtyPort() {
    termios cooked{};
    // The pair starts with the flags that a raw line must lack, so a flag found clear after
    // opening was cleared by the open, and a restored one is recognisable.
    cooked.c_iflag = ICRNL | IXON;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_cflag = CS8 | CREAD | HUPCL | CLOCAL;
    cooked.c_lflag = ISIG | ICANON | ECHO;
    cooked.c_cc[VMIN] = 1;
    cfsetispeed(&cooked, B38400);
    cfsetospeed(&cooked, B38400);
    char name[128] = {};
    if (openpty(&master, &slave, name, &cooked, nullptr) == 0) device = name;
  }
  ~PtyPort() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  termios settings() const {
    termios t{};
    // On Linux tcgetattr on the master reports the slave's settings. That lets a test look at them
    // after the slave is closed, as long as the master stays open.
    tcgetattr(master, &t);
    return t;
  }
};

TEST(SerialLine, OpensRawWithCarrierWatchedAndDtrKeptOnClose) {
  PtyPort port;
  ASSERT_FALSE(port.device.empty());
  std::string error;
  auto line = open_serial_line(port.device, 9600, error);
  ASSERT_TRUE(line) << error;
  const termios t = port.settings();
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_FALSE(t.c_cflag & CLOCAL) << "DCD must count";
  EXPECT_FALSE(t.c_cflag & HUPCL) << "closing the port must not hang up the BBS's call";
  EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
  EXPECT_FALSE(line->is_local());
}

struct SpeedCase {
  unsigned long bps;
  speed_t expected;
};

TEST(SerialLine, RateIsTheNearestStandardOne) {
  // 10000 is 400 above 9600 and 9200 below 19200, so it goes down. 14400 lies 4800 from both 9600
  // and 19200, and the tie goes up, as does 28800 between 19200 and 38400. Requests beyond either
  // end take the end of the range. The 0 case expects 38400 because PtyPort set that rate.
  const SpeedCase cases[] = {
      {0, B38400},  // 0 leaves the port's rate alone
      {300, B300},       {2400, B2400},     {10000, B9600},     {14400, B19200},
      {28800, B38400},   {33600, B38400},   {12000, B9600},     {56000, B57600},
      {100000, B115200}, {115200, B115200}, {3000000, B921600}, {1, B50},
  };
  for (const SpeedCase& c : cases) {
    PtyPort port;
    std::string error;
    auto line = open_serial_line(port.device, c.bps, error);
    ASSERT_TRUE(line) << error;
    const termios t = port.settings();
    EXPECT_EQ(cfgetospeed(&t), c.expected) << c.bps << " bps";
    EXPECT_EQ(cfgetispeed(&t), c.expected) << c.bps << " bps";
  }
}

TEST(SerialLine, BytesPassBothWaysUnchanged) {
  PtyPort port;
  std::string error;
  auto line = open_serial_line(port.device, 38400, error);
  ASSERT_TRUE(line) << error;
  // With ICRNL left on, the CR would arrive as LF, and with ICANON the bytes would wait for a line
  // end.
  ASSERT_EQ(write(port.master, "0\r\xff", 3), 3);
  EXPECT_EQ(read_line_text(*line), "0\r\xff");
  // With OPOST and ONLCR left on, the LF would gain a second CR and six bytes would arrive for
  // these five.
  const std::string text = "\xda\xc4\xbf\r\n";
  ASSERT_TRUE(write_line_text(*line, text));
  char buffer[16] = {};
  pollfd p{port.master, POLLIN, 0};
  // The time limit turns a lost write into a failure after two seconds, where a bare read would
  // block for good.
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(buffer, size_t(read(port.master, buffer, sizeof buffer))), text);
  uint8_t none[4];
  EXPECT_EQ(line->read_some(none, sizeof none).status, ReadStatus::Nothing)
      << "a port without modem lines has its carrier";
}

TEST(SerialLine, APtyStandingInForThePortCannotTellItsQueue) {
  // A real port's TIOCOUTQ counts what the UART has still to send; a pty's
  // reads 0 whatever the other side has not read, so the line says it cannot tell.
  PtyPort port;
  std::string error;
  auto line = open_serial_line(port.device, 2400, error);
  ASSERT_TRUE(line) << error;
  ASSERT_TRUE(write_line_text(*line, std::string(2000, 'm')));
  EXPECT_EQ(line->unsent_bytes(), -1);
}

TEST(SerialLine, HangUpClosesThePortAndPutsItsSettingsBack) {
  PtyPort port;
  const termios before = port.settings();
  std::string error;
  auto line = open_serial_line(port.device, 2400, error);
  ASSERT_TRUE(line) << error;
  close(port.slave);  // the test's own copy: the line's is then the only one
  port.slave = -1;
  line->hang_up();
  const termios after = port.settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  char c;
  // The master reads EIO once no slave descriptor is open. A copy still held by the line would
  // make this read block, which is why the test gave up its own copy first.
  EXPECT_EQ(read(port.master, &c, 1), -1);
  EXPECT_EQ(errno, EIO) << "no one has the port open any more";
  uint8_t buffer[4];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
  // Hanging up a line that is already closed has to be harmless.
  line->hang_up();
}

TEST(SerialLine, OtherSideGoneIsAHangup) {
  PtyPort port;
  std::string error;
  auto line = open_serial_line(port.device, 9600, error);
  ASSERT_TRUE(line) << error;
  close(port.master);
  port.master = -1;
  // The hangup counts as readable, so a waiting caller wakes and learns of it from read_some
  // instead of sitting out the time limit.
  EXPECT_TRUE(line->wait_readable(2000));
  uint8_t buffer[4];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
}

TEST(SerialLine, RestoreAtExitPutsTheSettingsBack) {
  PtyPort port;
  const termios before = port.settings();
  std::string error;
  auto line = open_serial_line(port.device, 19200, error);
  ASSERT_TRUE(line) << error;
  // Opening cleared CLOCAL and HUPCL, so the comparison of c_cflag below holds only if restore
  // brings both back along with the rate.
  line->restore();
  const termios after = port.settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(SerialLine, DevicesThatCannotServeAreReported) {
  std::string error;
  EXPECT_FALSE(open_serial_line("/dev/no-such-port", 9600, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  error.clear();
  // This device exists and opens, so the failure has to come from its not being a terminal, and
  // the text differs from the system's message for a missing path.
  EXPECT_FALSE(open_serial_line("/dev/null", 9600, error));
  EXPECT_EQ(error, "not a serial port");
}

}  // namespace
