// Every sharing-mode open and stream open refuses what is not a regular
// file (a FIFO, a directory, a device) at once, never waiting on it, with
// the error that says so; a regular file behind a link still opens.
#include "tests/support/file_kinds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shared/file_sharing.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr ShareAccess EVERY_ACCESS[] = {ShareAccess::SharedUpdate, ShareAccess::ExclusiveUpdate,
                                        ShareAccess::ExclusiveRead, ShareAccess::SharedRead};
constexpr const char* EVERY_STREAM_MODE[] = {"rb", "r+b", "wb", "w+", "at", "a+"};

// 0 when refused with NOT_A_REGULAR_FILE; else a code of what happened.
// Run in a child that dies of SIGALRM (status 142) rather than hang.
template <class Open>
int refused_in_child(Open open) {
  ChildProcess child([open](ChildLink&) {
    fail_instead_of_hanging(5);
    return open();
  });
  return child.wait();
}

}  // namespace

TEST(FileKinds, EveryOpenRefusesAFileThatIsNotRegularWithoutWaiting) {
  ScratchDir dir("morvante-kinds");
  const std::string path = dir.file("MORVANTE.DAT");
  for (FileKind kind : EVERY_FILE_KIND) {
    ASSERT_TRUE(make_file_of_kind(path, kind)) << name_of(kind);
    for (ShareAccess access : EVERY_ACCESS) {
      SCOPED_TRACE(std::string(name_of(kind)) + ", access " + std::to_string(int(access)));
      EXPECT_EQ(refused_in_child([&] {
                  const ShareOpenResult r = share_open(path.c_str(), access);
                  if (r.status == ShareStatus::Opened) return 1;
                  return r.status == ShareStatus::Failed && r.error == NOT_A_REGULAR_FILE ? 0 : 2;
                }),
                0);
    }
    for (const char* mode : EVERY_STREAM_MODE) {
      SCOPED_TRACE(std::string(name_of(kind)) + ", stream " + mode);
      EXPECT_EQ(refused_in_child([&] {
                  const ShareStreamResult r = share_fopen(path.c_str(), mode);
                  if (r.status == ShareStatus::Opened) return 1;
                  return r.status == ShareStatus::Failed && r.error == NOT_A_REGULAR_FILE ? 0 : 2;
                }),
                0);
    }
    remove_file_of_kind(path);
  }
  EXPECT_STREQ(share_error_text(NOT_A_REGULAR_FILE),
               "not a regular file (a directory, FIFO or device)");
}

TEST(FileKinds, ARegularFileBehindALinkOpensAndReadsWhole) {
  ScratchDir dir("morvante-kinds");
  write_whole_file(dir.file("REAL.DAT"), "abc");
  ASSERT_EQ(symlink(dir.file("REAL.DAT").c_str(), dir.file("MORVANTE.DAT").c_str()), 0);
  for (ShareAccess access : EVERY_ACCESS) {
    SCOPED_TRACE(int(access));
    ShareOpenResult r = share_open(dir.file("MORVANTE.DAT").c_str(), access);
    ASSERT_EQ(r.status, ShareStatus::Opened);
    const SharedFile file(r.fd);
    uint8_t bytes[8] = {};
    EXPECT_EQ(file.read_at(0, bytes, sizeof bytes), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
  }
  for (const char* mode : {"rb", "at"}) {
    const ShareStreamResult r = share_fopen(dir.file("MORVANTE.DAT").c_str(), mode);
    ASSERT_EQ(r.status, ShareStatus::Opened) << mode;
    std::fclose(r.stream);
  }
}
