#pragma once
// The addresses of the BBS's host for a connect-out line. The programs are
// linked statically, and a static C library's resolver loads the machine's own
// name-service modules, which need not match it: rather than risk a lookup that
// fails without a word, the kit reads numeric addresses and the hosts file
// itself and names a host it cannot find there.
#include <netdb.h>
#include <sys/socket.h>

#include <string>
#include <vector>

// One address to connect to, with an addrinfo view of it for socket calls.
struct HostAddress {
  sockaddr_storage address{};
  socklen_t size = 0;
  int family = AF_UNSPEC;

  // Points into this object: valid while it lives, unmoved.
  addrinfo info() const;
};

// The addresses of host at port (digits, already checked): a numeric IPv4 or
// IPv6 address; else every address hosts_file gives the name (any case), in
// the file's order; else, for "localhost" missing from the file, 127.0.0.1 and
// ::1. Empty with the reason in error, naming host, when none is found.
std::vector<HostAddress> look_up_host(const std::string& host, const std::string& port,
                                      std::string& error,
                                      const std::string& hosts_file = "/etc/hosts");
