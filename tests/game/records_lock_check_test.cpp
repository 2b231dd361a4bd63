// morvante --check-lock: one process holds the test byte until told to let
// go, another run meanwhile sees the hold; and what it says of mounts whose
// locks stay on one machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/records/lock_check.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the check with in as its input; what it wrote, and its result.
struct CheckRun {
  std::string text;
  int result;
};

// The stream must be closed before buffer and size are read, since open_memstream sets them only
// on a flush or close. The buffer then belongs to the caller, hence the free after the copy.
CheckRun check(const std::string& folder, std::FILE* in) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  const int result = run_lock_check(folder, out, in);
  std::fclose(out);
  CheckRun run{std::string(buffer, size), result};
  free(buffer);
  return run;
}

// A check run in a child that holds the lock until let_go(); its report
// comes through a pipe, so the test knows when it holds.
class HoldingCheck {
 public:
  explicit HoldingCheck(const std::string& folder) {
    if (pipe(to_) != 0 || pipe(from_) != 0) return;
    child_ = std::make_unique<ChildProcess>([this, folder](ChildLink&) {
      ::close(to_[1]);
      ::close(from_[0]);
      std::FILE* in = fdopen(to_[0], "r");
      std::FILE* out = fdopen(from_[1], "w");
      const int result = run_lock_check(folder, out, in);
      std::fclose(out);
      return result;
    });
    ::close(to_[0]);
    ::close(from_[1]);
    report_ = fdopen(from_[0], "r");
    char line[512];
    while (text_.find("Press Enter") == std::string::npos && std::fgets(line, sizeof line, report_))
      text_ += line;
  }
  ~HoldingCheck() {
    if (report_ != nullptr) std::fclose(report_);
  }
  // What it reported up to "Press Enter".
  const std::string& held() const { return text_; }
  // Enter; the rest of its report, and its result in result.
  std::string let_go(int& result) {
    std::string rest;
    if (::write(to_[1], "\n", 1) != 1) return rest;
    ::close(to_[1]);
    char line[512];
    while (std::fgets(line, sizeof line, report_)) rest += line;
    result = child_->wait();
    return rest;
  }

 private:
  int to_[2] = {-1, -1};
  int from_[2] = {-1, -1};
  std::unique_ptr<ChildProcess> child_;
  std::FILE* report_ = nullptr;
  std::string text_;
};

}  // namespace

TEST(LockCheck, ASecondRunSeesTheHoldOfTheFirstAndHoldsItselfOnceItIsGone) {
  ScratchDir dir("morvante-check");
  HoldingCheck holder(dir.path());
  const std::string& held = holder.held();
  EXPECT_NE(held.find("HOLDING the test lock in " + dir.path() + "/MORVANTE.LCK"),
            std::string::npos)
      << held;

  std::FILE* none = std::fopen("/dev/null", "r");
  const CheckRun seen = check(dir.path(), none);
  EXPECT_EQ(seen.result, 0);
  EXPECT_NE(seen.text.find("SEEN: another process holds the test lock in " + dir.path() +
                           "/MORVANTE.LCK"),
            std::string::npos)
      << seen.text;

  int result = -1;
  const std::string rest = holder.let_go(result);
  EXPECT_EQ(result, 0) << rest;
  EXPECT_NE(rest.find("FRESH: "), std::string::npos) << rest;
  const CheckRun after = check(dir.path(), none);
  std::fclose(none);
  EXPECT_NE(after.text.find("HOLDING the test lock"), std::string::npos) << "the hold went with it";
  EXPECT_EQ(after.result, 1) << "alone, it could not check names and data";
  EXPECT_NE(after.text.find("NOT CHECKED: "), std::string::npos) << after.text;
}

// The holder's verdict on what the other machine did to the probe file while
// it held the lock; the test plays the other machine.
TEST(LockCheck, TheHolderTellsFreshNamesAndDataFromStaleOnesAndFromNoCheck) {
  struct Case {
    const char* story;
    const char* replaced_with;  // renamed over the probe; nullptr: left alone
    const char* verdict;
    int result;
  } cases[] = {
      {"the other run saw the hold and replaced the probe", "SEEN other\n", "FRESH: ", 0},
      {"nobody replaced it", nullptr, "NOT CHECKED: ", 1},
      {"the other run held the lock too", "HOLDER other\n", "another run HOLDING the test lock", 1},
      {"the new file reads as something else (stale bytes)", "placeholder\n", "stale bytes", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    ScratchDir dir("morvante-check");
    HoldingCheck holder(dir.path());
    const std::string probe = dir.file(LOCK_CHECK_PROBE_FILE);
    if (c.replaced_with != nullptr) {
      write_whole_file(probe + ".other", c.replaced_with);
      ASSERT_EQ(std::rename((probe + ".other").c_str(), probe.c_str()), 0);
    }
    int result = -1;
    const std::string text = holder.let_go(result);
    EXPECT_EQ(result, c.result) << text;
    EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(probe)) << "the probe goes with the check";
  }
}

TEST(LockCheck, AFolderWhoseLockFileCannotBeUsedSaysWhy) {
  ScratchDir dir("morvante-check");
  // A directory under the lock file's name makes it unusable, even for the superuser, whom
  // permissions would not stop.
  ASSERT_EQ(mkdir(dir.file("MORVANTE.LCK").c_str(), 0755), 0);
  const CheckRun run = check(dir.path(), stdin);
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.text.find("Cannot use " + dir.path() + "/MORVANTE.LCK: not a regular file"),
            std::string::npos)
      << run.text;
}

TEST(LockCheck, MountsWhoseLocksStayOnOneMachineAreWarnedOf) {
  // Options count as whole words between commas: "nolock" warns but "nolockd" does not. The value
  // counts too: local_lock=all and local_lock=posix warn, local_lock=none does not. A FUSE mount
  // gets a note of its own without the warning.
  struct Case {
    const char* type;
    const char* options;
    bool warned;
    bool fuse_note;
  } cases[] = {
      {"nfs4", "rw,relatime,vers=4.2,hard,proto=tcp,local_lock=none", false, false},
      {"nfs", "rw,vers=3,nolock", true, false},
      {"nfs", "rw,vers=3,local_lock=all", true, false},
      {"nfs", "rw,vers=3,local_lock=posix", true, false},
      {"cifs", "rw,vers=3.0,nobrl", true, false},
      {"cifs", "rw,vers=3.0,cache=none", false, false},
      {"fuse.glusterfs", "rw,relatime,user_id=0", false, true},
      {"ext4", "rw,relatime", false, false},
      {"nfs", "rw,nolockd", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.options);
    const std::string notes = mount_notes(c.type, c.options);
    EXPECT_EQ(notes.find("WARNING") != std::string::npos, c.warned) << notes;
    EXPECT_EQ(notes.find("FUSE") != std::string::npos, c.fuse_note) << notes;
  }
}
