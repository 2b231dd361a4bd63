// morleague: the nightly step of an InterBBS league, run from the BBS's
// event after the mailer's last poll.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "league/league_config.h"
#include "league/league_log.h"
#include "league/nightly_step.h"
#include "league/packet_signature.h"

namespace {

constexpr const char* USAGE =
    "Usage: morleague [CONFIG]\n"
    "Runs the night's league step for this board: a member sends its month to\n"
    "the hub and takes the hub's standings; the hub takes every member's month,\n"
    "merges and sends the standings back. Both write the league bulletins.\n"
    "CONFIG is MORLEAGUE.CFG in the current folder unless given.\n"
    "Exit codes: 0 done (refused packets are logged, not failures),\n"
    "1 configuration or file failure, 2 wrong arguments.\n";

}  // namespace

// Until the configuration is read there is no log file to write to, so failures up to
// run_nightly_step go to stderr. Its result becomes the exit code.
int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs(USAGE, stderr);
    return LEAGUE_EXIT_USAGE;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(USAGE, stdout);
    return LEAGUE_EXIT_DONE;
  }
  // The path is kept because run_nightly_step needs it too, for its check of the output files.
  const std::string config_path = argc == 2 ? argv[1] : "MORLEAGUE.CFG";
  LeagueConfig config;
  const std::string error = read_league_config(config_path, config);
  if (!error.empty()) {
    std::fprintf(stderr, "morleague: %s\n", error.c_str());
    return LEAGUE_EXIT_FAILED;
  }
  // The file holds the league key.
  struct stat info;
  // The mask picks the group and other bits: mode 0640 leaves 040 and warns, 0600 leaves nothing.
  // This is only a warning and the run goes on.
  if (stat(config_path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
    std::fprintf(stderr,
                 "morleague: %s may be read by others; it holds the league key (chmod 600)\n",
                 config_path.c_str());
  // Must come before the nightly step, which signs packets and checks signatures.
  if (!start_signatures()) {
    std::fputs("morleague: the crypto library cannot start\n", stderr);
    return LEAGUE_EXIT_FAILED;
  }
  // The log lives here for the whole run; the step gets only a reference to it.
  const LeagueLog log(config.log_file);
  return run_nightly_step(config, config_path, log);
}
