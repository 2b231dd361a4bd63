// morvante --check-lock: one process holds the test byte until told to let
// go, another run meanwhile sees the hold; and what it says of mounts whose
// locks stay on one machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

}  // namespace

TEST(LockCheck, ASecondRunSeesTheHoldOfTheFirstAndHoldsItselfOnceItIsGone) {
  ScratchDir dir("morvante-check");
  int to_holder[2], from_holder[2];
  ASSERT_EQ(pipe(to_holder), 0);
  ASSERT_EQ(pipe(from_holder), 0);
  // The holder's report comes through a pipe, so the test knows when it holds.
  ChildProcess holder([&](ChildLink&) {
    ::close(to_holder[1]);
    ::close(from_holder[0]);
    std::FILE* in = fdopen(to_holder[0], "r");
    std::FILE* out = fdopen(from_holder[1], "w");
    const int result = run_lock_check(dir.path(), out, in);
    std::fclose(out);
    return result;
  });
  ::close(to_holder[0]);
  ::close(from_holder[1]);
  std::FILE* report = fdopen(from_holder[0], "r");
  std::string held;
  char line[512];
  while (held.find("Press Enter") == std::string::npos && std::fgets(line, sizeof line, report))
    held += line;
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

  ASSERT_EQ(::write(to_holder[1], "\n", 1), 1);
  ::close(to_holder[1]);
  std::string rest;
  while (std::fgets(line, sizeof line, report)) rest += line;
  EXPECT_EQ(holder.wait(), 0) << rest;
  EXPECT_NE(rest.find("FRESH: "), std::string::npos) << rest;
  std::fclose(report);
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
      {"the other run held the lock too", "HOLDER other\n", "locks are not shared", 1},
      {"the new file reads as something else (stale bytes)", "placeholder\n", "stale bytes", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    ScratchDir dir("morvante-check");
    int to_holder[2], from_holder[2];
    ASSERT_EQ(pipe(to_holder), 0);
    ASSERT_EQ(pipe(from_holder), 0);
    ChildProcess holder([&](ChildLink&) {
      ::close(to_holder[1]);
      ::close(from_holder[0]);
      std::FILE* in = fdopen(to_holder[0], "r");
      std::FILE* out = fdopen(from_holder[1], "w");
      const int result = run_lock_check(dir.path(), out, in);
      std::fclose(out);
      return result;
    });
    ::close(to_holder[0]);
    ::close(from_holder[1]);
    std::FILE* report = fdopen(from_holder[0], "r");
    std::string text;
    char line[512];
    while (text.find("Press Enter") == std::string::npos && std::fgets(line, sizeof line, report))
      text += line;
    const std::string probe = dir.file(LOCK_CHECK_PROBE_FILE);
    if (c.replaced_with != nullptr) {
      write_whole_file(probe + ".other", c.replaced_with);
      ASSERT_EQ(std::rename((probe + ".other").c_str(), probe.c_str()), 0);
    }
    ASSERT_EQ(::write(to_holder[1], "\n", 1), 1);
    ::close(to_holder[1]);
    while (std::fgets(line, sizeof line, report)) text += line;
    std::fclose(report);
    EXPECT_EQ(holder.wait(), c.result) << text;
    EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(probe)) << "the probe goes with the check";
  }
}

TEST(LockCheck, AFolderWhoseLockFileCannotBeUsedSaysWhy) {
  ScratchDir dir("morvante-check");
  ASSERT_EQ(mkdir(dir.file("MORVANTE.LCK").c_str(), 0755), 0);
  const CheckRun run = check(dir.path(), stdin);
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.text.find("Cannot use " + dir.path() + "/MORVANTE.LCK: not a regular file"),
            std::string::npos)
      << run.text;
}

TEST(LockCheck, MountsWhoseLocksStayOnOneMachineAreWarnedOf) {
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
