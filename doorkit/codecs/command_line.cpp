/*
 * Turns the program's arguments into a CommandLine, or into one error message at the first
 * argument that does not fit. Parser walks the arguments once, sorting each into a configuration
 * file name, a long option or a short one. Both option forms look up their entry in OPTIONS and
 * meet in use, which applies a switch or fetches and checks a value. The position in the argument
 * list is shared state: whoever consumes a following argument moves it on.
 */
#include "doorkit/codecs/command_line.h"

#include <cstring>

namespace {

// A new option needs an entry here, a row in OPTIONS, a case in apply_value or apply_switch
// according to takes_value, and a line in the usage text. Without the case it is accepted and does
// nothing.
enum class Option {
  DropFile,
  Node,
  Local,
  Socket,
  Connect,
  Telnet,
  NoTelnet,
  Utf8,
  Cp437,
  Stdio,
  Help,
  Version,
  Setup,
  Sysop,
  CheckLock
};

struct OptionSpec {
  // The 0 cannot match by accident: find_short gets the second character of an argument at least
  // two long, which is not a null.
  char short_name;  // 0 when none
  const char* long_name;
  bool takes_value;
  Option option;
};

constexpr OptionSpec OPTIONS[] = {
    {'d', "dropfile", true, Option::DropFile},   {'n', "node", true, Option::Node},
    {'l', "local", false, Option::Local},        {'s', "socket", true, Option::Socket},
    {0, "connect", true, Option::Connect},       {0, "telnet", false, Option::Telnet},
    {0, "no-telnet", false, Option::NoTelnet},   {0, "utf8", false, Option::Utf8},
    {0, "cp437", false, Option::Cp437},          {0, "stdio", false, Option::Stdio},
    {'h', "help", false, Option::Help},          {0, "version", false, Option::Version},
    {0, "setup", true, Option::Setup},           {0, "sysop", false, Option::Sysop},
    {0, "check-lock", false, Option::CheckLock},
};

// A whole argument that is a decimal number from low to high.
bool whole_number(const std::string& text, long low, long high, long& value) {
  if (text.empty() || text.size() > 10) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  return value >= low && value <= high;
}

// HOST:PORT, the host possibly in brackets ([::1]:2323).
bool valid_connect(const std::string& text) {
  // The last colon separates the port, so the colons inside the brackets stay with the host: in
  // [::1]:2323 it is at index 5. ":23" has no host and is refused, as is port 0.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  long port;
  return whole_number(text.substr(colon + 1), 1, 65535, port);
}

// Stores an option's value; returns what the value should have been when it
// is not one, nullptr when it was taken.
const char* apply_value(Option option, const std::string& value, CommandLine& out) {
  long number = 0;
  switch (option) {
    case Option::DropFile:
      if (value.empty()) return "a path";
      out.drop_path = value;
      break;
    case Option::Node:
      if (!whole_number(value, 1, 65535, number)) return "a node number from 1 to 65535";
      out.node = int(number);
      break;
    case Option::Socket:
      // -1 is what some hosts put in for a socket when the caller is on stdio.
      if (!whole_number(value, -1, 1 << 20, number)) return "a descriptor number";
      out.socket_fd = int(number);
      break;
    case Option::Connect:
      if (!valid_connect(value)) return "HOST:PORT";
      out.connect = value;
      break;
    case Option::Setup:
      if (value.empty()) return "a directory";
      out.setup_dir = value;
      break;
    default:
      break;
  }
  return nullptr;
}

// For opposed switches the last one given wins. Each telnet switch clears the other, so both flags
// cannot end up set; --utf8 and --cp437 overwrite the same field.
void apply_switch(Option option, CommandLine& out) {
  switch (option) {
    case Option::Local:
      out.local = true;
      break;
    case Option::Telnet:
      out.telnet = true;
      out.no_telnet = false;
      break;
    case Option::NoTelnet:
      out.no_telnet = true;
      out.telnet = false;
      break;
    case Option::Utf8:
      out.charset = Charset::Utf8;
      break;
    case Option::Cp437:
      out.charset = Charset::Cp437;
      break;
    case Option::Stdio:
      out.stdio = true;
      break;
    case Option::Help:
      out.help = true;
      break;
    case Option::Version:
      out.version = true;
      break;
    case Option::Sysop:
      out.sysop = true;
      break;
    case Option::CheckLock:
      out.check_lock = true;
      break;
    default:
      break;
  }
}

// Names must match in full; abbreviations are unknown options.
const OptionSpec* find_long(const std::string& name) {
  for (const OptionSpec& spec : OPTIONS)
    if (name == spec.long_name) return &spec;
  return nullptr;
}

const OptionSpec* find_short(char name) {
  for (const OptionSpec& spec : OPTIONS)
    if (spec.short_name == name) return &spec;
  return nullptr;
}

class Parser {
 public:
  Parser(int argc, char** argv, CommandLine& out, std::string& error)
      : argc_(argc), argv_(argv), out_(out), error_(error) {}

  bool run() {
    bool options_done = false;
    // i_ is a member so that take_value and take_sysop_node can step over an argument they used;
    // the loop's own increment then goes on to the next.
    for (i_ = 1; i_ < argc_; ++i_) {
      const std::string arg = argv_[i_] ? argv_[i_] : "";
      bool ok;
      // Empty arguments and a lone "-" also go to positional, which refuses them. After "--"
      // everything does, so "-- -x" names a configuration file called -x.
      if (options_done || arg.size() < 2 || arg[0] != '-') {
        ok = positional(arg);
      } else if (arg == "--") {
        options_done = ok = true;
      } else if (arg[1] == '-') {
        ok = long_option(arg);
      } else {
        ok = short_option(arg);
      }
      // Stops at the first error, leaving in out what earlier arguments set. --help and --version
      // merely set flags, so a bad argument after them still fails.
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool fail(const std::string& reason) {
    error_ = reason;
    return false;
  }

  bool positional(const std::string& arg) {
    if (arg == "-") return fail("unknown option -");
    if (!out_.config_file.empty())
      return fail("only one configuration file may be given, not also \"" + arg + "\"");
    if (arg.empty()) return fail("the configuration file name is empty");
    out_.config_file = arg;
    return true;
  }

  // The value of an option: attached (--node=3, -n3) or the next argument.
  bool take_value(const std::string& name, const std::string* attached, std::string& value) {
    // An attached value counts even when empty: --node= is refused for its empty value and does
    // not reach for the next argument.
    if (attached) {
      value = *attached;
      return true;
    }
    if (i_ + 1 >= argc_ || !argv_[i_ + 1]) return fail("option " + name + " needs a value");
    // The next argument is taken whatever it looks like. That lets "--socket -1" work, and also
    // makes "--dropfile --local" use --local as the path.
    value = argv_[++i_];
    return true;
  }

  bool use(const OptionSpec& spec, const std::string& name, const std::string* attached) {
    if (!spec.takes_value) {
      if (attached) return fail("option " + name + " takes no value");
      apply_switch(spec.option, out_);
      // As --sysop is listed as a switch, "--sysop=3" is refused above; the number has to be a
      // separate argument.
      if (spec.option == Option::Sysop) return take_sysop_node();
      return true;
    }
    std::string value;
    if (!take_value(name, attached, value)) return false;
    const char* wanted = apply_value(spec.option, value, out_);
    if (!wanted) return true;
    return fail("option " + name + " needs " + wanted + ", not \"" + value + "\"");
  }

  // --sysop's NODE is optional: a following number is taken as it.
  bool take_sysop_node() {
    if (i_ + 1 >= argc_ || !argv_[i_ + 1]) return true;
    const std::string next = argv_[i_ + 1];
    long node = 0;
    // The range is wider than the valid node numbers on purpose of the check below: 0, -5 and
    // 70000 are recognised as numbers and refused there. Other text is left for run to handle, so
    // "--sysop my.cfg" still names a configuration file, and "--sysop -- 3" names one called 3.
    if (!whole_number(next, -99999, 99999999, node)) return true;  // the configuration file
    if (node < 1 || node > 65535)
      return fail("option --sysop needs a node number from 1 to 65535, not \"" + next + "\"");
    out_.sysop_node = int(node);
    ++i_;
    return true;
  }

  bool long_option(const std::string& arg) {
    // Splits at the first "=", so later ones belong to the value. Without one, find returns npos
    // and substr yields the whole argument. name keeps its dashes for the messages.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = find_long(name.substr(2));
    if (!spec) return fail("unknown option " + name);
    if (equals == std::string::npos) return use(*spec, name, nullptr);
    const std::string value = arg.substr(equals + 1);
    return use(*spec, name, &value);
  }

  bool short_option(const std::string& arg) {
    const OptionSpec* spec = find_short(arg[1]);
    const std::string name = arg.substr(0, 2);
    if (!spec) return fail("unknown option " + arg);
    if (arg.size() == 2) return use(*spec, name, nullptr);
    // Short switches cannot be joined: -lh is an unknown option, not -l and -h. For an option with
    // a value the rest is taken literally, so -n3 gives "3" but -n=3 gives "=3", which is refused.
    if (!spec->takes_value) return fail("unknown option " + arg);
    const std::string value = arg.substr(2);
    return use(*spec, name, &value);
  }

  int argc_;
  char** argv_;
  CommandLine& out_;
  std::string& error_;
  int i_ = 1;
};

}  // namespace

bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error) {
  // Clears both results first, so nothing from an earlier call remains.
  out = CommandLine{};
  error.clear();
  return Parser(argc, argv, out, error).run();
}

std::string command_line_usage(const char* program) {
  // A null or empty program name falls back to a fixed one, since argv[0] may be either.
  const std::string name = program && *program ? program : "morvante";
  return "Usage: " + name +
         " [options] [CONFIG]\n"
         "  CONFIG                the configuration file (default: MORVANTE.CFG in the\n"
         "                        folder the door is started in)\n"
         "  -d, --dropfile PATH   the drop file, or the directory that holds it\n"
         "  -n, --node N          this node's number\n"
         "  -l, --local           play on this terminal, without a drop file\n"
         "  -s, --socket FD       talk to the caller on this inherited socket\n"
         "      --connect HOST:PORT  connect to the BBS at HOST:PORT and talk there\n"
         "      --telnet          the connection carries raw telnet\n"
         "      --no-telnet       the connection carries clean bytes (no telnet)\n"
         "      --stdio           the caller is on standard input/output, whatever the\n"
         "                        drop file's descriptor says\n"
         "      --utf8            send UTF-8 to the caller instead of CP437\n"
         "      --cp437           send CP437 bytes to the caller\n"
         "                        (without either, a caller on a socket, telnet or\n"
         "                        serial line is asked what the terminal takes)\n"
         "  -h, --help            show this text\n"
         "      --version         show the version\n"
         "      --setup DIR       make DIR a door directory (screens, sample MORVANTE.CFG\n"
         "                        and MORBOARD.CFG); files already there are kept\n"
         "      --sysop [NODE]    watch the door running on NODE (from its directory):\n"
         "                        the sysop's console, see docs/sysop-console.md\n"
         "      --check-lock      test whether this folder's locks reach other machines\n";
}
