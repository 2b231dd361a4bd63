#include "doorkit/codecs/host_lookup.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// text as a numeric address at port, or false.
bool numeric_address(const std::string& text, uint16_t port, HostAddress& out) {
  out = HostAddress{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out.address);
  if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    out.size = sizeof *v4;
    out.family = AF_INET;
    return true;
  }
  out = HostAddress{};
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.address);
  if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    out.size = sizeof *v6;
    out.family = AF_INET6;
    return true;
  }
  return false;
}

// Every address the hosts file gives name, in the file's order.
std::vector<HostAddress> hosts_file_addresses(const std::string& name, uint16_t port,
                                              const std::string& hosts_file) {
  std::vector<HostAddress> found;
  std::ifstream in(hosts_file);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string address, alias;
    if (!(fields >> address)) continue;
    while (fields >> alias) {
      HostAddress a;
      if (same_name(alias, name) && numeric_address(address, port, a)) {
        found.push_back(a);
        break;
      }
    }
  }
  return found;
}

}  // namespace

addrinfo HostAddress::info() const {
  addrinfo a{};
  a.ai_family = family;
  a.ai_socktype = SOCK_STREAM;
  a.ai_addr = reinterpret_cast<sockaddr*>(const_cast<sockaddr_storage*>(&address));
  a.ai_addrlen = size;
  return a;
}

std::vector<HostAddress> look_up_host(const std::string& host, const std::string& port,
                                      std::string& error, const std::string& hosts_file) {
  const auto number = uint16_t(std::strtoul(port.c_str(), nullptr, 10));
  HostAddress numeric;
  if (numeric_address(host, number, numeric)) return {numeric};
  std::vector<HostAddress> found = hosts_file_addresses(host, number, hosts_file);
  if (found.empty() && (same_name(host, "localhost") || same_name(host, "localhost.localdomain"))) {
    HostAddress v4, v6;
    numeric_address("127.0.0.1", number, v4);
    numeric_address("::1", number, v6);
    found = {v4, v6};
  }
  if (found.empty()) {
    error = "cannot find the host \"" + host + "\" in " + hosts_file +
            " (names are not looked up in DNS): give its numeric address, or add the name to " +
            hosts_file;
  }
  return found;
}
