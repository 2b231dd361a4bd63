#include "bulletin/bulletin_outputs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "bulletin_test_support.h"
#include "shared/file_sharing.h"

namespace {

using bulletin_test::file_exists;
using bulletin_test::screen_like_config;

TEST(BulletinOutputs, ExistingFileIsEmptiedAndWrittenFromTheStart) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ANS");
  write_whole_file(path, std::string(5000, 'x'));
  OutputStream out = create_exclusive_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  std::fputs("new\r\n", out.stream());
  EXPECT_TRUE(out.close());
  EXPECT_EQ(read_whole_file(path), "new\r\n");
}

TEST(BulletinOutputs, HeldDenyingOthersWhileOpen) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ASC");
  OutputStream out = create_exclusive_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  EXPECT_EQ(share_open(path.c_str(), ShareAccess::SharedRead).status, ShareStatus::Denied);
  out.close();
  const ShareOpenResult after = share_open(path.c_str(), ShareAccess::SharedRead);
  EXPECT_EQ(after.status, ShareStatus::Opened);
  const SharedFile closer(after.fd);
}

TEST(BulletinOutputs, AFileHeldElsewhereIsNeitherOpenedNorEmptied) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.RIP");
  write_whole_file(path, "being shown");
  const ShareOpenResult reader = share_open(path.c_str(), ShareAccess::SharedRead);
  ASSERT_EQ(reader.status, ShareStatus::Opened);
  const SharedFile hold(reader.fd);
  EXPECT_FALSE(create_exclusive_output(path.c_str()).is_open());
  EXPECT_EQ(read_whole_file(path), "being shown");
}

TEST(BulletinOutputs, PathsThatCannotBeWritten) {
  ScratchDir dir;
  dir.write("plain", "a file, not a directory");
  const std::string cases[] = {
      dir.file("missing/BULL.ANS"),  // a missing directory
      dir.path(),                    // a directory
      dir.file("plain/BULL.ANS"),    // under something that is not a directory
      "",                            // an empty name from a short configuration
  };
  for (const std::string& path : cases) {
    EXPECT_FALSE(create_exclusive_output(path.c_str()).is_open()) << '"' << path << '"';
  }
}

TEST(BulletinOutputs, OpenedInOrderUntilTheFirstFailure) {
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
  EXPECT_STREQ(open_bulletin_outputs(config, outputs), config.plain_file);
  EXPECT_TRUE(outputs.ansi.is_open());
  EXPECT_FALSE(outputs.rip.is_open());
  EXPECT_EQ(close_bulletin_outputs(config, outputs), nullptr);
  EXPECT_EQ(read_whole_file(ansi), "");
  EXPECT_FALSE(file_exists(rip));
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
  EXPECT_TRUE(file_exists(lower));
}

TEST(BulletinOutputs, SameFileNamedTwiceIsRefused) {
  ScratchDir dir;
  BulletinConfig config = screen_like_config();
  const std::string same = dir.file("BULL.TXT");
  copy_text_field(config.ansi_file, sizeof config.ansi_file, same.c_str());
  copy_text_field(config.plain_file, sizeof config.plain_file, same.c_str());
  copy_text_field(config.rip_file, sizeof config.rip_file, "NONE");
  BulletinOutputs outputs;
  EXPECT_STREQ(open_bulletin_outputs(config, outputs), config.plain_file);
}

// A file size limit stands in for a full disk.
TEST(BulletinOutputs, UnwrittenBytesAreReportedAtClose) {
  ScratchDir dir;
  const std::string path = dir.file("BULL.ANS");
  OutputStream out = create_exclusive_output(path.c_str());
  ASSERT_TRUE(out.is_open());
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 1000; ++i) std::fputs("a bulletin line\r\n", out.stream());
  const bool closed = out.close();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(closed);
}

}  // namespace
