// How long a league's nightly step takes at 50 boards of 1,000 callers
// each: the hub taking 49 members' packets and its own board's month,
// merging and sending the standings to 49 file boxes, and a member sending
// its month and taking the standings. Prints figures.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_log.h"
#include "league/league_state.h"
#include "league/nightly_step.h"
#include "league/packet_signature.h"
#include "shared/data_file_names.h"
#include "shared/text_field.h"
#include "tests/support/record_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

// Builds a hub and a member directory in scratch space, runs the nightly step on each for several
// rounds and prints the times. Before each hub round it writes new member packets and the hub's
// own records, outside the timed span. The hub rounds run first inside this process and then as
// the separate program, whose figures are left out if a round fails. The member part must come
// last, because it reads the standings that the hub left in box-1.
constexpr int BOARDS = 50;
constexpr int CALLERS = 1000;
constexpr int NIGHTS = 5;
// Both configurations and the signing of the made-up packets use this key; they have to agree for
// the step to accept the packets.
const std::string KEY(64, 'e');

double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Board 0 is the hub and board 1 the measured member. The numbers must match the addresses written
// out in the configurations in main.
std::string address_of(int board) { return "21:1/" + std::to_string(100 + board); }

std::vector<EntryLine> callers_of(int board) {
  int year = 0, month = 0;
  this_month(year, month);
  std::vector<EntryLine> out;
  // Plain arithmetic gives the same points on every run: caller 40 of board 2 gets (316760 + 62) %
  // 250000 = 66822. Wins never exceed games, because 20 divides 300 and so i % 20 is at most i %
  // 300.
  for (int i = 0; i < CALLERS; ++i)
    out.push_back({address_of(board), uint32_t((i * 7919 + board * 31) % 250000), uint32_t(i % 300),
                   i % 20, month, 1, year,
                   "Caller " + std::to_string(board) + "-" + std::to_string(i)});
  return out;
}

void write_month(const std::string& door, int board) {
  std::filesystem::create_directories(door);
  std::string bytes;
  for (const EntryLine& e : callers_of(board)) {
    // Zeroed first, so fields not set below have the same bytes in every record.
    PlayerRecord r{};
    copy_text_field(r.userName, sizeof r.userName, e.name.c_str());
    r.totalPoints = e.points;
    r.gamesPlayed = e.games;
    r.gamesWon = int16_t(e.wins);
    r.visitMonth = uint8_t(e.month);
    r.visitDay = uint8_t(e.day);
    r.visitYear = int16_t(e.year);
    bytes += encode_record(r);
  }
  write_whole_file(door + "/" + USER_DATA_FILE, bytes);
}

std::string member_packet(int board, uint64_t sequence, const LeagueKey& key) {
  LeaguePacket p;
  p.kind = PacketKind::Scores;
  p.league = "Bench Ring";
  p.from = address_of(board);
  this_month(p.year, p.month);
  p.sequence = sequence;
  p.entries = callers_of(board);
  BoardLine b{p.from, uint32_t(CALLERS), 0, "Board " + std::to_string(board)};
  // The board's points start at 0 and are summed from the packet's own entries, so the two always
  // agree. The sum is at most 1,000 times 249,999.
  for (const EntryLine& e : p.entries) b.points += e.points;
  p.boards.push_back(b);
  return signed_packet(p, key);
}

// The built program as the sysop's event starts it, when the build has one.
double run_program_night(const std::string& config_path) {
#ifdef MORVANTE_BINARY_DIR
  const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morleague";
  const double start = now_seconds();
  std::fflush(stdout);  // or the child's freopen writes the figures again
  const pid_t pid = fork();
  if (pid == 0) {
    // The child silences its own output before the exec. It leaves through _exit on failure, so
    // that it does not run the parent's exit handlers or flush its buffers a second time.
    if (freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr)
      _exit(127);
    // Returns only when the program could not be started.
    execl(program.c_str(), program.c_str(), config_path.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Includes starting the process and reading its configuration, which run_night does not time.
  const double took = now_seconds() - start;
  // A signal or a nonzero exit code gives -1 instead of a time.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
#else
  (void)config_path;
  return -1;
#endif
}

double run_night(const std::string& config_path) {
  LeagueConfig config;
  // An empty answer means the configuration was read; any text is an error and gives up the night.
  if (!read_league_config(config_path, config).empty()) return -1;
  // Points stdout at the null device so that the step's own messages do not mix with the figures.
  // It must be put back before anything else is printed.
  std::FILE* saved = stdout;
  stdout = std::fopen("/dev/null", "w");
  const double start = now_seconds();
  const int result = run_nightly_step(config, config_path, LeagueLog(config.log_file));
  const double took = now_seconds() - start;
  std::fclose(stdout);
  stdout = saved;
  return result == LEAGUE_EXIT_DONE ? took : -1;
}

void print_figures(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  // Needs at least one time. With five sorted times, index 5 / 2 = 2 is the middle one.
  std::printf("%-58s median %7.1f ms, fastest %7.1f ms, slowest %7.1f ms (%d nights)\n", what,
              times[times.size() / 2] * 1e3, times.front() * 1e3, times.back() * 1e3, NIGHTS);
}

}  // namespace

int main() {
  // Has to come before any key or packet is handled.
  if (!start_signatures()) return 1;
  LeagueKey key;
  if (!parse_league_key(KEY, key)) return 1;
  const ScratchDir scratch("morleague-bench");
  const std::string hub = scratch.file("hub");
  std::string cfg =
      "LEAGUE Bench Ring\nADDRESS 21:1/100\nBOARD Board 0\nHUB 21:1/100\nKEY " + KEY +
      "\nDOORDIR door\nINBOUND in\nPLAINBULLETIN LEAGUE.ASC\nANSIBULLETIN LEAGUE.ANS\n"
      "RIPBULLETIN LEAGUE.RIP\n";
  std::filesystem::create_directories(hub + "/in");
  // Starts at 1, since the hub's own board brings its month through its door directory and not as
  // a packet.
  for (int b = 1; b < BOARDS; ++b) {
    cfg += "MEMBER " + address_of(b) + " box-" + std::to_string(b) + "\n";
    std::filesystem::create_directories(hub + "/box-" + std::to_string(b));
  }
  write_whole_file(hub + "/MORLEAGUE.CFG", cfg);
  write_month(hub + "/door", 0);

  std::vector<double> hub_times;
  // Rises by one each night and runs on through the program's loop below, so no two nights share a
  // number.
  uint64_t sequence = uint64_t(time(nullptr)) + 1000;
  for (int night = 0; night < NIGHTS; ++night) {
    // Every member's month changed a little since last night.
    ++sequence;
    for (int b = 1; b < BOARDS; ++b) {
      std::string packet = member_packet(b, sequence, key);
      write_whole_file(hub + "/in/m" + std::to_string(b) + ".mlp", packet);
    }
    // A changed caller, so the hub merges and sends every night.
    write_month(hub + "/door", night % 2);
    // The clock starts inside run_night, so making and signing the 49 packets is not counted.
    const double took = run_night(hub + "/MORLEAGUE.CFG");
    if (took < 0) return 1;
    hub_times.push_back(took);
  }
  char what[128];
  std::snprintf(what, sizeof what, "hub night, %d boards x %d callers:", BOARDS, CALLERS);
  print_figures(what, hub_times);
  std::vector<double> program_times;
  for (int night = 0; night < NIGHTS; ++night) {
    ++sequence;
    for (int b = 1; b < BOARDS; ++b)
      write_whole_file(hub + "/in/m" + std::to_string(b) + ".mlp", member_packet(b, sequence, key));
    write_month(hub + "/door", night % 2);
    const double took = run_program_night(hub + "/MORLEAGUE.CFG");
    // The program is optional: a build without it gives -1 on the first night, and the benchmark
    // carries on.
    if (took < 0) break;
    program_times.push_back(took);
  }
  // Figures are printed only for a full set of nights.
  if (program_times.size() == size_t(NIGHTS)) {
    std::snprintf(what, sizeof what, "the same, as the morleague program:");
    print_figures(what, program_times);
  }
  std::printf(
      "  standings packet %zu bytes to each of %d file boxes\n",
      std::filesystem::file_size(std::filesystem::directory_iterator(hub + "/box-1")->path()),
      BOARDS - 1);

  const std::string member = scratch.file("member");
  std::filesystem::create_directories(member + "/in");
  std::filesystem::create_directories(member + "/box");
  write_whole_file(member + "/MORLEAGUE.CFG",
                   "LEAGUE Bench Ring\nADDRESS 21:1/101\nBOARD Board 1\nHUB 21:1/100\nKEY " + KEY +
                       "\nDOORDIR door\nINBOUND in\nHUBBOX box\nPLAINBULLETIN LEAGUE.ASC\n"
                       "ANSIBULLETIN LEAGUE.ANS\nRIPBULLETIN LEAGUE.RIP\n");
  write_month(member + "/door", 1);
  // Takes the first file found in the box, so the hub nights must have left one there.
  const std::string standings =
      read_whole_file(std::filesystem::directory_iterator(hub + "/box-1")->path().string());
  std::vector<double> member_times;
  for (int night = 0; night < NIGHTS; ++night) {
    // The same standings are put into the inbound directory before each night, so every run finds
    // a packet waiting.
    write_whole_file(member + "/in/s.mlp", standings);
    const double took = run_night(member + "/MORLEAGUE.CFG");
    if (took < 0) return 1;
    member_times.push_back(took);
  }
  std::snprintf(what, sizeof what, "member night, %d callers, standings of %d boards:", CALLERS,
                BOARDS);
  print_figures(what, member_times);
  std::printf(
      "  scores packet %zu bytes to the hub\n",
      std::filesystem::file_size(std::filesystem::directory_iterator(member + "/box")->path()));
  return 0;
}
