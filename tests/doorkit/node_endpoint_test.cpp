// The node endpoint's socket file: made 0600, a stale one replaced, a live
// one left alone, a path too long for a socket address refused, and gone
// after close.
#include "doorkit/lines/node_endpoint.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/unix_socket.h"

namespace {

namespace fs = std::filesystem;

TEST(NodeEndpoint, NamedAfterTheProgramAndTheNode) {
  EXPECT_EQ(node_endpoint_name("MORVANTE", 3), "MORVANTE.3.SOCK");
  EXPECT_EQ(node_endpoint_name("MORVANTE", 12), "MORVANTE.12.SOCK");
  // An empty program name falls back to DOOR, so the file name does not begin with the dot.
  EXPECT_EQ(node_endpoint_name("", 1), "DOOR.1.SOCK");
}

TEST(NodeEndpoint, WhatIsAlreadyAtThePath) {
  enum class Before { Nothing, Stale, Live, PlainFile };
  const struct {
    const char* name;
    Before before;
    EndpointOpen result;
  } cases[] = {
      {"nothing", Before::Nothing, EndpointOpen::Opened},
      {"a killed door's socket", Before::Stale, EndpointOpen::Opened},
      {"another running door's socket", Before::Live, EndpointOpen::InUse},
      {"a file that is no socket", Before::PlainFile, EndpointOpen::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("morvante-endpoint");
    const std::string path = dir.file("MORVANTE.1.SOCK");
    int other = -1;
    // Bound with false, the helper gives back 0 and leaves only the file, with no descriptor to
    // close. With true it gives a descriptor that must stay open during the attempt, or the socket
    // would count as stale too.
    if (c.before == Before::Stale) {
      ASSERT_EQ(bound_unix_socket(path, false), 0);
    }
    if (c.before == Before::Live) {
      other = bound_unix_socket(path, true);
      ASSERT_GE(other, 0);
    }
    if (c.before == Before::PlainFile) dir.write("MORVANTE.1.SOCK", "not a socket");
    int fd = -1;
    std::string reason;
    EXPECT_EQ(open_node_endpoint(path, fd, reason), c.result) << reason;
    if (c.result == EndpointOpen::Opened) {
      // lstat looks at the path itself, so a symbolic link to a socket would not pass for one.
      struct stat info {};
      ASSERT_EQ(lstat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISSOCK(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      std::string why;
      // Nothing has to accept this connection: a listening Unix socket queues it, so one thread
      // can play both ends, and the peer's user is this process's own.
      const int console = connect_node_endpoint(path, why);
      EXPECT_GE(console, 0) << why;
      EXPECT_EQ(endpoint_peer_uid(console), long(geteuid()));
      if (console >= 0) close(console);
      close_node_endpoint(fd);
      EXPECT_EQ(fd, -1);
      EXPECT_FALSE(fs::exists(path));
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_FALSE(reason.empty());
      // What was there is left as it was.
      EXPECT_TRUE(fs::exists(path));
    }
    if (other >= 0) close(other);
  }
}

TEST(NodeEndpoint, APathTooLongForASocketIsRefusedClearly) {
  ScratchDir dir("morvante-endpoint");
  // 120 letters are legal for a directory name but too long for a Unix socket address, so it is
  // the length that gets refused.
  const std::string deep = dir.path() + "/" + std::string(120, 'd');
  fs::create_directories(deep);
  const std::string path = deep + "/MORVANTE.1.SOCK";
  int fd = -1;
  std::string reason;
  EXPECT_EQ(open_node_endpoint(path, fd, reason), EndpointOpen::TooLong);
  EXPECT_EQ(fd, -1);
  EXPECT_NE(reason.find("at most " + std::to_string(node_endpoint_path_limit())), std::string::npos)
      << reason;
  EXPECT_FALSE(fs::exists(path));
  // Exactly at the limit still fits.
  const std::string head = dir.path() + "/";
  // With a limit of 100 and a head of 40, sixty letters would follow. The subtraction is unsigned,
  // so the head must be shorter than the limit.
  const std::string fits = head + std::string(node_endpoint_path_limit() - head.size(), 'f');
  EXPECT_EQ(open_node_endpoint(fits, fd, reason), EndpointOpen::Opened) << reason;
  close_node_endpoint(fd);
}

TEST(NodeEndpoint, ConnectingTellsWhyNot) {
  ScratchDir dir("morvante-endpoint");
  const std::string path = dir.file("MORVANTE.4.SOCK");
  std::string reason;
  // The first attempt finds no file at the path, the second a socket file nobody listens on. Both
  // give -1; only the reason tells them apart.
  EXPECT_EQ(connect_node_endpoint(path, reason), -1);
  EXPECT_NE(reason.find("no door is running"), std::string::npos) << reason;
  ASSERT_EQ(bound_unix_socket(path, false), 0);
  EXPECT_EQ(connect_node_endpoint(path, reason), -1);
  EXPECT_NE(reason.find("left over from a door that has ended"), std::string::npos) << reason;
}

TEST(NodeEndpoint, OnlyTheDoorsOwnUserOrRootMayWatch) {
  EXPECT_TRUE(endpoint_peer_allowed(0));
  EXPECT_TRUE(endpoint_peer_allowed(long(geteuid())));
  // 65534 plays the stranger unless the test itself runs as that user; then 65533 takes its place.
  EXPECT_FALSE(endpoint_peer_allowed(65534 == long(geteuid()) ? 65533 : 65534));
  EXPECT_FALSE(endpoint_peer_allowed(-1));
}

}  // namespace
