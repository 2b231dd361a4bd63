#pragma once
// The node endpoint: the Unix stream socket in the door directory through
// which the sysop's console attaches to the door running on one node.
#include <sys/types.h>

#include <string>

// "PREFIX.NODE.SOCK", e.g. MORVANTE.3.SOCK.
std::string node_endpoint_name(const char* prefix, int node);

// The longest path a Unix socket address holds (sun_path less its NUL).
size_t node_endpoint_path_limit();

enum class EndpointOpen {
  Opened,   // listening; fd set
  TooLong,  // the path does not fit a socket address
  InUse,    // another running program answers on it: left alone
  Failed,   // socket, bind or listen failed; reason says why
};

// Listens on path, mode 0600 from the moment it exists. A socket file that
// nobody answers on is one a killed door left behind: it is replaced.
EndpointOpen open_node_endpoint(const std::string& path, int& fd, std::string& reason);

// The uid of the program on the other end of a connected Unix socket, or -1.
long endpoint_peer_uid(int fd);
// Whether that peer may watch this door: the door's own user, or root.
bool endpoint_peer_allowed(long uid);

// Connects to the endpoint at path (the console's side); -1 and a reason on failure.
int connect_node_endpoint(const std::string& path, std::string& reason);

// Closes the listener and removes its file.
void close_node_endpoint(int& fd);
// Removes the endpoint's file from a signal handler (async-signal-safe).
void remove_node_endpoint_now();
