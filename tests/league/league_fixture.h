#pragma once
// Boards of a test league: a door folder with its month (MORVANTE.DAT
// written with the shared record encoder), a MORLEAGUE.CFG, the folders a
// mailer uses, and the built morleague run on them as a sysop's event runs it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "league/league_bulletins.h"
#include "league/league_config.h"
#include "league/league_log.h"
#include "league/league_state.h"
#include "league/nightly_step.h"
#include "shared/data_file_names.h"
#include "shared/text_field.h"
#include "tests/support/record_bytes.h"
#include "tests/support/scratch_dir.h"

namespace league_test {

namespace fs = std::filesystem;

inline const std::string MORLEAGUE = std::string(MORVANTE_BINARY_DIR) + "/bin/morleague";
inline const std::string TEST_KEY(64, 'c');
constexpr const char* LEAGUE_NAME = "Loopback Ring";
constexpr const char* HUB_ADDRESS = "21:1/100";

struct Caller {
  std::string name;
  uint32_t points;
  uint32_t games;
  int16_t wins;
};

inline PlayerRecord caller_record(const Caller& c) {
  PlayerRecord r{};
  copy_text_field(r.userName, sizeof r.userName, c.name.c_str());
  r.totalPoints = c.points;
  r.gamesPlayed = c.games;
  r.gamesWon = c.wins;
  int year = 0, month = 0;
  this_month(year, month);
  r.visitMonth = uint8_t(month);
  r.visitDay = 1;
  r.visitYear = int16_t(year);
  copy_text_field(r.backgroundColor, sizeof r.backgroundColor, "blue");
  copy_text_field(r.cardColor, sizeof r.cardColor, "white");
  return r;
}

struct Board {
  std::string address;
  std::string name;
  std::vector<Caller> callers;
};

// Runs program with args in folder; its output goes to log. The exit status
// (128 + signal for a killed one), or -1 when it did not end within limit.
inline int run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder, const std::string& log,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The nightly step of the board configured at config_path, in this process;
// its exit code, or -1 when the configuration is refused.
inline int night_in_process(const std::string& config_path) {
  LeagueConfig config;
  if (!read_league_config(config_path, config).empty()) return -1;
  // The log's console copy is not wanted among the test's output.
  std::FILE* saved = stdout;
  stdout = std::fopen("/dev/null", "w");
  const int result = run_nightly_step(config, config_path, LeagueLog(config.log_file));
  std::fclose(stdout);
  stdout = saved;
  return result;
}

inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator(folder, ignored))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The merge as the league promises it, worked out here on its own: every
// caller of every board, most points first, then most wins, then fewest
// games, then board address and name; boards by their callers' points.
inline LeaguePacket expected_standings(const std::vector<Board>& boards) {
  LeaguePacket p;
  p.kind = PacketKind::Standings;
  for (const Board& b : boards) {
    BoardLine line{b.address, uint32_t(b.callers.size()), 0, b.name};
    for (const Caller& c : b.callers) {
      line.points += c.points;
      const PlayerRecord r = caller_record(c);
      p.entries.push_back(
          {b.address, c.points, c.games, c.wins, r.visitMonth, r.visitDay, r.visitYear, c.name});
    }
    p.boards.push_back(line);
  }
  std::sort(p.entries.begin(), p.entries.end(), [](const EntryLine& a, const EntryLine& b) {
    if (a.points != b.points) return a.points > b.points;
    if (a.wins != b.wins) return a.wins > b.wins;
    if (a.games != b.games) return a.games < b.games;
    if (a.address != b.address) return a.address < b.address;
    return a.name < b.name;
  });
  std::sort(p.boards.begin(), p.boards.end(), [](const BoardLine& a, const BoardLine& b) {
    if (a.points != b.points) return a.points > b.points;
    if (a.callers != b.callers) return a.callers > b.callers;
    return a.address < b.address;
  });
  return p;
}

// The three bulletins of standings, as bytes.
struct BulletinBytes {
  std::string plain, ansi, rip;
  bool operator==(const BulletinBytes&) const = default;
};

inline BulletinBytes bulletins_of(const LeaguePacket* standings) {
  LeagueBulletinData data;
  data.league = LEAGUE_NAME;
  this_month(data.year, data.month);
  data.have_this = standings != nullptr;
  if (standings != nullptr) data.this_month = *standings;
  BulletinBytes out;
  const auto render = [&](void (*write)(FILE*, const LeagueBulletinData&), std::string& into) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    write(stream, data);
    std::fclose(stream);
    into.assign(buffer, size);
    std::free(buffer);
  };
  render(write_league_plain, out.plain);
  render(write_league_ansi, out.ansi);
  render(write_league_rip, out.rip);
  return out;
}

inline BulletinBytes bulletins_in(const std::string& folder) {
  return {read_whole_file(folder + "/LEAGUE.ASC"), read_whole_file(folder + "/LEAGUE.ANS"),
          read_whole_file(folder + "/LEAGUE.RIP")};
}

// Lays out a board's door folder and its league configuration under root.
inline void write_door(const std::string& root, const Board& board) {
  std::vector<PlayerRecord> records;
  for (const Caller& c : board.callers) records.push_back(caller_record(c));
  fs::create_directories(root + "/door");
  write_whole_file(root + "/door/" + USER_DATA_FILE, encode_records(records));
}

// The head of a board's MORLEAGUE.CFG: the league, the board, the hub and
// the key; rest adds the board's folders.
inline std::string config_text(const std::string& address, const std::string& board,
                               const std::string& rest) {
  return "LEAGUE " + std::string(LEAGUE_NAME) + "\nADDRESS " + address + "\nBOARD " + board +
         "\nHUB " + HUB_ADDRESS + "\nKEY " + TEST_KEY + "\n" + rest;
}

inline std::string bulletin_lines(const std::string& root) {
  return "PLAINBULLETIN " + root + "/bulletins/LEAGUE.ASC\nANSIBULLETIN " + root +
         "/bulletins/LEAGUE.ANS\nRIPBULLETIN " + root + "/bulletins/LEAGUE.RIP\n";
}

}  // namespace league_test
