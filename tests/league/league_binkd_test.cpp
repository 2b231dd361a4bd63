// Three boards linked by real binkd mailers on loopback: a hub (which is a
// board too) and two members with session passwords. Each board's nightly
// step runs as the sysop's event runs it; the mailers poll; the standings
// bulletins on both members must be byte for byte what the merge worked
// out in this test gives. Then bad packets travel the same way, each
// refused or harmless with its log line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <map>

#include "league/packet_signature.h"
#include "tests/league/league_fixture.h"

namespace {

using namespace league_test;

constexpr const char* BINKD = "/usr/sbin/binkd";

// A port free right now on loopback: the system picks it.
int free_port() {
  // The port stays zero from the value initialisation, so bind lets the kernel choose one.
  // getsockname then overwrites address with the choice, which is still in network byte order. The
  // socket is closed before returning so that a mailer can bind the same port; any failure gives
  // -1.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return -1;
  close(fd);
  return ntohs(address.sin_port);
}

// One mailer on loopback. Its config, inbounds, outgoing boxes and logs all lie below root, so the
// nodes share no files and reach each other only through sessions.
struct Node {
  std::string root;
  std::string address;
  std::string password;  // its session password with the hub; "-" for none
  int port;
};

// Makes the folders first, because the config names them and the league step reads and writes some
// of them too. The node_lines are complete config lines, appended as given. The stream closes on
// return, so the file is whole before a mailer starts.
void write_binkd_config(const Node& node, const std::vector<std::string>& node_lines) {
  for (const char* folder : {"out", "in", "inunsec", "tmp", "bulletins"})
    fs::create_directories(node.root + "/" + folder);
  std::ofstream cfg(node.root + "/binkd.cfg");
  cfg << "domain fidonet " << node.root << "/out 21\n"
      << "address " << node.address << "@fidonet\n"
      << "sysname \"Node " << node.address << "\"\nsysop \"Test Sysop\"\n"
      << "location \"Loopback\"\nnodeinfo 115200,TCP,BINKP\n"
      << "iport " << node.port << "\n"
      << "inbound " << node.root << "/in\n"
      << "inbound-nonsecure " << node.root << "/inunsec\n"
      << "temp-inbound " << node.root << "/tmp\n"
      << "log " << node.root << "/binkd.log\nloglevel 4\n"
      << "pid-file " << node.root << "/binkd.pid\n";
  for (const std::string& line : node_lines) cfg << line << "\n";
}

class LeagueOverBinkd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here still runs TearDown, which finds server_ at -1 and has nothing to stop.
    if (access(BINKD, X_OK) != 0)
      GTEST_SKIP() << "binkd is not installed (tools/bootstrap installs it)";
    ASSERT_TRUE(start_signatures());
    const std::string root = dir_.path();
    hub_ = {root + "/hub", HUB_ADDRESS, "-", free_port()};
    m1_ = {root + "/m1", "21:1/101", "pw-first", free_port()};
    m2_ = {root + "/m2", "21:1/102", "pw-second", free_port()};
    stranger_ = {root + "/stranger", "21:1/999", "-", free_port()};
    ASSERT_GT(hub_.port, 0);
    // The last field is the box whose files go to this member. substr(5) drops "21:1/", so
    // 21:1/101 gets box-101, the same name its MEMBER line uses in the hub's MORLEAGUE.CFG.
    const auto hub_line = [&](const Node& member) {
      return "node " + member.address + "@fidonet 127.0.0.1:" + std::to_string(member.port) + " " +
             member.password + " - " + hub_.root + "/box-" + member.address.substr(5);
    };
    // The stranger gets no node line here, so the hub knows no password for it and its files land
    // in inunsec instead of in.
    write_binkd_config(hub_, {hub_line(m1_), hub_line(m2_)});
    for (const Node* n : {&m1_, &m2_, &stranger_}) {
      write_binkd_config(*n, {"node " + std::string(HUB_ADDRESS) +
                              "@fidonet 127.0.0.1:" + std::to_string(hub_.port) + " " +
                              n->password + " - " + n->root + "/box-hub"});
      fs::create_directories(n->root + "/box-hub");
    }
    fs::create_directories(hub_.root + "/box-101");
    fs::create_directories(hub_.root + "/box-102");

    // The stranger is left out: it has no door and no league config, and serves only to mail a
    // packet made by hand.
    for (const auto& [node, board] :
         {std::pair{&hub_, &hub_board_}, {&m1_, &first_}, {&m2_, &second_}})
      write_door(node->root, *board);
    // The hub is a board too.
    write_whole_file(hub_.root + "/MORLEAGUE.CFG",
                     config_text(HUB_ADDRESS, hub_board_.name,
                                 "DOORDIR door\nINBOUND in\nUNSECUREINBOUND inunsec\n"
                                 "MEMBER 21:1/101 box-101\nMEMBER 21:1/102 box-102\n" +
                                     bulletin_lines(hub_.root)));
    // HUBBOX names the folder that the member's binkd config gives as the hub's box, so what the
    // league step leaves there goes out with the next poll.
    for (const auto& [node, board] : {std::pair{&m1_, &first_}, {&m2_, &second_}})
      write_whole_file(
          node->root + "/MORLEAGUE.CFG",
          config_text(node->address, board->name,
                      "DOORDIR door\nINBOUND in\nHUBBOX box-hub\n" + bulletin_lines(node->root)));

    // The hub's mailer runs as a child for the whole test. Its output goes to server.out, and the
    // parent keeps the pid for TearDown.
    server_ = fork();
    if (server_ == 0) {
      const int out = open((hub_.root + "/server.out").c_str(), O_WRONLY | O_CREAT, 0644);
      dup2(out, 1);
      dup2(out, 2);
      execl(BINKD, BINKD, "-s", (hub_.root + "/binkd.cfg").c_str(), nullptr);
      // Reached only if execl fails. _exit ends the child without running the exit handlers or
      // flushing the stdio buffers it copied from the test process.
      _exit(127);
    }
    // The server is ready once it has written its pid file.
    for (int i = 0; i < 500 && !fs::exists(hub_.root + "/binkd.pid"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 500 rounds of 10 ms, about five seconds, so a server that never came
    // up fails here with its log instead of in a later poll.
    ASSERT_TRUE(fs::exists(hub_.root + "/binkd.pid")) << read_whole_file(hub_.root + "/binkd.log");
  }

  void TearDown() override {
    // The check matters: server_ is -1 when SetUp ended before the fork, and kill with -1 would
    // signal every process this user may signal. waitpid then reaps the child, so the mailer is
    // gone before the fixture's members are destroyed.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
  }

  // One poll of the hub by node's binkd; it ends when nothing is left to send.
  void poll(const Node& node) {
    // A session carries mail both ways, so one poll delivers the node's box and also fetches what
    // the hub holds for it. A failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_EQ(
        run_program(BINKD,
                    {"-p", "-P", std::string(HUB_ADDRESS) + "@fidonet", node.root + "/binkd.cfg"},
                    node.root, node.root + "/poll.out", std::chrono::seconds(60)),
        0)
        << read_whole_file(node.root + "/binkd.log");
  }

  // The board's nightly step; the lines it added to its league log.
  std::string nightly(const Node& node) {
    // The log's size before the run marks where the new lines begin. This relies on the log only
    // growing: substr throws if it became shorter.
    const std::string log = node.root + "/LEAGUE/MORLEAGUE.LOG";
    const size_t before = read_whole_file(log).size();
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(run_program(MORLEAGUE, {"MORLEAGUE.CFG"}, node.root, node.root + "/morleague.out"), 0)
        << read_whole_file(node.root + "/morleague.out");
    return read_whole_file(log).substr(before);
  }

  static std::string this_month_text() {
    int year = 0, month = 0;
    this_month(year, month);
    return month_text(year, month);
  }

  std::string hub_standings() const {
    int year = 0, month = 0;
    this_month(year, month);
    return read_whole_file(hub_.root + "/LEAGUE/" + month_text(year, month) + "/standings.mlp");
  }

  // A scores packet of board from node's address, signed with key.
  std::string scores_packet(const Board& board, uint64_t sequence, const std::string& key_hex,
                            const std::string& league = LEAGUE_NAME, int year = 0) const {
    // The entries come from merging this one board alone, so they have the form the real merge
    // gives. A year of 0 means the current one; any other replaces the year and keeps the month,
    // which makes a packet that is out of date but otherwise sound.
    LeaguePacket p;
    p.kind = PacketKind::Scores;
    p.league = league;
    p.from = board.address;
    this_month(p.year, p.month);
    if (year != 0) p.year = year;
    p.sequence = sequence;
    const LeaguePacket merged = expected_standings({board});
    p.boards = merged.boards;
    p.entries = merged.entries;
    LeagueKey key;
    EXPECT_TRUE(parse_league_key(key_hex, key));
    return signed_packet(p, key);
  }

  ScratchDir dir_{"morleague-binkd"};
  Node hub_, m1_, m2_, stranger_;
  pid_t server_ = -1;
  Board hub_board_{HUB_ADDRESS, "Hub BBS", {{"Zed", 700, 10, 1}, {"Ann", 450, 6, 0}}};
  Board first_{
      "21:1/101", "First BBS", {{"Ann", 500, 10, 1}, {"Bob", 300, 8, 0}, {"Dee", 0, 0, 0}}};
  // Ann again: the same name on another board is another caller. A name
  // with a BBS colour code and a terminal control must reach the bulletins
  // as text.
  Board second_{"21:1/102",
                "Second BBS",
                {{"Ann", 500, 9, 1}, {"Cy", 900, 12, 2}, {"|12Eve\x1b[2J", 650, 7, 1}}};
};

// Runs in phases that build on each other: a full exchange, a quiet round that must change
// nothing, a table of hand-made packets, and a last round in which the members catch up. The hub's
// state carries over throughout, so the order of the steps matters.
TEST_F(LeagueOverBinkd, MembersGetTheMergedStandingsAndBadPacketsChangeNothing) {
  // Night 1: the members send, the hub merges and sends back, the members take it.
  EXPECT_NE(nightly(m1_).find("sent "), std::string::npos);
  EXPECT_NE(nightly(m2_).find("sent "), std::string::npos);
  poll(m1_);
  poll(m2_);
  // Fatal, because the next statement takes the first name from this list.
  ASSERT_EQ(names_in(hub_.root + "/in").size(), 2u) << read_whole_file(hub_.root + "/binkd.log");
  // Copied now because the hub's nightly step removes it from the inbound. It is replayed later,
  // once the hub has seen newer packets from the members.
  const std::string first_packet =
      read_whole_file(hub_.root + "/in/" + names_in(hub_.root + "/in")[0]);
  const std::string hub_night = nightly(hub_);
  EXPECT_NE(hub_night.find("merged "), std::string::npos) << hub_night;
  EXPECT_TRUE(names_in(hub_.root + "/in").empty()) << "taken packets leave the inbound";
  poll(m1_);
  poll(m2_);
  EXPECT_NE(nightly(m1_).find("taken: 21:1/100"), std::string::npos);
  EXPECT_NE(nightly(m2_).find("taken: 21:1/100"), std::string::npos);

  LeaguePacket expected = expected_standings({hub_board_, first_, second_});
  const BulletinBytes want = bulletins_of(&expected);
  EXPECT_EQ(bulletins_in(m1_.root + "/bulletins"), want);
  EXPECT_EQ(bulletins_in(m2_.root + "/bulletins"), want);
  EXPECT_EQ(bulletins_in(hub_.root + "/bulletins"), want);
  const std::string plain = read_whole_file(m1_.root + "/bulletins/LEAGUE.ASC");
  EXPECT_NE(
      plain.find("   1 Cy                                  Second BBS           12        900\r\n"),
      std::string::npos)
      << plain;
  // Cy 900, Zed 700 and Eve 650 fill ranks 1 to 3. The two callers named Ann tie at 500, and the
  // one with 9 in the column before the points stands ahead of the one with 10.
  EXPECT_NE(
      plain.find("   4 Ann                                 Second BBS            9        500\r\n"
                 "   5 Ann                                 First BBS            10        500\r\n"),
      std::string::npos)
      << plain;
  // The bar of the colour code has become "!" and the escape byte "?", so neither can act on a
  // caller's screen.
  EXPECT_NE(plain.find("!12Eve?[2J"), std::string::npos) << "names reach the bulletin as text";

  // A board off-line for a week: its nights pile up one packet per month.
  for (int night = 0; night < 3; ++night) nightly(m2_);
  // Four nightly runs have passed since this member's last poll, yet one file waits: a later
  // packet for the month takes the place of the earlier one.
  EXPECT_EQ(names_in(m2_.root + "/box-hub").size(), 1u);
  poll(m1_);
  poll(m2_);
  EXPECT_EQ(nightly(hub_).find("merged "), std::string::npos) << "nothing changed, nothing sent";
  const std::string standings = hub_standings();
  // The cases below compare against this text, and an unchanged empty string would prove nothing.
  ASSERT_FALSE(standings.empty());

  // The bad packets, each through a real session.
  const std::string other_key(64, 'd');
  // Must lie above the sequences the hub has already taken, or the cases that expect "taken" would
  // be refused as older.
  const uint64_t fresh = uint64_t(time(nullptr)) + 1000;
  std::string cut = scores_packet(first_, fresh, TEST_KEY);
  cut.resize(cut.size() / 2);
  std::string unsigned_packet = scores_packet(first_, fresh, TEST_KEY);
  // Cuts exactly where the signature line starts, leaving the rest whole. The half packet above
  // breaks off earlier, and the two must be told apart in the log.
  unsigned_packet.resize(unsigned_packet.rfind("sig "));
  const Board stranger_board{"21:1/999", "Stranger BBS", {{"Mallory", 99999, 1, 1}}};
  // Cy goes from 900 to 1000, a change the standings would show. The stranger sends it first,
  // correctly signed, so unchanged standings prove that the non-secure inbound was not merged; the
  // member then sends it and it counts.
  Board raised = second_;
  raised.callers[1].points = 1000;
  // If this older packet were taken after the newer one, Cy would fall from 1000 to 950.
  Board raised_less = second_;
  raised_less.callers[1].points = 950;
  // The cases run in order against one hub. The refused ones carry the same sequence as "new, the
  // first time", which must still be taken, so a refusal may not use up a sequence. That packet
  // repeats known scores and leaves the standings alone.
  struct Case {
    const char* what;
    const Node* sender;
    std::string bytes;
    std::string log_line;  // in the hub's league log; empty: none at all
    bool standings_change;
  } cases[] = {
      {"unsigned", &m1_, unsigned_packet, "refused: unsigned", false},
      {"signed with another key", &m1_, scores_packet(first_, fresh, other_key),
       "refused: signature does not match the league key", false},
      {"for another league", &m1_, scores_packet(first_, fresh, TEST_KEY, "Other Ring"),
       "refused: for league \"Other Ring\", not \"Loopback Ring\"", false},
      {"an old packet replayed", &m1_, first_packet, "is older than", false},
      {"for a month long past", &m1_, scores_packet(first_, fresh, TEST_KEY, LEAGUE_NAME, 1999),
       "refused: for month 1999-" + this_month_text().substr(5) + ", not this month or the last",
       false},
      {"from a board that is no member", &m1_, scores_packet(stranger_board, fresh, TEST_KEY),
       "refused: from 21:1/999, which is not a MEMBER of this hub", false},
      {"truncated", &m1_, cut, "refused: truncated", false},
      {"in the non-secure inbound", &stranger_, scores_packet(raised, fresh, TEST_KEY),
       "arrived in the non-secure inbound", false},
      {"new, the first time", &m1_, scores_packet(first_, fresh, TEST_KEY), "taken: 21:1/101",
       false},
      {"the same again", &m1_, scores_packet(first_, fresh, TEST_KEY), "duplicate of 21:1/101",
       false},
      {"the newer of two first", &m2_, scores_packet(raised, fresh + 2, TEST_KEY),
       "taken: 21:1/102", true},
      {"then the older", &m2_, scores_packet(raised_less, fresh + 1, TEST_KEY),
       "sequence " + std::to_string(fresh + 1) + " from 21:1/102 is older than", false},
  };
  std::string last_standings = standings;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case" + std::to_string(++n) + ".mlp";
    // Put straight into the sender's box, past its own league step, so the bytes travel exactly as
    // made.
    write_whole_file(c.sender->root + "/box-hub/" + name, c.bytes);
    poll(*c.sender);
    const bool secure = c.sender != &stranger_;
    EXPECT_TRUE(fs::exists(hub_.root + (secure ? "/in/" : "/inunsec/") + name))
        << read_whole_file(hub_.root + "/binkd.log");
    const std::string lines = nightly(hub_);
    EXPECT_NE(lines.find(name + ": "), std::string::npos) << lines;
    EXPECT_NE(lines.find(c.log_line), std::string::npos) << lines;
    EXPECT_TRUE(names_in(hub_.root + "/in").empty());
    if (!secure) {
      EXPECT_TRUE(fs::exists(hub_.root + "/inunsec/" + name)) << "never read, never moved";
    }
    // Compared with the case before, not with the first baseline, so that the one accepted change
    // is not counted again in the case after it.
    const std::string now = hub_standings();
    EXPECT_EQ(now != last_standings, c.standings_change) << now;
    last_standings = now;
  }

  // The members catch up with the change that was taken.
  poll(m1_);
  poll(m2_);
  nightly(m1_);
  nightly(m2_);
  // Built with Cy at 1000 and without the stranger's board, so any trace of a refused packet would
  // break the byte comparison.
  expected = expected_standings({hub_board_, first_, raised});
  EXPECT_EQ(bulletins_in(m1_.root + "/bulletins"), bulletins_of(&expected));
  EXPECT_EQ(bulletins_in(m2_.root + "/bulletins"), bulletins_of(&expected));
  EXPECT_EQ(names_in(m1_.root + "/in"), std::vector<std::string>{});
}

}  // namespace
