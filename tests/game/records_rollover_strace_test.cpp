// The built door, started as a BBS starts it, killed by strace at each
// system call of its month rollover in turn (the call injected with
// SIGKILL, so it never runs), then one ordinary visit: the five data files
// must be what a rollover that ran through and the same visit left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/records/caller_lock.h"
#include "shared/data_file_names.h"
#include "shared/player_record.h"
#include "tests/game/records_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/record_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/traced_calls.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr const char* TRACED =
    "trace=openat,fcntl,newfstatat,fstatfs,link,rename,unlink,unlinkat,close";
constexpr int START_MS = 10000;
constexpr const char* FIVE_FILES[] = {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE,
                                      LAST_MONTH_FILE, SINGLE_GAME_FILE};

class RecordsRolloverStrace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here";
    for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir_.file(e.path().filename()));
    }
    dir_.write("MORVANTE.CFG", "SystemName Rollover Test BBS\r\nInactivityTimeout 60\r\n");
    dir_.write(
        "door32.sys",
        "0\r\n-1\r\n38400\r\nTest BBS\r\n7\r\nRoll Caller\r\nRoller\r\n50\r\n45\r\n1\r\n2\r\n");
  }

  // Last month's files, MORVANTE.DAT last written 40 days ago, and nothing
  // of an earlier run, so every run makes the same calls up to its kill.
  void lay_out() const {
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("MORVANTE.", 0) == 0 && name != "MORVANTE.CFG") fs::remove(e.path());
    }
    for (const char* name : FIVE_FILES) fs::remove(dir_.file(name));
    fs::remove(dir_.file("DOOR.LOG"));
    dir_.write(USER_DATA_FILE,
               encode_records({record_of("Ann", 10), record_of("Roll Caller", 20)}));
    dir_.write(MONTHLY_TOP_FILE,
               encode_records({record_of("Month Leader", 800), record_of("Ann", 10)}));
    dir_.write(LAST_MONTH_FILE, encode_records({record_of("Old Leader", 9000)}));
    dir_.write(ALL_TIME_FILE, encode_records({record_of("Best Ever", 12000)}));
    dir_.write(SINGLE_GAME_FILE, encode_records({record_of("Ann", 300)}));
    set_written_days_ago(dir_.file(USER_DATA_FILE), 40);
  }

  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const char* name : FIVE_FILES)
      out[name] = fs::exists(dir_.file(name)) ? dir_.read(name) : "(none)";
    out[ROLLOVER_MARK_FILE] = fs::exists(dir_.file(ROLLOVER_MARK_FILE)) ? "(there)" : "(none)";
    return out;
  }

  // A visit to the main menu, then a hang-up: the exit saves as always.
  // With strace_args, the door runs under strace with them.
  int visit(const std::vector<std::string>& strace_args = {}) {
    DoorProcess door;
    std::vector<std::string> args = strace_args;
    if (!args.empty()) args.push_back(program);
    args.insert(args.end(), {"-d", dir_.file("door32.sys")});
    EXPECT_TRUE(door.start_on_pty(args.size() > 2 ? STRACE : program.c_str(), args, dir_.path()));
    if (!door.wait_for("Press any key", START_MS)) return door.wait_exit(START_MS);
    door.send(" ");
    EXPECT_TRUE(door.wait_for("Main Menu", 5000)) << door.seen();
    door.close_line();
    return door.wait_exit(8000);
  }

  ScratchDir dir_{"morvante-strace"};
};

}  // namespace

TEST_F(RecordsRolloverStrace, TheDoorKilledAtEachCallOfItsRolloverIsMadeGoodByTheNextVisit) {
  lay_out();
  const std::string trace = dir_.file("rollover.trace");
  ASSERT_EQ(visit({"-f", "-o", trace, "-e", TRACED}), 1);
  const std::map<std::string, std::string> expected = files();
  ASSERT_EQ(decode_records(expected.at(USER_DATA_FILE)).size(), 1u) << "the month began anew";
  ASSERT_EQ(expected.at(LAST_MONTH_FILE),
            encode_records({record_of("Month Leader", 800), record_of("Ann", 10)}));

  // The rollover: from its look at MORVANTE.DAT after the caller lock is
  // taken, to the removal of the mark, and the one call after it.
  const std::vector<TracedCall> calls = read_trace(read_whole_file(trace));
  size_t first = 0, last = 0;
  bool locked = false;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call.find(CALLER_LOCK_FILE) != std::string::npos) locked = true;
    if (locked && !first && calls[i].name == "newfstatat" &&
        calls[i].call.find(std::string("/") + USER_DATA_FILE) != std::string::npos) {
      first = i;
    }
    if (first && calls[i].name == "unlink" &&
        calls[i].call.find(ROLLOVER_MARK_FILE) != std::string::npos) {
      last = i + 1;
      break;
    }
  }
  ASSERT_GT(first, 0u);
  ASSERT_GT(last, first + 8) << "the rollover's calls were found in the trace";

  for (size_t i = first; i <= last && i < calls.size(); ++i) {
    int ordinal = 0;
    for (size_t j = 0; j <= i; ++j) ordinal += calls[j].name == calls[i].name ? 1 : 0;
    SCOPED_TRACE("killed at " + calls[i].call);
    lay_out();
    const std::string crash_trace = dir_.file("crash.trace");
    const std::string inject =
        "inject=" + calls[i].name + ":signal=SIGKILL:when=" + std::to_string(ordinal);
    EXPECT_EQ(visit({"-f", "-o", crash_trace, "-e", TRACED, "-e", inject}), 128 + SIGKILL);
    const std::vector<TracedCall> crashed = read_trace(read_whole_file(crash_trace));
    ASSERT_FALSE(crashed.empty());
    EXPECT_EQ(call_head(crashed.back().call), call_head(calls[i].call))
        << "the door died at the call meant";
    EXPECT_EQ(visit(), 1);
    EXPECT_EQ(files(), expected);
  }
}
