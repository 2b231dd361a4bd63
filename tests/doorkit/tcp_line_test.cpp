// Connecting out to a port the BBS listens on, here a listener of the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "doorkit/lines/line_openers.h"
#include "tests/support/line_text.h"

namespace {

// A listening socket on a free loopback port of the given family.
struct Listener {
  // Stays -1 when the socket cannot be made, bound or listened on; the IPv6 test reads that as a
  // system without IPv6 loopback.
  int fd = -1;
  // In host byte order, ready to be put into a HOST:PORT text.
  int port = 0;
  explicit Listener(int family = AF_INET) {
    fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Zeroed, so the port in it is 0 and the kernel picks a free one.
    sockaddr_storage address{};
    socklen_t size = 0;
    if (family == AF_INET) {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof *v4;
    } else {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      size = sizeof *v6;
    }
    // Once listen succeeds the kernel completes connections by itself, so a test can connect first
    // and call take afterwards on the same thread.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0) {
      close(fd);
      // Keeps the destructor from closing the descriptor a second time.
      fd = -1;
      return;
    }
    // Only now is the picked port known; bind does not write it back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                   : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  }
  ~Listener() {
    if (fd >= 0) close(fd);
  }
  // Blocks until a connection is queued, so call it after a successful connect. The caller owns
  // and closes the descriptor returned.
  int take() { return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

// Sends one short text each way. A failed ASSERT here leaves only this helper, and the calling
// test goes on.
void exchange(Connection& line, int bbs) {
  ASSERT_EQ(write(bbs, "1\r", 2), 2);
  EXPECT_EQ(read_line_text(line), "1\r");
  const std::string text = "Welcome\r\n";
  ASSERT_TRUE(write_line_text(line, text));
  char buffer[32] = {};
  pollfd p{bbs, POLLIN, 0};
  // Bounds the wait to 2 s, so bytes that never arrive fail the test instead of blocking it in
  // read.
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(buffer, size_t(read(bbs, buffer, sizeof buffer))), text);
}

TEST(TcpLine, ConnectsToALoopbackPortAndTalks) {
  Listener listener;
  ASSERT_GE(listener.fd, 0);
  std::string error;
  auto line = connect_tcp_line("127.0.0.1:" + std::to_string(listener.port), error);
  ASSERT_TRUE(line) << error;
  const int bbs = listener.take();
  ASSERT_GE(bbs, 0);
  exchange(*line, bbs);
  line->hang_up();
  char c;
  // A read of 0 is end of stream: all data was taken in exchange, and the other end has closed.
  EXPECT_EQ(read(bbs, &c, 1), 0) << "the BBS sees the door hang up";
  close(bbs);
}

// Whether the system resolves name at all (a container may have no /etc/hosts).
bool resolves(const char* name) {
  // Fixing the socket type gives one entry per address instead of one per protocol.
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return false;
  freeaddrinfo(found);
  return true;
}

TEST(TcpLine, HostNameAndBracketedAddress) {
  std::string error;
  Listener v6(AF_INET6);
  // A missing IPv6 loopback passes over this half only; the name half below still runs.
  if (v6.fd >= 0) {
    auto bracketed = connect_tcp_line("[::1]:" + std::to_string(v6.port), error);
    ASSERT_TRUE(bracketed) << error;
    const int bbs6 = v6.take();
    exchange(*bracketed, bbs6);
    close(bbs6);
  }

  if (!resolves("localhost")) GTEST_SKIP() << "localhost does not resolve here (no /etc/hosts?)";
  Listener listener;
  ASSERT_GE(listener.fd, 0);
  auto by_name = connect_tcp_line("localhost:" + std::to_string(listener.port), error);
  // localhost may resolve to ::1 first; the IPv4 address is tried next.
  ASSERT_TRUE(by_name) << error;
  const int bbs = listener.take();
  exchange(*by_name, bbs);
  close(bbs);
  // Reported last, because GTEST_SKIP returns from the test and the IPv4 checks must have run by
  // then.
  if (v6.fd < 0) GTEST_SKIP() << "no IPv6 loopback here";
}

TEST(TcpLine, BbsClosingIsAHangup) {
  Listener listener;
  std::string error;
  auto line = connect_tcp_line("127.0.0.1:" + std::to_string(listener.port), error);
  ASSERT_TRUE(line) << error;
  // Accepts and closes at once. The end of stream must count as readable, and the read after it
  // must say Hangup rather than Nothing.
  close(listener.take());
  EXPECT_TRUE(line->wait_readable(2000));
  uint8_t buffer[8];
  EXPECT_EQ(line->read_some(buffer, sizeof buffer).status, ReadStatus::Hangup);
}

TEST(TcpLine, RefusedConnectionIsReported) {
  int port = 0;
  {
    // The inner block closes the listener before the connect, which leaves a port that was just
    // free and has nobody listening.
    Listener gone;
    port = gone.port;
  }
  std::string error;
  auto line = connect_tcp_line("127.0.0.1:" + std::to_string(port), error);
  EXPECT_FALSE(line);
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(TcpLine, MalformedAddressesAreRefusedWithAReason) {
  // A port must be all digits and within 1 to 65535; the last entry has 21 digits, too many for a
  // 64-bit number, and must not wrap into range.
  const char* bad[] = {"",
                       "127.0.0.1",
                       "127.0.0.1:",
                       ":5000",
                       "127.0.0.1:0",
                       "127.0.0.1:65536",
                       "127.0.0.1:50x0",
                       "127.0.0.1:-1",
                       "[]:5000",
                       "127.0.0.1:999999999999999999999"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(connect_tcp_line(text, error)) << text;
    EXPECT_NE(error.find("HOST:PORT"), std::string::npos) << text << ": " << error;
  }
}

}  // namespace
