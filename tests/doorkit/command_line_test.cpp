#include "doorkit/codecs/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests read line after a success and error after a failure, so ok has to be checked first.
struct Parsed {
  bool ok;
  CommandLine line;
  std::string error;
};

// Takes the arguments by value because it adds to them and hands out writable pointers into them.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "morvante");
  std::vector<char*> argv;
  // The pointers aim into the strings of args, so nothing may be added to args from here on: a
  // vector that grows moves its strings and would leave argv dangling.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  Parsed p;
  // The count includes the program name but not the closing null, as C does for argc.
  p.ok = parse_command_line(int(args.size()), argv.data(), p.line, p.error);
  return p;
}

TEST(CommandLine, NothingGiven) {
  const Parsed p = parse({});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.line.config_file, "");
  EXPECT_EQ(p.line.drop_path, "");
  EXPECT_EQ(p.line.node, 0);
  // The default is -1 and not 0, because 0 is a usable descriptor, and --socket=0 must differ from
  // no option at all.
  EXPECT_EQ(p.line.socket_fd, -1);
  EXPECT_FALSE(p.line.local);
  EXPECT_EQ(p.line.charset, Charset::Auto);
}

TEST(CommandLine, OptionsInEveryForm) {
  // Each row lists the expected config, drop path, node, socket and connect values. A repeated
  // option takes its last value, so "--node=255" followed by "-n7" gives 7. An explicit socket of
  // -1 is accepted and equals the default. After "--" a leading dash no longer marks an option, so
  // "-odd.cfg" is the config file.
  const struct {
    std::vector<std::string> args;
    std::string config, drop;
    int node, socket;
    std::string connect;
  } cases[] = {
      {{"MORVANTE.CFG"}, "MORVANTE.CFG", "", 0, -1, ""},
      {{"-d", "/sbbs/node1/DOOR32.SYS"}, "", "/sbbs/node1/DOOR32.SYS", 0, -1, ""},
      {{"--dropfile", "/sbbs/node1/"}, "", "/sbbs/node1/", 0, -1, ""},
      {{"--dropfile=/mystic/temp3/door32.sys"}, "", "/mystic/temp3/door32.sys", 0, -1, ""},
      {{"-d/bbs/temp/1/door.sys"}, "", "/bbs/temp/1/door.sys", 0, -1, ""},
      // What a host's quoted %f gives for a path with spaces: one argument.
      {{"-d", "/home/bbs/My Doors/node 2/DOOR32.SYS", "/etc/morvante/game one.cfg"},
       "/etc/morvante/game one.cfg",
       "/home/bbs/My Doors/node 2/DOOR32.SYS",
       0,
       -1,
       ""},
      {{"-n", "3"}, "", "", 3, -1, ""},
      {{"--node", "12"}, "", "", 12, -1, ""},
      {{"--node=255", "-n7"}, "", "", 7, -1, ""},
      {{"-s", "5"}, "", "", 0, 5, ""},
      {{"--socket=0"}, "", "", 0, 0, ""},
      {{"--socket", "-1"}, "", "", 0, -1, ""},
      {{"--connect", "127.0.0.1:8888"}, "", "", 0, -1, "127.0.0.1:8888"},
      {{"--connect=[::1]:2323"}, "", "", 0, -1, "[::1]:2323"},
      {{"GAME.CFG", "-n", "2", "-d", "/tmp/x"}, "GAME.CFG", "/tmp/x", 2, -1, ""},
      {{"-d", "-l"}, "", "-l", 0, -1, ""},  // a value is the next argument, whatever it looks like
      {{"--", "-odd.cfg"}, "-odd.cfg", "", 0, -1, ""},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    // Stops at the first refused row, since the fields of a failed parse say nothing.
    ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
    EXPECT_EQ(p.line.config_file, c.config) << c.args[0];
    EXPECT_EQ(p.line.drop_path, c.drop) << c.args[0];
    EXPECT_EQ(p.line.node, c.node) << c.args[0];
    EXPECT_EQ(p.line.socket_fd, c.socket) << c.args[0];
    EXPECT_EQ(p.line.connect, c.connect) << c.args[0];
  }
}

TEST(CommandLine, SysopConsoleTakesAnOptionalNode) {
  // The argument after --sysop is its node if it is a number and the config file if it is not, so
  // "2", "GAME.CFG" fills both. A node given by -n does not carry over to sysop_node, which stays
  // 0.
  const struct {
    std::vector<std::string> args;
    int node;
    std::string config;
  } cases[] = {
      {{"--sysop"}, 0, ""},
      {{"--sysop", "3"}, 3, ""},
      {{"--sysop", "GAME.CFG"}, 0, "GAME.CFG"},
      {{"--sysop", "2", "GAME.CFG"}, 2, "GAME.CFG"},
      {{"-n", "4", "--sysop"}, 0, ""},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.line.sysop);
    EXPECT_EQ(p.line.sysop_node, c.node) << c.args.size();
    EXPECT_EQ(p.line.config_file, c.config);
  }
  EXPECT_FALSE(parse({}).line.sysop);
  // The node may only follow as a separate argument; the form with an equals sign is an error.
  EXPECT_FALSE(parse({"--sysop=3"}).ok);
  // 0 and 65536 lie just outside the range. "-2" shows that a negative number after --sysop is
  // judged as a node and not as an unknown option.
  for (const char* bad : {"0", "65536", "-2"}) {
    const Parsed p = parse({"--sysop", bad});
    EXPECT_FALSE(p.ok) << bad;
    EXPECT_NE(p.error.find("a node number from 1 to 65535"), std::string::npos) << p.error;
  }
}

TEST(CommandLine, Switches) {
  Parsed p = parse({"-l", "--telnet", "--utf8", "--stdio"});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.line.local);
  EXPECT_TRUE(p.line.stdio);
  EXPECT_TRUE(p.line.telnet);
  EXPECT_FALSE(p.line.no_telnet);
  EXPECT_EQ(p.line.charset, Charset::Utf8);

  // Each of the two telnet switches clears the other's flag, so both can never be set at once. The
  // charset is a single field, where the later --cp437 replaces --utf8.
  p = parse({"--local", "--telnet", "--no-telnet", "--utf8", "--cp437"});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.line.local);
  EXPECT_FALSE(p.line.telnet);  // the last of the two wins
  EXPECT_TRUE(p.line.no_telnet);
  EXPECT_EQ(p.line.charset, Charset::Cp437);

  p = parse({"-h"});
  EXPECT_TRUE(p.ok && p.line.help);
  p = parse({"--help"});
  EXPECT_TRUE(p.ok && p.line.help);
  p = parse({"--version"});
  EXPECT_TRUE(p.ok && p.line.version && !p.line.help);
}

TEST(CommandLine, Mistakes) {
  // Short switches cannot be bundled, so "-lh" is refused as a whole. An argument that starts with
  // a slash counts as a positional, which makes GAME.CFG after it the one too many. An empty value
  // is refused like a missing one, in both "-d" with an empty argument and "--dropfile=".
  const struct {
    std::vector<std::string> args;
    const char* mentioned;  // the reason names the culprit
  } cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"-x"}, "-x"},
      {{"-lh"}, "-lh"},
      {{"-"}, "-"},
      {{"/D/sbbs/node1/DOOR.SYS", "GAME.CFG"}, "GAME.CFG"},  // a second positional
      {{"ONE.CFG", "TWO.CFG"}, "TWO.CFG"},
      {{"-d"}, "-d"},
      {{"--dropfile"}, "--dropfile"},
      {{"-d", ""}, "-d"},
      {{"--dropfile="}, "--dropfile"},
      {{"-n", "zero"}, "-n"},
      {{"-n", "0"}, "-n"},
      {{"--node", "65536"}, "--node"},
      {{"--node", "3x"}, "--node"},
      {{"-s", "-2"}, "-s"},
      {{"-s", "fd"}, "-s"},
      {{"--connect", "localhost"}, "--connect"},
      {{"--connect", ":23"}, "--connect"},
      {{"--connect", "host:0"}, "--connect"},
      {{"--connect", "host:65536"}, "--connect"},
      {{"--local=yes"}, "--local"},
      {{"--telnet=1"}, "--telnet"},
      {{""}, "empty"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_NE(p.error.find(c.mentioned), std::string::npos) << c.args[0] << " -> " << p.error;
  }
}

TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = command_line_usage("/sbbs/xtrn/morvante/morvante");
  EXPECT_EQ(usage.rfind("Usage: /sbbs/xtrn/morvante/morvante [options] [CONFIG]\n", 0), 0u);
  for (const char* option : {"-d, --dropfile PATH", "-n, --node N", "-l, --local",
                             "-s, --socket FD", "--connect HOST:PORT", "--telnet", "--no-telnet",
                             "--utf8", "--cp437", "--stdio", "-h, --help", "--version", "CONFIG"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(command_line_usage(nullptr).rfind("Usage: morvante ", 0), 0u);
  // The sysop reads where the door looks when the BBS's command line names none.
  EXPECT_NE(usage.find("CONFIG                the configuration file (default: MORVANTE.CFG"),
            std::string::npos)
      << usage;
}

std::string source_file(const std::string& name) {
  // A file that cannot be opened yields an empty string, not an error, so the caller has to check
  // for that.
  std::ifstream in(std::string(MORVANTE_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The long options that the usage text lists, each as "--name".
std::vector<std::string> long_options_of(const std::string& usage) {
  std::vector<std::string> options;
  for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
    size_t end = at + 2;
    // The dash is part of a name, so "--no-telnet" is taken whole and not as "--no". The cast is
    // needed because isalnum is undefined for negative char values.
    while (end < usage.size() &&
           (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) {
      ++end;
    }
    options.push_back(usage.substr(at, end - at));
    // The loop step adds 2, so the next search begins exactly at end. In "--cp437 --stdio" the
    // first name ends at 7, at becomes 5, and the search goes on from 7.
    at = end - 2;
  }
  return options;
}

// The sysop reads the options in three places; each lists every one.
TEST(CommandLine, EveryOptionOfTheUsageIsInTheReadmeAndTheBbsGuide) {
  const std::vector<std::string> options = long_options_of(command_line_usage("morvante"));
  // Guards against an empty list, with which the loops below would pass without checking anything.
  ASSERT_GE(options.size(), 10u);
  for (const char* doc : {"README.md", "docs/bbs/README.md"}) {
    const std::string text = source_file(doc);
    ASSERT_FALSE(text.empty()) << doc;
    for (const std::string& option : options) {
      // Only the opening backquote is matched, so an option may be documented together with its
      // value inside the same quotes.
      EXPECT_NE(text.find("`" + option), std::string::npos) << option << " in " << doc;
    }
  }
}

}  // namespace
