// Host names for a connect-out line, found without the C library's resolver:
// numeric addresses, the hosts file, and a clear word for anything else.
#include "doorkit/codecs/host_lookup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <string>
#include <vector>

#include "doorkit/lines/line_openers.h"
#include "tests/support/scratch_dir.h"

namespace {

// "ADDRESS:PORT" of each result, as inet_ntop writes it.
std::vector<std::string> shown(const std::vector<HostAddress>& found) {
  // Each address is turned into its addrinfo form first, so the checks below also cover what
  // connecting code would be given: family, length and port, not just the printed text.
  std::vector<std::string> out;
  for (const HostAddress& a : found) {
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    const addrinfo info = a.info();
    EXPECT_EQ(info.ai_family, a.family);
    EXPECT_EQ(info.ai_addr->sa_family, a.family);
    if (a.family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(info.ai_addr);
      inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      // The port sits in the sockaddr in network byte order, so without ntohs 2323 would print as
      // another number on a little-endian machine.
      port = ntohs(v4->sin_port);
      EXPECT_EQ(info.ai_addrlen, sizeof *v4);
    } else {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(info.ai_addr);
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
      EXPECT_EQ(info.ai_addrlen, sizeof *v6);
    }
    // IPv6 results get no brackets, so ::1 with port 2323 reads "::1:2323"; the expected strings
    // below rely on that form.
    out.push_back(std::string(text) + ":" + std::to_string(port));
  }
  return out;
}

TEST(HostLookup, NumericAddressesAndHostsFileNames) {
  ScratchDir dir;
  const std::string hosts = dir.path() + "/hosts";
  write_whole_file(hosts,
                   "# the BBS machines\n"
                   "127.0.0.1\tlocalhost\n"
                   "::1 localhost ip6-localhost\n"
                   "10.0.0.7   bbs.lan   Bbs  # the main board\n"
                   "fd00::7 bbs.lan\n"
                   "#10.0.0.9 old.lan\n"
                   "not-an-address broken.lan\n"
                   "\n"
                   "   \n");
  struct Case {
    const char* host;
    std::vector<std::string> expected;
  };
  // Results keep the order of the hosts file, IPv4 and IPv6 alike, and names match without regard
  // to case. "bbs" finds the alias "Bbs", while "main" stands only in a trailing comment and
  // "bbs.la" is only the start of a name, so both find nothing.
  const Case cases[] = {
      {"192.0.2.10", {"192.0.2.10:2323"}},
      {"2001:db8::5", {"2001:db8::5:2323"}},
      {"localhost", {"127.0.0.1:2323", "::1:2323"}},
      {"ip6-localhost", {"::1:2323"}},
      {"bbs.lan", {"10.0.0.7:2323", "fd00::7:2323"}},
      {"BBS.LAN", {"10.0.0.7:2323", "fd00::7:2323"}},
      {"bbs", {"10.0.0.7:2323"}},
      {"old.lan", {}},
      {"broken.lan", {}},
      {"main", {}},
      {"bbs.la", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto found = look_up_host(c.host, "2323", error, hosts);
    EXPECT_EQ(shown(found), c.expected) << c.host;
    // An empty result must explain itself: the message quotes the name asked for and gives the
    // path of the hosts file searched.
    if (c.expected.empty()) {
      EXPECT_NE(error.find(std::string("\"") + c.host + "\""), std::string::npos) << error;
      EXPECT_NE(error.find(hosts), std::string::npos) << error;
    }
  }
}

TEST(HostLookup, WithoutAHostsFileLocalhostIsStillTheLoopback) {
  ScratchDir dir;
  std::string error;
  const std::string missing = dir.path() + "/no-hosts";
  // The file does not exist here, so these two addresses come from the lookup itself, again
  // without regard to case.
  EXPECT_EQ(shown(look_up_host("LocalHost", "23", error, missing)),
            (std::vector<std::string>{"127.0.0.1:23", "::1:23"}));
  EXPECT_EQ(shown(look_up_host("127.0.0.2", "23", error, missing)),
            (std::vector<std::string>{"127.0.0.2:23"}));
  EXPECT_TRUE(look_up_host("bbs.lan", "23", error, missing).empty());
  EXPECT_NE(error.find("\"bbs.lan\""), std::string::npos) << error;
}

// The closing quote comes right after the host, so the message must name it without ":2323". The
// .invalid ending is reserved and is never a real host.
TEST(HostLookup, TheConnectOutLineNamesAHostItCannotFind) {
  std::string error;
  EXPECT_FALSE(connect_tcp_line("no-such-bbs.invalid:2323", error));
  EXPECT_NE(error.find("\"no-such-bbs.invalid\""), std::string::npos) << error;
  EXPECT_NE(error.find("numeric address"), std::string::npos) << error;
}

}  // namespace
