#pragma once
// The door's command line: kit options plus one positional argument, the
// configuration file.
#include <string>

enum class Charset { Auto, Cp437, Utf8 };

struct CommandLine {
  std::string config_file;          // the positional argument, empty when none
  std::string drop_path;            // -d/--dropfile: a drop file or the directory holding it
  int node = 0;                     // -n/--node, 0 = not given
  bool local = false;               // -l/--local
  int socket_fd = -1;               // -s/--socket, -1 = not given
  std::string connect;              // --connect HOST:PORT
  bool telnet = false;              // --telnet
  bool no_telnet = false;           // --no-telnet
  bool stdio = false;               // --stdio: ignore the drop file's descriptor
  Charset charset = Charset::Auto;  // --utf8 / --cp437
  bool help = false;                // -h/--help
  bool version = false;             // --version
  std::string setup_dir;            // --setup DIR: lay out a door directory there, then exit
  bool sysop = false;               // --sysop [NODE]: the sysop's console for a running door
  int sysop_node = 0;               // its NODE, 0 = not given
  bool check_lock = false;          // --check-lock: test the door folder's locks across machines
};

// Parses argv. On an unknown or malformed option returns false and puts a
// one-line reason in error.
bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error);
// The usage text for -h and for an unknown option.
std::string command_line_usage(const char* program);
