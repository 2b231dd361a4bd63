// The built morboard, run as a nightly event runs it, with one file call made
// to fail by strace (an I/O error, a full disk) at each call in turn, from
// its reading of the configuration on: every run leaves either all of the
// last run's bulletins or all of the new ones, says which way it went, and
// leaves no stray file in the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bulletin_test_support.h"
#include "shared/data_file_names.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/traced_calls.h"

namespace {

using bulletin_test::config_file_text;
using bulletin_test::make_record;
using bulletin_test::screen_like_config;

namespace fs = std::filesystem;

const std::string MORBOARD = std::string(MORVANTE_BINARY_DIR) + "/bin/morboard";
constexpr const char* TRACED =
    "trace=openat,fcntl,fstat,newfstatat,pread64,read,write,pwrite64,rename,unlink,fsync,"
    "fchmod,ftruncate,close";
constexpr const char* BULLETINS[] = {"BULL.ANS", "BULL.ASC", "BULL.RIP"};
constexpr const char* CONFIG = "MORBOARD.CFG";

using Files = std::map<std::string, std::string>;

void lay_out(const ScratchDir& dir) {
  for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
  BulletinConfig config = screen_like_config();
  copy_text_field(config.ansi_file, sizeof config.ansi_file, BULLETINS[0]);
  copy_text_field(config.plain_file, sizeof config.plain_file, BULLETINS[1]);
  copy_text_field(config.rip_file, sizeof config.rip_file, BULLETINS[2]);
  dir.write(CONFIG, config_file_text(config));
  for (const char* name : BULLETINS) dir.write(name, std::string("yesterday's ") + name);
  dir.write(LAST_MONTH_FILE, encode_records({make_record("Old Leader", 9, 5, 5000, 12, 1, 2026)}));
  dir.write(ALL_TIME_FILE, encode_records({make_record("Best Ever", 40, 20, 9000, 3, 4, 2025)}));
  dir.write(MONTHLY_TOP_FILE, encode_records({make_record("Ann", 3, 1, 400, 1, 2, 2027),
                                              make_record("Bob", 2, 1, 120, 1, 2, 2027)}));
  dir.write(SINGLE_GAME_FILE, encode_records({make_record("Ann", 1, 1, 300, 1, 2, 2027)}));
}

Files bulletins_of(const ScratchDir& dir) {
  Files out;
  for (const char* name : BULLETINS) out[name] = dir.read(name);
  return out;
}

// Names in the folder that the layout did not put there.
std::vector<std::string> strays(const ScratchDir& dir) {
  static const std::set<std::string> known = {
      CONFIG,        BULLETINS[0],     BULLETINS[1],     BULLETINS[2], LAST_MONTH_FILE,
      ALL_TIME_FILE, MONTHLY_TOP_FILE, SINGLE_GAME_FILE, "run.trace",  "run.out"};
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (known.count(e.path().filename().string()) == 0) out.push_back(e.path().filename());
  }
  return out;
}

struct MorboardRun {
  int exit_code;
  std::string output;
};

MorboardRun run_morboard(const ScratchDir& dir, const std::vector<std::string>& injections) {
  std::string command = std::string(NO_LEAK_CHECK) + "cd '" + dir.path() + "' && " + STRACE +
                        " -f -qq -o run.trace -e " + TRACED;
  for (const std::string& inject : injections) command += " -e " + inject;
  command += " " + MORBOARD + " >run.out 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("run.out")};
}

bool applies(const std::string& name, const std::string& error) {
  if (name == "close") return false;  // the descriptor goes whatever close says
  if (error == "ENOSPC") {
    static const std::set<std::string> writing = {"openat", "write",  "pwrite64", "rename",
                                                  "fsync",  "fchmod", "ftruncate"};
    return writing.count(name) != 0;
  }
  return true;
}

}  // namespace

TEST(MorboardFaultStrace, EveryRunLeavesAllOldBulletinsOrAllNewOnes) {
  if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here";
  ScratchDir dir("morboard-fault");
  lay_out(dir);
  const Files old_bulletins = bulletins_of(dir);
  ASSERT_EQ(run_morboard(dir, {}).exit_code, 0);
  const Files new_bulletins = bulletins_of(dir);
  ASSERT_NE(new_bulletins, old_bulletins);
  ASSERT_TRUE(strays(dir).empty());

  // From the configuration's open on: what comes before is the loading of
  // the program, the same for every program.
  const std::vector<TracedCall> calls = read_trace(dir.read("run.trace"));
  size_t first = 0;
  while (first < calls.size() && calls[first].call.find(CONFIG) == std::string::npos) ++first;
  ASSERT_LT(first, calls.size());
  std::map<std::string, int> ordinal;
  for (size_t i = 0; i < first; ++i) ++ordinal[calls[i].name];

  size_t runs = 0, silent = 0;
  for (size_t i = first; i < calls.size(); ++i) {
    const int n = ++ordinal[calls[i].name];
    for (const char* error : {"EIO", "ENOSPC"}) {
      if (!applies(calls[i].name, error)) continue;
      SCOPED_TRACE(std::string(error) + " at " + calls[i].call);
      lay_out(dir);
      const MorboardRun run = run_morboard(
          dir, {"inject=" + calls[i].name + ":error=" + error + ":when=" + std::to_string(n)});
      ++runs;
      const Files now = bulletins_of(dir);
      const bool all_old = now == old_bulletins;
      const bool all_new = now == new_bulletins;
      // A failed run says so and keeps the old; a run that went through
      // made every new one. A failure that changed nothing that is kept (a
      // failed look at a file that is then found anyway) may still end well.
      // A kept copy whose removal was the call that failed stays behind.
      bool sound = all_old || all_new;
      for (const std::string& stray : strays(dir)) {
        // ".BULL.ANS.XXXXXX": the random part differs from run to run.
        const std::string kept = "/" + stray.substr(0, stray.size() - 6);
        sound = sound && calls[i].name == "unlink" &&
                calls[i].call.find(kept) != std::string::npos && run.exit_code == 0;
      }
      if (all_old) sound = sound && run.exit_code != 0;
      if (all_new) sound = sound && run.exit_code == 0;
      if (!sound) {
        ++silent;
        ADD_FAILURE() << "exit " << run.exit_code << ", all old " << all_old << ", all new "
                      << all_new << ", strays " << strays(dir).size() << "\n"
                      << run.output;
      }
    }
  }
  std::printf("%zu injected morboard runs, %zu that left old and new bulletins mixed or lied\n",
              runs, silent);
}
