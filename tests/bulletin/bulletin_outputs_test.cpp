/*
 * Checks that a bulletin reaches its place whole or leaves the one before it alone. An output
 * writes to a temporary file in the target's directory, and commit puts that file in the target's
 * place; discard, or destruction without a commit, removes it. The later tests drive the three
 * outputs of a configuration as a set, where one failure must leave the old bulletins standing.
 * Results are read from the disk: the target's bytes, and the names in the scratch directory,
 * where a leftover temporary file would show as an extra one.
 */
#include "bulletin/bulletin_outputs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "bulletin_test_support.h"
#include "shared/file_sharing.h"

namespace {

using bulletin_test::file_exists;
using bulletin_test::screen_like_config;

// The names in dir, so a test can see that no temporary file is left.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs write with the process's file size limit at limit bytes: a disk that
// fills up after that many bytes of one file.
template <typename Write>
void with_file_size_limit(rlim_t limit, Write write) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With it ignored the
  // write fails with EFBIG instead, much as a full disk gives an error.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit goes down. The hard limit stays, so an unprivileged process may raise the
  // soft one again afterwards.
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  write();
  // The limit holds for the whole process, so it has to be lifted before later tests write their
  // files.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
}

TEST(BulletinOutputs, OldBulletinStaysUntilTheNewOneIsCommitted) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ANS");
  write_whole_file(path, std::string(5000, 'x'));
  OutputStream out = create_bulletin_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  std::fputs("new\r\n", out.stream());
  // Without the flush these few bytes could still sit in the stdio buffer, and the next check
  // would pass even if the stream wrote straight into BULL.ANS.
  std::fflush(out.stream());
  EXPECT_EQ(read_whole_file(path), std::string(5000, 'x'));
  EXPECT_EQ(names_in(dir.path()).size(), 2u) << "the temporary file beside it";
  EXPECT_TRUE(out.commit());
  EXPECT_EQ(read_whole_file(path), "new\r\n");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"BULL.ANS"});
}

// A BBS showing yesterday's bulletin keeps reading all of it while the new
// one replaces it.
TEST(BulletinOutputs, AReaderOfTheOldBulletinReadsItWhole) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ASC");
  write_whole_file(path, "yesterday's lines\r\n");
  // Opened before the commit and not read until after it: the stream stays on the old file even
  // when the name passes to the new one.
  FILE* reader = std::fopen(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  OutputStream out = create_bulletin_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  std::fputs("today's lines\r\n", out.stream());
  EXPECT_TRUE(out.commit());
  char buffer[64] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer, reader);
  std::fclose(reader);
  EXPECT_EQ(std::string(buffer, n), "yesterday's lines\r\n");
  EXPECT_EQ(read_whole_file(path), "today's lines\r\n");
}

TEST(BulletinOutputs, DiscardedOrDroppedLeavesTheOldBulletinAndNoTemporaryFile) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.RIP");
  write_whole_file(path, "yesterday");
  {
    OutputStream out = create_bulletin_output(path.c_str());
    ASSERT_TRUE(out.is_open());
    std::fputs("half a bulle", out.stream());
    out.discard();
  }
  {
    // Neither commit nor discard is called on this one, so leaving the scope has to do the
    // clearing away.
    OutputStream dropped = create_bulletin_output(path.c_str());
    ASSERT_TRUE(dropped.is_open());
    std::fputs("half a bulle", dropped.stream());
  }
  EXPECT_EQ(read_whole_file(path), "yesterday");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"BULL.RIP"});
}

TEST(BulletinOutputs, ReplacedThroughASymbolicLinkWhereTheBulletinLies) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("text"));
  const std::string real = dir.file("text/BULL.ASC");
  write_whole_file(real, "yesterday");
  std::filesystem::create_symlink(real, dir.file("BULL.ASC"));
  OutputStream out = create_bulletin_output(dir.file("BULL.ASC").c_str());
  ASSERT_TRUE(out.is_open());
  std::fputs("today", out.stream());
  EXPECT_TRUE(out.commit());
  // is_symlink looks at the link itself. It would be false if the new file had taken the place of
  // the link rather than of text/BULL.ASC.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("BULL.ASC")));
  EXPECT_EQ(read_whole_file(real), "today");
}

TEST(BulletinOutputs, NewBulletinKeepsTheOldOnesPermissions) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ANS");
  write_whole_file(path, "yesterday");
  // 0640 differs from the 0600 that mkstemp gives and from the common 0644, so a match shows that
  // the mode was carried over.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  OutputStream out = create_bulletin_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  EXPECT_TRUE(out.commit());
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(BulletinOutputs, PathsThatCannotBeWritten) {
  ScratchDir dir;
  dir.write("plain", "a file, not a directory");
  // A plain open of a FIFO for writing waits for a reader, so the refusal has to come without such
  // an open.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string cases[] = {
      dir.file("missing/BULL.ANS"),  // a missing directory
      dir.path(),                    // a directory
      dir.path() + "/",              // a directory named as one
      dir.file("plain/BULL.ANS"),    // under something that is not a directory
      dir.file("fifo"),              // a FIFO
      "/dev/full",                   // a device
      "",                            // an empty name from a short configuration
  };
  for (const std::string& path : cases) {
    EXPECT_FALSE(create_bulletin_output(path.c_str()).is_open()) << '"' << path << '"';
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fifo", "plain"}));
}

TEST(BulletinOutputs, OpenedInOrderUntilTheFirstFailureAndNothingReplaced) {
  ScratchDir dir;
  BulletinConfig config = screen_like_config();
  const std::string ansi = dir.file("BULL.ANS");
  const std::string plain = dir.file("gone/BULL.ASC");
  const std::string rip = dir.file("BULL.RIP");
  copy_text_field(config.ansi_file, sizeof config.ansi_file, ansi.c_str());
  copy_text_field(config.plain_file, sizeof config.plain_file, plain.c_str());
  copy_text_field(config.rip_file, sizeof config.rip_file, rip.c_str());
  write_whole_file(ansi, "yesterday's bulletin");
  BulletinOutputs outputs;
  // The result is the configured name of the output that failed, or null when none did. The
  // directory gone does not exist, so the plain file fails and the RIP file after it is not tried.
  EXPECT_STREQ(open_bulletin_outputs(config, outputs), config.plain_file);
  EXPECT_TRUE(outputs.ansi.is_open());
  EXPECT_FALSE(outputs.rip.is_open());
  discard_bulletin_outputs(outputs);
  EXPECT_EQ(read_whole_file(ansi), "yesterday's bulletin");
  EXPECT_FALSE(file_exists(rip));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"BULL.ANS"});
}

TEST(BulletinOutputs, NoneStaysClosedAndLowerCaseNoneIsAFile) {
  ScratchDir dir;
  BulletinConfig config = screen_like_config();
  copy_text_field(config.ansi_file, sizeof config.ansi_file, "NONE");
  const std::string lower = dir.file("none");
  copy_text_field(config.plain_file, sizeof config.plain_file, lower.c_str());
  copy_text_field(config.rip_file, sizeof config.rip_file, "NONE");
  BulletinOutputs outputs;
  EXPECT_EQ(open_bulletin_outputs(config, outputs), nullptr);
  EXPECT_FALSE(outputs.ansi.is_open());
  EXPECT_TRUE(outputs.plain.is_open());
  EXPECT_FALSE(outputs.rip.is_open());
  EXPECT_EQ(close_bulletin_outputs(config, outputs), nullptr);
  // Nothing was written to this output, yet closing it still puts a file in place.
  EXPECT_TRUE(file_exists(lower));
}

TEST(BulletinOutputs, UnwrittenBytesAreReportedAndTheOldBulletinStays) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ANS");
  write_whole_file(path, "yesterday");
  OutputStream out = create_bulletin_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  // Starts true, so the test passes only if commit itself returns false.
  bool committed = true;
  with_file_size_limit(1000, [&] {
    // 1000 lines of 17 bytes make 17000, far over the limit of 1000. The fputs results are not
    // looked at; commit has to report the loss.
    for (int i = 0; i < 1000; ++i) std::fputs("a bulletin line\r\n", out.stream());
    committed = out.commit();
  });
  EXPECT_FALSE(committed);
  EXPECT_EQ(read_whole_file(path), "yesterday");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"BULL.ANS"});
}

// One bulletin that cannot be written keeps every one of yesterday's.
TEST(BulletinOutputs, OneFailedBulletinReplacesNone) {
  ScratchDir dir;
  BulletinConfig config = screen_like_config();
  const std::string ansi = dir.file("BULL.ANS");
  const std::string plain = dir.file("BULL.ASC");
  copy_text_field(config.ansi_file, sizeof config.ansi_file, ansi.c_str());
  copy_text_field(config.plain_file, sizeof config.plain_file, plain.c_str());
  copy_text_field(config.rip_file, sizeof config.rip_file, "NONE");
  write_whole_file(ansi, "yesterday's ANSI");
  write_whole_file(plain, "yesterday's plain");
  BulletinOutputs outputs;
  ASSERT_EQ(open_bulletin_outputs(config, outputs), nullptr);
  // Five bytes fit under the limit, so the ANSI bulletin alone would succeed. Replacing the
  // outputs one by one could put it in place before the plain one fails.
  std::fputs("short", outputs.ansi.stream());
  const char* failed = nullptr;
  with_file_size_limit(1000, [&] {
    for (int i = 0; i < 1000; ++i) std::fputs("a bulletin line\r\n", outputs.plain.stream());
    failed = close_bulletin_outputs(config, outputs);
  });
  EXPECT_STREQ(failed, config.plain_file);
  EXPECT_EQ(read_whole_file(ansi), "yesterday's ANSI");
  EXPECT_EQ(read_whole_file(plain), "yesterday's plain");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"BULL.ANS", "BULL.ASC"}));
}

}  // namespace
