// Opening a data file that another node holds: tried again for the patience
// while the door goes on serving the caller, never again after any other
// failure. The other node is a real process; door time is the fake clock's.
#include <functional>
#include <utility>

#include "tests/game/records_fixture.h"

namespace {

// The fake clock, with something that happens when a sleep reaches a moment
// of door time (another node letting go, the line dropping).
class EventClock final : public Clock {
 public:
  explicit EventClock(FakeClock& fake) : fake_(fake) {}
  int64_t now_ms() override { return fake_.now_ms(); }
  int64_t now_seconds() override { return fake_.now_seconds(); }
  LocalDateTime local_time() override { return fake_.local_time(); }
  void sleep_ms(int64_t ms) override {
    fake_.advance_ms(ms);
    ++sleeps;
    if (event_ && fake_.now_ms() >= event_at_) std::exchange(event_, nullptr)();
  }
  void at(int64_t ms, std::function<void()> event) {
    event_at_ = ms;
    event_ = std::move(event);
  }
  int sleeps = 0;

 private:
  FakeClock& fake_;
  int64_t event_at_ = 0;
  std::function<void()> event_;
};

class RecordsOpen : public RecordsTest {
 protected:
  RecordsOpen() {
    DoorPlatform platform = door.platform();
    platform.clock = &clock;
    door_set_platform(platform);
    door_init();
    open_log();
    door.line.set_hangup_when_done(false);
  }
  std::string path_of(const char* name) const { return (door.dir() / name).string(); }
  int64_t waited_since(int64_t start) { return door.clock.now_ms() - start; }

  EventClock clock{door.clock};
};

constexpr int64_t LONGEST_PAUSE_MS = 16;

}  // namespace

TEST_F(RecordsOpen, AFileHeldForTenSecondsIsOpenedAsSoonAsItIsLetGo) {
  struct Case {
    ShareAccess held;
    ShareAccess wanted;
  } cases[] = {
      {ShareAccess::ExclusiveUpdate, ShareAccess::SharedUpdate},
      {ShareAccess::ExclusiveUpdate, ShareAccess::ExclusiveUpdate},
      {ShareAccess::ExclusiveUpdate, ShareAccess::ExclusiveRead},
      {ShareAccess::SharedUpdate, ShareAccess::ExclusiveUpdate},  // deny none makes it wait too
  };
  store(MONTHLY_TOP_FILE, {record_of("Ann", 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.wanted));
    FileHolder holder(path_of(MONTHLY_TOP_FILE), c.held);
    ASSERT_TRUE(holder.held());
    const int64_t start = door.clock.now_ms();
    clock.at(start + 10000, [&holder] { holder.release(); });
    DataFileFailure failure;
    const SharedFile file =
        open_data_file(MONTHLY_TOP_FILE, c.wanted, DATA_FILE_PATIENCE_SECONDS, failure);
    EXPECT_TRUE(file.is_open());
    EXPECT_GE(waited_since(start), 10000);
    EXPECT_LE(waited_since(start), 10000 + LONGEST_PAUSE_MS);
  }
}

TEST_F(RecordsOpen, WhileItWaitsTheDoorTakesTheCallersKeysAndCountsTheirTime) {
  store(MONTHLY_TOP_FILE, {record_of("Ann", 1)});
  door.clock.advance_ms(55000);  // the caller's first minute ends during the wait
  const int16_t minutes_before = door_info().minutes_left;
  door.line.arrive_at(door.clock.now_ms() + 2000, "k");
  FileHolder holder(path_of(MONTHLY_TOP_FILE), ShareAccess::ExclusiveUpdate);
  clock.at(door.clock.now_ms() + 10000, [&holder] { holder.release(); });
  DataFileFailure failure;
  const SharedFile file = open_data_file(MONTHLY_TOP_FILE, ShareAccess::ExclusiveUpdate,
                                         DATA_FILE_PATIENCE_SECONDS, failure);
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(door_info().minutes_left, minutes_before - 1);
  EXPECT_EQ(door_get_key(false), 'k');
}

TEST_F(RecordsOpen, TheWaitSleepsBetweenTriesRatherThanSpinning) {
  store(MONTHLY_TOP_FILE, {record_of("Ann", 1)});
  FileHolder holder(path_of(MONTHLY_TOP_FILE), ShareAccess::ExclusiveUpdate);
  DataFileFailure failure;
  const SharedFile file = open_data_file(MONTHLY_TOP_FILE, ShareAccess::ExclusiveUpdate,
                                         DATA_FILE_PATIENCE_SECONDS, failure);
  EXPECT_FALSE(file.is_open());
  // About 26 seconds of door time in pauses of at most 16 ms each.
  EXPECT_GE(clock.sleeps, 26000 / int(LONGEST_PAUSE_MS));
  EXPECT_LE(clock.sleeps, 26000 / int(LONGEST_PAUSE_MS) + 8);
}

TEST_F(RecordsOpen, AUserDataFileHeldForAMinuteEndsTheDoorAfterThePatience) {
  store(USER_DATA_FILE, {record_of("Me", 5)});
  caller_is("Me", 10);
  FileHolder holder(path_of(USER_DATA_FILE), ShareAccess::ExclusiveUpdate);
  const int64_t start = door.clock.now_ms();
  EXPECT_EQ(door.run([this] { save_player_record(caller); }), 12);
  // The clock is read in whole seconds and must read later than start + 25.
  EXPECT_GE(waited_since(start), 25000);
  EXPECT_LT(waited_since(start), 27000);
  EXPECT_NE(log_text().find("Error Opening User Data File MORVANTE.DAT.\n"), std::string::npos);
  holder.release();
  EXPECT_EQ(summary_of(stored(USER_DATA_FILE)), (std::vector<std::string>{"Me 5"}));
}

TEST_F(RecordsOpen, OtherFailuresAreNeverTriedAgain) {
  mkdir(path_of("ADIR").c_str(), 0755);
  struct Case {
    const char* name;
    ShareAccess access;
  } cases[] = {
      {"MISSING.DAT", ShareAccess::ExclusiveRead},
      {"MISSING.DAT", ShareAccess::SharedRead},
      {"ADIR", ShareAccess::ExclusiveUpdate},
      {"NO/SUCH/DIR.DAT", ShareAccess::SharedUpdate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t start = door.clock.now_ms();
    DataFileFailure failure;
    EXPECT_FALSE(open_data_file(c.name, c.access, DATA_FILE_PATIENCE_SECONDS, failure).is_open());
    EXPECT_EQ(waited_since(start), 0);
  }
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_FALSE(door.file_exists("MISSING.DAT"));
}

TEST_F(RecordsOpen, ACarrierLostDuringTheWaitEndsTheDoor) {
  store(SINGLE_GAME_FILE, {record_of("Ann", 1)});
  caller_is("Me", 10);
  FileHolder holder(path_of(SINGLE_GAME_FILE), ShareAccess::ExclusiveUpdate);
  clock.at(door.clock.now_ms() + 3000, [this] { door.line.hang_up_now(); });
  const int64_t start = door.clock.now_ms();
  EXPECT_EQ(door.run([this] { record_single_game(playerRecord, 0); }), 1);
  EXPECT_LT(waited_since(start), 3100);
}

TEST_F(RecordsOpen, ATextFileHeldByAnotherNodeIsAppendedOnceLetGo) {
  door.write_file("BBS.LOG", "first\n");
  FileHolder holder(path_of("BBS.LOG"), ShareAccess::SharedRead);
  clock.at(door.clock.now_ms() + 4000, [&holder] { holder.release(); });
  DataFileFailure failure;
  FILE* log = open_text_file("BBS.LOG", "at", DATA_FILE_PATIENCE_SECONDS, failure);
  ASSERT_NE(log, nullptr);
  std::fputs("second\n", log);
  std::fclose(log);
  EXPECT_EQ(door.read_file("BBS.LOG"), "first\nsecond\n");
  EXPECT_EQ(open_text_file("NO/SUCH/DIR.LOG", "at", DATA_FILE_PATIENCE_SECONDS, failure), nullptr);
}

namespace {

void save_on_exit(void* context) { save_player_record(RecordsTest::fixture_of(context).caller); }

// Hosts kill a door a few seconds after the caller hangs up: the exit's save
// gives up on a busy file by then instead of waiting the full patience.
TEST_F(RecordsOpen, AfterAHangUpTheExitsWaitForABusyFileIsCut) {
  store(USER_DATA_FILE, {record_of("Me", 5)});
  caller_is("Me", 10);
  door_settings().hooks.context = this;
  door_settings().hooks.before_exit = save_on_exit;
  FileHolder holder(path_of(USER_DATA_FILE), ShareAccess::ExclusiveUpdate);
  door.line.hang_up_now();
  const int64_t start = door.clock.now_ms();
  EXPECT_EQ(door.run([] { door_get_key(true); }), 1);
  EXPECT_LT(waited_since(start), 6000);
  EXPECT_NE(log_text().find("Error Opening User Data File MORVANTE.DAT.\n"), std::string::npos);
  holder.release();
  EXPECT_EQ(summary_of(stored(USER_DATA_FILE)), (std::vector<std::string>{"Me 5"}));
}

}  // namespace
