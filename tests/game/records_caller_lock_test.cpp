// One caller on one node: while a visit holds its caller's lock, the same
// caller entering on another node is turned back at once with errorlevel 10
// and a line saying why, and nothing of the data files is read or written.
#include <dirent.h>

#include <csignal>
#include <set>

#include "game/records/caller_lock.h"
#include "tests/game/records_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/node_door.h"
#include "tests/support/terminal_text.h"

namespace {

// Must match the game's wording exactly, as the tests search the sent text for it.
constexpr const char* TURNED_BACK =
    "You are already playing on another node: returning you to the BBS.";

class RecordsCallerLock : public RecordsTest {
 protected:
  // Another node's visit of name, its record loaded and the lock held until
  // the test lets it go (or kills it).
  std::unique_ptr<ChildProcess> other_node_visit(const std::string& name) {
    // The lambda runs in the child process, so it takes copies of the directory and the name and
    // uses nothing of the fixture.
    const std::string dir = door.dir().string();
    auto node = std::make_unique<ChildProcess>([dir, name](ChildLink& link) {
      NodeDoor other(dir, name, 2, 60);
      // The parts of that node's own visit the load works on.
      GameConfig other_settings;
      CallerState other_caller;
      // Lives until the lambda returns, which keeps the lock held through the wait below.
      HeldCallerLock lock;
      try {
        load_player_record(other_caller, other_settings, lock);
      } catch (const DoorExitRequest& exit) {
        // A load that ends the door gives the child that errorlevel as its result, and 'H' is
        // never sent.
        return exit.errorlevel;
      }
      // Sent only once the load has returned, so the parent knows the lock is taken. The child
      // then blocks until a byte comes; its value is not looked at.
      link.send('H');
      link.receive();
      return 0;
    });
    // Without this wait the test's own visit could reach the lock before the other node does.
    EXPECT_EQ(node->receive(), 'H');
    return node;
  }

  // Returns the errorlevel the door asked to exit with, or -1 when the load returned normally and
  // the visit could go on.
  int visit_as(const char* name) {
    // The name has to be in the session before the door starts on it.
    copy_text_field(door.session.user_name, sizeof door.session.user_name, name);
    start_door();
    // Each visit starts with no record.
    caller = CallerState{};
    return door.run([this] { load_player_record(caller, settings, callerLock); });
  }

  bool screen_shows(const std::string& text) const { return terminal_shows(door.sent(), text); }

  std::set<std::string> names_in_dir() const {
    std::set<std::string> names;
    DIR* d = opendir(door.dir().c_str());
    // A directory that cannot be opened gives an empty set, because the loop then sees a null
    // entry at once.
    while (dirent* e = d ? readdir(d) : nullptr) {
      // Leaves out "." and "..", along with other names that begin with a dot.
      if (e->d_name[0] != '.') names.insert(e->d_name);
    }
    if (d) closedir(d);
    return names;
  }
};

}  // namespace

TEST_F(RecordsCallerLock, TheSameCallerOnASecondNodeIsTurnedBackAndNothingIsWritten) {
  struct Case {
    const char* story;
    const char* playing;
    const char* entering;
    bool turned_back;
  } cases[] = {
      {"the same name", "Ann Smith", "Ann Smith", true},
      {"the same name in other letter case", "Ann Smith", "ANN SMITH", true},
      {"a name that would be a path is only a byte of the lock", "../../x/Ann", "../../x/Ann",
       true},
      {"another caller plays on", "Ann Smith", "Bob Jones", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    std::unique_ptr<ChildProcess> other = other_node_visit(c.playing);
    // Read after the other node has loaded its record, so whatever that load wrote is already in
    // these copies and a later difference can only come from the second visit.
    const std::string user_file = door.read_file(USER_DATA_FILE);
    const std::string all_time = door.read_file(ALL_TIME_FILE);
    const std::string monthly = door.read_file(MONTHLY_TOP_FILE);
    const int errorlevel = visit_as(c.entering);
    if (c.turned_back) {
      EXPECT_EQ(errorlevel, 10);
      EXPECT_FALSE(playerRecordLoaded) << "so the exit saves nothing";
      EXPECT_TRUE(screen_shows(TURNED_BACK));
      EXPECT_NE(log_text().find("User is already playing on another node.\n"), std::string::npos);
      EXPECT_EQ(door.read_file(USER_DATA_FILE), user_file);
      EXPECT_EQ(door.read_file(ALL_TIME_FILE), all_time);
      EXPECT_EQ(door.read_file(MONTHLY_TOP_FILE), monthly);
    } else {
      EXPECT_EQ(errorlevel, -1);
      EXPECT_TRUE(playerRecordLoaded);
      EXPECT_FALSE(screen_shows(TURNED_BACK));
    }
    // Every file found has to be on this list, though not every listed file has to exist. A lock
    // file named after the caller would fail here.
    const std::set<std::string> game_files{USER_DATA_FILE,  ALL_TIME_FILE,    MONTHLY_TOP_FILE,
                                           LAST_MONTH_FILE, CALLER_LOCK_FILE, "MORVANTE.1"};
    for (const std::string& name : names_in_dir()) EXPECT_EQ(game_files.count(name), 1u) << name;
    EXPECT_TRUE(door.file_exists(CALLER_LOCK_FILE));
    // Any byte ends the child's wait; its result 0 shows that it left normally and not through an
    // exit request.
    other->send('R');
    EXPECT_EQ(other->wait(), 0);
    // Puts lock, log, kit and output back for the next row. Without clearing the output, a
    // TURNED_BACK line from this row could be found again in the row where Bob plays on.
    release_caller_lock(callerLock);
    discard_session_log(sessionLog);
    door_kit_reset();
    door.line.clear_output();
  }
}

TEST_F(RecordsCallerLock, ANodeThatDiedLeavesNoLockBehind) {
  std::unique_ptr<ChildProcess> other = other_node_visit("Ann Smith");
  // SIGKILL cannot be caught, so the child runs no cleanup and only the operating system can drop
  // its lock.
  kill(other->pid(), SIGKILL);
  // A death by signal is reported as 128 plus its number, 137 here. Waiting also makes sure the
  // process is gone before the next visit tries the lock.
  EXPECT_EQ(other->wait(), 128 + SIGKILL);
  EXPECT_EQ(visit_as("Ann Smith"), -1);
  EXPECT_TRUE(playerRecordLoaded);
}

TEST_F(RecordsCallerLock, TheNameChoosesTheByteAsRecordsAreMatched) {
  EXPECT_EQ(caller_lock_offset("ann smith"), caller_lock_offset("ANN SMITH"));
  EXPECT_NE(caller_lock_offset("Ann Smith"), caller_lock_offset("Ann Smyth"));
  // These are ä and ö in CP437. Folding the letter case must not merge such bytes into one.
  EXPECT_NE(caller_lock_offset("J\x84rg"), caller_lock_offset("J\x94rg"))
      << "bytes above 127 differ";
  // Sixty letters and their first 35 must give the same byte, or one record could be held by two
  // visits under a long and a cut name.
  const std::string long_name(60, 'A');
  EXPECT_EQ(caller_lock_offset(long_name.c_str()),
            caller_lock_offset(long_name.substr(0, 35).c_str()))
      << "the 35 characters a record keeps";
  // The edge cases are an empty name and bytes of 0xFF, which are negative where char is signed
  // and could push a careless sum below 0. The upper bound keeps a caller's byte clear of
  // SHARE_LOCK_OFFSET.
  for (const char* name : {"", "A", "Ann Smith", "\xff\xff\xff"}) {
    EXPECT_GE(caller_lock_offset(name), 0);
    EXPECT_LT(caller_lock_offset(name), SHARE_LOCK_OFFSET);
  }
}
