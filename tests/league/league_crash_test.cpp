// morleague killed at each file call of a night in turn (strace injects
// SIGKILL, so the call never runs), then run again: every file of the
// standings and every bulletin is, at the kill, either what it was before
// the night or what the night makes of it, never a mix; the next night
// ends where an unbroken one ends, and no packet is lost on the way.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "league/packet_signature.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

constexpr const char* STRACE = "/usr/bin/strace";
constexpr const char* TRACED =
    "trace=openat,read,write,fsync,fchmod,close,rename,unlink,mkdir,getdents64,newfstatat";

bool strace_can_trace() {
  if (access(STRACE, X_OK) != 0) return false;
  return std::system((std::string(STRACE) + " -o /dev/null -e trace=none /bin/true >/dev/null 2>&1")
                         .c_str()) == 0;
}

// The names of the traced calls, in order, from the one that opens the
// configuration on (the loader's calls before it touch nothing of ours).
std::vector<std::string> calls_of(const std::string& trace) {
  std::vector<std::string> names;
  std::istringstream in(trace);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of("0123456789 ");
    const size_t paren = line.find('(', start);
    if (start == std::string::npos || paren == std::string::npos ||
        line.compare(start, 3, "+++") == 0)
      continue;
    if (line.find("MORLEAGUE.CFG") != std::string::npos) started = true;
    if (started) names.push_back(line.substr(start, paren - start));
  }
  return names;
}

// A stored standings packet with what differs between two runs of the same
// night (its sequence number, and so its signature) taken out.
std::string without_sequence(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("sequence ", 0) != 0 && line.rfind("sig ", 0) != 0) out += line + "\n";
  return out;
}

class LeagueCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here";
    // A sanitizer build's leak check cannot run under ptrace and would fail
    // every traced run at its end; the other league tests keep it.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ASSERT_TRUE(start_signatures());
    ASSERT_TRUE(parse_league_key(TEST_KEY, key_));
  }

  std::string packet_of(const Board& board, uint64_t sequence, PacketKind kind) const {
    LeaguePacket p = expected_standings({board});
    p.kind = kind;
    p.league = LEAGUE_NAME;
    p.from = kind == PacketKind::Scores ? board.address : HUB_ADDRESS;
    this_month(p.year, p.month);
    p.sequence = sequence;
    return signed_packet(p, key_);
  }

  // The files a kill may catch: every standings file and bulletin.
  std::map<std::string, std::string> watched(const std::string& root) const {
    std::map<std::string, std::string> out;
    int year = 0, month = 0;
    this_month(year, month);
    const std::string standings = root + "/LEAGUE/" + month_text(year, month) + "/standings.mlp";
    out["standings"] =
        fs::exists(standings) ? without_sequence(read_whole_file(standings)) : "(none)";
    for (const char* name : {"LEAGUE.ASC", "LEAGUE.ANS", "LEAGUE.RIP"}) {
      const std::string path = root + "/bulletins/" + name;
      out[name] = fs::exists(path) ? read_whole_file(path) : "(none)";
    }
    return out;
  }

  int night(const std::string& root, const std::vector<std::string>& strace_args = {}) const {
    std::vector<std::string> args = strace_args;
    if (args.empty()) return run_program(MORLEAGUE, {"MORLEAGUE.CFG"}, root, root + "/out.log");
    args.insert(args.end(), {MORLEAGUE, "MORLEAGUE.CFG"});
    return run_program(STRACE, args, root, root + "/out.log");
  }

  // Kills the night at every traced call in turn; pristine is copied to
  // root before each run.
  void kill_at_every_call(const std::string& pristine, const std::string& root) {
    const auto lay_out = [&]() {
      fs::remove_all(root);
      fs::copy(pristine, root, fs::copy_options::recursive);
    };
    lay_out();
    const std::map<std::string, std::string> before = watched(root);
    const std::string trace = dir_.file("night.trace");
    ASSERT_EQ(night(root, {"-f", "-o", trace, "-e", TRACED}), 0)
        << read_whole_file(root + "/out.log");
    const std::map<std::string, std::string> after = watched(root);
    ASSERT_NE(before, after) << "the night changes the standings";
    ASSERT_TRUE(names_in(root + "/in").empty());
    const std::vector<std::string> calls = calls_of(read_whole_file(trace));
    ASSERT_GT(calls.size(), 20u);
    std::map<std::string, int> ordinal;
    for (const std::string& call : calls) {
      const int when = ++ordinal[call];
      SCOPED_TRACE("killed at " + call + " number " + std::to_string(when));
      lay_out();
      const std::string inject = "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when);
      ASSERT_EQ(night(root, {"-f", "-o", "/dev/null", "-e", TRACED, "-e", inject}), 128 + SIGKILL);
      const std::map<std::string, std::string> crashed = watched(root);
      for (const auto& [file, bytes] : crashed)
        EXPECT_TRUE(bytes == before.at(file) || bytes == after.at(file)) << file << ":\n" << bytes;
      ASSERT_EQ(night(root), 0) << read_whole_file(root + "/out.log");
      EXPECT_EQ(watched(root), after);
      EXPECT_TRUE(names_in(root + "/in").empty()) << "every packet taken in the end";
    }
  }

  LeagueKey key_{};
  ScratchDir dir_{"morleague-crash"};
  Board first_{"21:1/101", "First BBS", {{"Ann", 500, 10, 1}, {"Bob", 300, 8, 0}}};
  Board second_{"21:1/102", "Second BBS", {{"Cy", 900, 12, 2}}};
};

TEST_F(LeagueCrash, TheHubsImportAndMergeKilledAtEachFileCall) {
  const std::string pristine = dir_.file("pristine");
  const Board hub_board{HUB_ADDRESS, "Hub BBS", {{"Zed", 700, 10, 1}}};
  write_door(pristine, hub_board);
  for (const char* folder : {"in", "box-101", "box-102", "bulletins"})
    fs::create_directories(pristine + "/" + folder);
  write_whole_file(pristine + "/MORLEAGUE.CFG",
                   config_text(HUB_ADDRESS, "Hub BBS",
                               "DOORDIR door\nINBOUND in\nMEMBER 21:1/101 box-101\n"
                               "MEMBER 21:1/102 box-102\n" +
                                   bulletin_lines(".")));
  // Yesterday's standings, from the first member alone.
  write_whole_file(pristine + "/in/a.mlp", packet_of(first_, 10, PacketKind::Scores));
  ASSERT_EQ(night(pristine), 0) << read_whole_file(pristine + "/out.log");
  // Tonight: the second member's month and the first member's newer one.
  Board first_later = first_;
  first_later.callers[1].points = 800;
  write_whole_file(pristine + "/in/b.mlp", packet_of(second_, 10, PacketKind::Scores));
  write_whole_file(pristine + "/in/c.mlp", packet_of(first_later, 11, PacketKind::Scores));
  kill_at_every_call(pristine, dir_.file("hub"));
}

TEST_F(LeagueCrash, AMembersExportAndImportKilledAtEachFileCall) {
  const std::string pristine = dir_.file("pristine");
  write_door(pristine, first_);
  for (const char* folder : {"in", "box-hub", "bulletins"})
    fs::create_directories(pristine + "/" + folder);
  write_whole_file(pristine + "/MORLEAGUE.CFG",
                   config_text("21:1/101", "First BBS",
                               "DOORDIR door\nINBOUND in\nHUBBOX box-hub\n" + bulletin_lines(".")));
  write_whole_file(pristine + "/in/s1.mlp", packet_of(first_, 5, PacketKind::Standings));
  ASSERT_EQ(night(pristine), 0) << read_whole_file(pristine + "/out.log");
  Board both = first_;
  both.callers.push_back({"Cy", 900, 12, 2});
  write_whole_file(pristine + "/in/s2.mlp", packet_of(both, 6, PacketKind::Standings));
  kill_at_every_call(pristine, dir_.file("member"));
}

}  // namespace
