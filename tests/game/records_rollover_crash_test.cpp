// The month rollover stopped dead at each of its file system calls (SIGKILL,
// so nothing of the process runs on), then one ordinary visit: the five data
// files must be what a rollover that ran through and the same visit leave.
// And two nodes rolling over at once, in either order.
#include <dirent.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "game/records/month_rollover.h"
#include "game/records/user_data_file.h"
#include "tests/game/records_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/injected_file_calls.h"
#include "tests/support/node_door.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* FIVE_FILES[] = {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE,
                                      LAST_MONTH_FILE, SINGLE_GAME_FILE};
constexpr int KILLED = 128 + SIGKILL;

struct Layout {
  const char* story;
  bool with_this_months_list;
};

class RecordsRolloverCrash : public RecordsTest {
 protected:
  RecordsRolloverCrash() {
    copy_text_field(door.session.user_name, sizeof door.session.user_name, "Me");
    door.start();
  }

  // Last month's files: the month's callers, this month's list (now a
  // month old), last month's list (two months old), the all-time best and
  // the single games.
  void lay_out(const Layout& layout) {
    for (const std::string& name : names_in_dir()) std::remove((door.dir() / name).c_str());
    store(USER_DATA_FILE, {record_of("Ann", 10), record_of("Me", 20)});
    if (layout.with_this_months_list) {
      store(MONTHLY_TOP_FILE, {record_of("Month Leader", 800), record_of("Ann", 10)});
    }
    store(LAST_MONTH_FILE, {record_of("Old Leader", 9000)});
    store(ALL_TIME_FILE, {record_of("Best Ever", 12000)});
    store(SINGLE_GAME_FILE, {record_of("Ann", 300)});
    set_written(USER_DATA_FILE, 1997, 2, 10);
  }

  std::set<std::string> names_in_dir() const {
    std::set<std::string> names;
    DIR* d = opendir(door.dir().c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
    return names;
  }

  // Every file's bytes, by name; a missing one of the five as "(none)".
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const char* name : FIVE_FILES) {
      out[name] = door.file_exists(name) ? door.read_file(name) : "(none)";
    }
    for (const std::string& name : names_in_dir()) out.emplace(name, door.read_file(name));
    return out;
  }

  // One ordinary visit of the caller in a process of its own; its status.
  int visit() {
    ChildProcess node([this](ChildLink&) {
      return door.run([this] { load_player_record(caller, settings, callerLock); }) + 1;
    });
    return node.wait();
  }

  // The rollover alone, stopped dead at its at_call-th file system call.
  int rollover_killed_at(int at_call) {
    ChildProcess node([this, at_call](ChildLink&) {
      InjectedFileCalls inject(FILE_CALL_ANY, at_call, Injection::crash());
      return door.run([] { roll_over_month(door_clock().local_time()); }) + 1;
    });
    return node.wait();
  }

  int rollover_calls() {
    InjectedFileCalls count(FILE_CALL_ANY, 0, Injection::crash());
    roll_over_month(door_clock().local_time());
    return count.calls_seen();
  }
};

}  // namespace

TEST_F(RecordsRolloverCrash, ACrashAtAnyCallOfTheRolloverIsMadeGoodByTheNextVisit) {
  const Layout layouts[] = {
      {"this month's list becomes last month's", true},
      {"no list this month: last month's is deleted", false},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.story);
    lay_out(layout);
    ASSERT_EQ(visit(), 0);
    const std::map<std::string, std::string> expected = files();
    ASSERT_EQ(decode_records(expected.at(USER_DATA_FILE)).size(), 1u) << "the month began anew";
    ASSERT_EQ(expected.count(ROLLOVER_MARK_FILE), 0u);

    lay_out(layout);
    const int calls = rollover_calls();
    ASSERT_GE(calls, 5) << "stat, open, lock, the moves and the deletes";
    for (int at = 1; at <= calls + 1; ++at) {
      SCOPED_TRACE("killed at call " + std::to_string(at) + " of " + std::to_string(calls));
      lay_out(layout);
      EXPECT_EQ(rollover_killed_at(at), at <= calls ? KILLED : 0);
      ASSERT_EQ(visit(), 0);
      EXPECT_EQ(files(), expected);
    }
  }
}

// The rollover killed at one call, then the next try killed at each of its
// own calls, before a visit finally runs it through.
TEST_F(RecordsRolloverCrash, ACrashDuringTheRepairIsMadeGoodToo) {
  const Layout layout{"this month's list becomes last month's", true};
  lay_out(layout);
  ASSERT_EQ(visit(), 0);
  const std::map<std::string, std::string> expected = files();
  lay_out(layout);
  const int calls = rollover_calls();
  for (int first = 1; first <= calls; ++first) {
    for (int second = 1;; ++second) {
      SCOPED_TRACE("killed at " + std::to_string(first) + ", then at " + std::to_string(second));
      lay_out(layout);
      ASSERT_EQ(rollover_killed_at(first), KILLED);
      const int status = rollover_killed_at(second);
      ASSERT_EQ(visit(), 0);
      EXPECT_EQ(files(), expected);
      if (status != KILLED) break;
    }
  }
}

namespace {

// Two nodes start at the month change on one folder, each its own process
// on the real clock, interleaved at a chosen step of the rollover.
class RecordsRolloverTogether : public ::testing::Test {
 protected:
  RecordsRolloverTogether() {
    lay_out_last_months_files(dir_);
    old_list_ = dir_.read(MONTHLY_TOP_FILE);
  }
  ~RecordsRolloverTogether() override { door_kit_reset(); }

  // A node's visit, stopped before its at_call-th call of kind (0: never).
  std::unique_ptr<ChildProcess> node(const char* name, int number, unsigned kind, int at_call) {
    const std::string dir = dir_.path();
    return std::make_unique<ChildProcess>([dir, name, number, kind, at_call](ChildLink& link) {
      NodeDoor door(dir, name, number, 60);
      // The parts of that node's own visit the load works on.
      GameConfig settings;
      CallerState caller;
      InjectedFileCalls stop(kind, at_call, Injection::stop_before(link));
      HeldCallerLock lock;
      try {
        load_player_record(caller, settings, lock);
      } catch (const DoorExitRequest& exit) {
        return exit.errorlevel;
      }
      return 0;
    });
  }

  void expect_rolled_over_once() {
    EXPECT_EQ(dir_.read(LAST_MONTH_FILE), old_list_) << "last month's list is the month's list";
    std::set<std::string> names;
    for (const PlayerRecord& r : decode_records(dir_.read(USER_DATA_FILE)))
      names.insert(r.userName);
    EXPECT_EQ(names, (std::set<std::string>{"Ann", "Bob"}));
    std::set<std::string> listed;
    for (const PlayerRecord& r : decode_records(dir_.read(MONTHLY_TOP_FILE)))
      listed.insert(r.userName);
    EXPECT_EQ(listed.count("Ann") + listed.count("Bob"), 2u);
    EXPECT_EQ(listed.count("Last Month's Leader"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir_.file(ROLLOVER_MARK_FILE)));
  }

  ScratchDir dir_{"morvante-rollover"};
  std::string old_list_;
};

}  // namespace

// Bob saw the month change, then Ann ran the whole rollover and her visit
// before Bob went on to open the user data file.
TEST_F(RecordsRolloverTogether, ANodeThatSawTheMonthChangeFindsTheRolloverDone) {
  // Bob's opens: the caller lock file, then MORVANTE.DAT for the rollover.
  std::unique_ptr<ChildProcess> bob = node("Bob", 2, FILE_CALL_OPEN, 2);
  ASSERT_EQ(bob->receive(), 'P');
  std::unique_ptr<ChildProcess> ann = node("Ann", 1, 0, 0);
  EXPECT_EQ(ann->wait(), 0);
  bob->send('G');
  EXPECT_EQ(bob->wait(), 0);
  expect_rolled_over_once();
}

// Ann holds MORVANTE.DAT with the list about to move when Bob tries to take
// it for his own rollover; Bob waits, then finds it done.
TEST_F(RecordsRolloverTogether, ANodeWaitingForTheHeldFileFindsTheRolloverDone) {
  std::unique_ptr<ChildProcess> ann = node("Ann", 1, FILE_CALL_RENAME, 1);
  ASSERT_EQ(ann->receive(), 'P');
  // Bob's locks: the caller lock, then MORVANTE.DAT, which Ann holds, then
  // the retry of that one. He reports from there: he was refused and waits,
  // rather than giving up or going on without the file.
  std::unique_ptr<ChildProcess> bob = node("Bob", 2, FILE_CALL_LOCK, 3);
  ASSERT_EQ(bob->receive(), 'P') << "Bob retries the lock Ann holds";
  ann->send('G');
  EXPECT_EQ(ann->wait(), 0);
  bob->send('G');
  EXPECT_EQ(bob->wait(), 0);
  expect_rolled_over_once();
}
