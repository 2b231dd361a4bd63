// Many nodes at once, as real processes on one door directory: each caller
// loads, plays and saves as fast as it can, and afterwards every file holds
// exactly what the rounds put in, whole.
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "game/state/game_state.h"
#include "tests/game/records_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/node_door.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int UNIQUE_CALLERS = 16;
constexpr int SHARING_PROCESSES = 3;
constexpr int ROUNDS = 200;
constexpr const char* SHARED_NAME = "Shared Caller";
constexpr uint32_t SHARED_POINTS_PER_ROUND = 1;

std::string caller_name(int k) { return "Caller " + std::to_string(k); }
// Distinct for every caller, so the month's order is known.
uint32_t points_per_round(int k) { return 100 + uint32_t(k); }
// Distinct for every game of every process.
uint32_t game_points(int process, int round) {
  return 1 + uint32_t(process) + uint32_t(round) * 100;
}

// One node's door on the shared directory, with the parts of its visit the
// records work on: the game's settings at their defaults and the caller's state.
struct Node : NodeDoor {
  Node(const std::string& dir, const std::string& name, int node) : NodeDoor(dir, name, node, 60) {}
  GameConfig settings;
  CallerState caller;
  HeldCallerLock lock;
};

// A caller's session: a load, then rounds of a game entered and a save.
int play_rounds(const std::string& dir, const std::string& name, int process, uint32_t per_round,
                const ChildLink& link) {
  Node node(dir, name, process + 1);
  link.receive();  // all start together
  PlayerRecord& record = node.caller.playerRecord;
  try {
    load_player_record(node.caller, node.settings, node.lock);
    for (int round = 0; round < ROUNDS; ++round) {
      ++record.gamesPlayedByDay[node.caller.playDay];
      ++record.gamesPlayed;
      record.totalPoints += per_round;
      record_single_game(record, uint16_t(game_points(process, round)));
      save_player_record(node.caller);
    }
  } catch (const DoorExitRequest& exit) {
    return 100 + exit.errorlevel;
  }
  return 0;
}

uint32_t day_total(const PlayerRecord& r) {
  uint32_t total = 0;
  for (uint16_t games : r.gamesPlayedByDay) total += games;
  return total;
}

// Fields that one process always changes together, so a record mixed from
// two writes shows itself.
void expect_whole(const PlayerRecord& r, uint32_t per_round) {
  SCOPED_TRACE(r.userName);
  EXPECT_EQ(day_total(r), r.gamesPlayed);
  EXPECT_EQ(r.totalPoints, r.gamesPlayed * per_round);
}

uint32_t per_round_of(const PlayerRecord& r) {
  for (int k = 0; k < UNIQUE_CALLERS; ++k) {
    if (caller_name(k) == r.userName) return points_per_round(k);
  }
  return SHARED_POINTS_PER_ROUND;
}

bool same_bytes(const PlayerRecord& a, const PlayerRecord& b) {
  return encode_records({a}) == encode_records({b});
}

class RecordsStress : public ::testing::Test {
 protected:
  ~RecordsStress() override { door_kit_reset(); }

  // Starts the processes, lets them go at once and collects their exit statuses.
  template <class Run>
  std::vector<int> run_together(int count, Run run) {
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < count; ++i) {
      children.push_back(
          std::make_unique<ChildProcess>([&run, i](ChildLink& link) { return run(i, link); }));
    }
    for (auto& child : children) child->send('G');
    std::vector<int> statuses;
    for (auto& child : children) statuses.push_back(child->wait());
    return statuses;
  }

  std::vector<PlayerRecord> stored(const char* name) const {
    return decode_records(dir_.read(name));
  }

  ScratchDir dir_{"morvante-stress"};
};

}  // namespace

TEST_F(RecordsStress, EveryRecordAndListHoldsExactlyWhatTheRoundsPutIn) {
  const std::string dir = dir_.path();
  const std::vector<int> statuses =
      run_together(UNIQUE_CALLERS + SHARING_PROCESSES, [&dir](int i, const ChildLink& link) {
        if (i < UNIQUE_CALLERS)
          return play_rounds(dir, caller_name(i), i, points_per_round(i), link);
        return play_rounds(dir, SHARED_NAME, i, SHARED_POINTS_PER_ROUND, link);
      });
  // The same caller on several nodes: one plays, the others are turned
  // back with errorlevel 10 before anything is read or written.
  for (int i = 0; i < UNIQUE_CALLERS; ++i) EXPECT_EQ(statuses[size_t(i)], 0) << i;
  int sharing_played = 0;
  for (int i = UNIQUE_CALLERS; i < UNIQUE_CALLERS + SHARING_PROCESSES; ++i) {
    EXPECT_TRUE(statuses[size_t(i)] == 0 || statuses[size_t(i)] == 110) << statuses[size_t(i)];
    sharing_played += statuses[size_t(i)] == 0 ? 1 : 0;
  }
  EXPECT_EQ(sharing_played, 1);

  // The user data file: whole records, one slot per caller.
  EXPECT_EQ(std::filesystem::file_size(dir_.file(USER_DATA_FILE)) % PLAYER_RECORD_SIZE, 0u);
  const std::vector<PlayerRecord> users = stored(USER_DATA_FILE);
  ASSERT_EQ(users.size(), size_t(UNIQUE_CALLERS + 1));
  std::vector<PlayerRecord> finals(UNIQUE_CALLERS);
  int shared_slots = 0;
  for (const PlayerRecord& r : users) {
    expect_whole(r, per_round_of(r));
    if (std::string(r.userName) == SHARED_NAME) {
      ++shared_slots;
      EXPECT_EQ(r.gamesPlayed, uint32_t(ROUNDS)) << "every game of the one node that played";
      continue;
    }
    const int k = std::stoi(std::string(r.userName).substr(7));
    finals[size_t(k)] = r;
    EXPECT_EQ(r.gamesPlayed, uint32_t(ROUNDS)) << r.userName;
    EXPECT_EQ(r.totalPoints, uint32_t(ROUNDS) * points_per_round(k)) << r.userName;
  }
  EXPECT_EQ(shared_slots, 1);
  for (int k = 0; k < UNIQUE_CALLERS; ++k)
    EXPECT_STREQ(finals[size_t(k)].userName, caller_name(k).c_str());

  // The all-time best: the best caller's last save.
  const std::vector<PlayerRecord> best = stored(ALL_TIME_FILE);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_TRUE(same_bytes(best[0], finals[UNIQUE_CALLERS - 1]));

  // This month's list: the eleven best callers, each once, as last saved.
  EXPECT_EQ(std::filesystem::file_size(dir_.file(MONTHLY_TOP_FILE)), 2156u);
  const std::vector<PlayerRecord> monthly = stored(MONTHLY_TOP_FILE);
  ASSERT_EQ(monthly.size(), 11u);
  for (int slot = 0; slot < 11; ++slot) {
    const PlayerRecord& expected = finals[size_t(UNIQUE_CALLERS - 1 - slot)];
    EXPECT_TRUE(same_bytes(monthly[size_t(slot)], expected))
        << "slot " << slot << ": " << monthly[size_t(slot)].userName << " instead of "
        << expected.userName;
  }

  // The single-game list: the eleven best of every game played.
  std::vector<uint32_t> games;
  for (int p = 0; p < UNIQUE_CALLERS + SHARING_PROCESSES; ++p) {
    if (statuses[size_t(p)] != 0) continue;  // turned back: no game
    for (int round = 0; round < ROUNDS; ++round) games.push_back(game_points(p, round));
  }
  std::sort(games.rbegin(), games.rend());
  const std::vector<PlayerRecord> singles = stored(SINGLE_GAME_FILE);
  ASSERT_EQ(singles.size(), 11u);
  for (int slot = 0; slot < 11; ++slot) {
    EXPECT_EQ(singles[size_t(slot)].totalPoints, games[size_t(slot)]) << slot;
    const int process = int((games[size_t(slot)] - 1) % 100);
    const std::string player = process < UNIQUE_CALLERS ? caller_name(process) : SHARED_NAME;
    EXPECT_EQ(singles[size_t(slot)].userName, player) << slot;
  }
}

TEST_F(RecordsStress, TheMonthRolloverRunsOnceWhenNodesStartTogether) {
  constexpr int NODES = 8;

  lay_out_last_months_files(dir_);

  const std::string dir = dir_.path();
  const std::vector<int> statuses = run_together(NODES, [&dir](int i, const ChildLink& link) {
    Node node(dir, caller_name(i), i + 1);
    link.receive();
    try {
      load_player_record(node.caller, node.settings, node.lock);
    } catch (const DoorExitRequest& exit) {
      return 100 + exit.errorlevel;
    }
    return 0;
  });
  for (int status : statuses) EXPECT_EQ(status, 0);
  EXPECT_EQ(summary_of(stored(LAST_MONTH_FILE)),
            (std::vector<std::string>{"Last Month's Leader 5000"}))
      << "this month's list moved on once";
  std::set<std::string> names;
  for (const PlayerRecord& r : stored(USER_DATA_FILE)) names.insert(r.userName);
  EXPECT_EQ(names.size(), size_t(NODES)) << "every new caller kept, the old one gone";
  EXPECT_EQ(names.count("Old Caller"), 0u);
  EXPECT_EQ(stored(USER_DATA_FILE).size(), size_t(NODES));
  std::set<std::string> listed;
  for (const PlayerRecord& r : stored(MONTHLY_TOP_FILE)) listed.insert(r.userName);
  EXPECT_EQ(listed.count("Last Month's Leader"), 0u);
  for (int i = 0; i < NODES; ++i) EXPECT_EQ(listed.count(caller_name(i)), 1u) << i;
}
