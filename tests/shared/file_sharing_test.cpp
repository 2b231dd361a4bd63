// The two sharing rules between real processes: deny read and write succeeds
// only when no other process has the file open, deny none unless another
// holds it with deny read and write.
#include "shared/file_sharing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "shared/file_system_calls.h"
#include "tests/support/child_process.h"
#include "tests/support/file_holder.h"
#include "tests/support/scratch_dir.h"

namespace {

// path_ is built from dir_, and members are initialised in the order they are declared, so dir_
// must stay first.
class FileSharingTest : public ::testing::Test {
 protected:
  void write(const std::string& content) const { write_whole_file(path_, content); }
  std::string content() const { return read_whole_file(path_); }

  ScratchDir dir_{"morvante-sharing"};
  std::string path_ = dir_.file("MORVANTE.DAT");
};

// Closes what it opened at once, so one try can't keep out the next. Only the status comes back;
// tests that need the error call share_open themselves.
ShareStatus try_open(const std::string& path, ShareAccess access) {
  const ShareOpenResult opened = share_open(path.c_str(), access);
  if (opened.fd >= 0) ::close(opened.fd);
  return opened.status;
}

const char* name_of(ShareAccess access) {
  switch (access) {
    case ShareAccess::SharedUpdate:
      return "SharedUpdate";
    case ShareAccess::ExclusiveUpdate:
      return "ExclusiveUpdate";
    case ShareAccess::ExclusiveRead:
      return "ExclusiveRead";
    case ShareAccess::SharedRead:
      return "SharedRead";
  }
  // Reached only by a value outside the four modes. With no default label, a compiler can warn
  // when a new mode has no case.
  return "?";
}

bool is_exclusive(ShareAccess a) {
  return a == ShareAccess::ExclusiveUpdate || a == ShareAccess::ExclusiveRead;
}

constexpr ShareAccess ALL_MODES[] = {ShareAccess::SharedUpdate, ShareAccess::ExclusiveUpdate,
                                     ShareAccess::ExclusiveRead, ShareAccess::SharedRead};

}  // namespace

// Of the 16 pairs, only the four where both sides are shared may open together; the other 12 must
// be denied.
TEST_F(FileSharingTest, EveryPairOfModesFollowsTheTwoRules) {
  write("data");
  for (ShareAccess held : ALL_MODES) {
    for (ShareAccess wanted : ALL_MODES) {
      SCOPED_TRACE(std::string(name_of(held)) + " held, " + name_of(wanted) + " wanted");
      FileHolder holder(path_, held);
      // Without a confirmed hold, the open below would succeed for want of a holder and tell
      // nothing about the rules.
      ASSERT_TRUE(holder.held());
      const ShareStatus expected =
          is_exclusive(held) || is_exclusive(wanted) ? ShareStatus::Denied : ShareStatus::Opened;
      EXPECT_EQ(try_open(path_, wanted), expected);
      holder.release();
      // The same open now succeeds, so the refusal came from the holder and not from the file or
      // the mode.
      EXPECT_EQ(try_open(path_, wanted), ShareStatus::Opened) << "once the holder has closed it";
    }
  }
  EXPECT_EQ(content(), "data") << "no open changed the file";
}

TEST_F(FileSharingTest, TwoSharedHoldersKeepAnExclusiveOpenOutUntilBothClose) {
  write("x");
  FileHolder first(path_, ShareAccess::SharedUpdate);
  FileHolder second(path_, ShareAccess::SharedRead);
  ASSERT_TRUE(first.held() && second.held());
  EXPECT_EQ(try_open(path_, ShareAccess::ExclusiveUpdate), ShareStatus::Denied);
  first.release();
  // One shared holder is enough to keep an exclusive open out, so closing the first of the two
  // changes nothing.
  EXPECT_EQ(try_open(path_, ShareAccess::ExclusiveUpdate), ShareStatus::Denied);
  second.release();
  EXPECT_EQ(try_open(path_, ShareAccess::ExclusiveUpdate), ShareStatus::Opened);
}

TEST_F(FileSharingTest, MissingFileFailsForReadsAndIsCreatedEmptyForUpdates) {
  struct Case {
    ShareAccess access;
    ShareStatus status;
    bool created;
  } cases[] = {
      {ShareAccess::ExclusiveRead, ShareStatus::Failed, false},
      {ShareAccess::SharedRead, ShareStatus::Failed, false},
      {ShareAccess::SharedUpdate, ShareStatus::Opened, true},
      {ShareAccess::ExclusiveUpdate, ShareStatus::Opened, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.access));
    // An update case leaves the file behind, so it is removed before each case to make it missing
    // again.
    std::filesystem::remove(path_);
    const ShareOpenResult opened = share_open(path_.c_str(), c.access);
    EXPECT_EQ(opened.status, c.status);
    if (c.status == ShareStatus::Failed) {
      EXPECT_EQ(opened.error, ENOENT);
    }
    if (opened.fd >= 0) ::close(opened.fd);
    EXPECT_EQ(std::filesystem::exists(path_), c.created);
    if (c.created) {
      // The file was made by the open itself, and nothing has been written to it.
      EXPECT_EQ(std::filesystem::file_size(path_), 0u);
    }
  }
}

// Denied means that another open stands in the way, and Failed that the open could not be done at
// all. A directory must give the second, even when exclusive access is asked for.
TEST_F(FileSharingTest, AnOpenOfADirectoryIsAFailureNotARefusal) {
  EXPECT_EQ(try_open(dir_.path(), ShareAccess::ExclusiveRead), ShareStatus::Failed);
  EXPECT_EQ(try_open(dir_.path(), ShareAccess::ExclusiveUpdate), ShareStatus::Failed);
}

TEST_F(FileSharingTest, ExclusiveReadOfAFileThisProcessMayNotWriteStillKeepsUpdatesOut) {
  // Permission bits do not stop root, so the file would not be read only for this process and the
  // case could not arise.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  write("read only");
  // A write lock through fcntl needs a descriptor open for writing, which this process can't get
  // on a 0444 file. The exclusive reader is then weaker than usual: other readers get in, even
  // exclusive ones, which the table of pairs denies on a writable file.
  chmod(path_.c_str(), 0444);
  FileHolder reader(path_, ShareAccess::ExclusiveRead);
  ASSERT_TRUE(reader.held());
  EXPECT_EQ(try_open(path_, ShareAccess::SharedRead), ShareStatus::Opened);
  EXPECT_EQ(try_open(path_, ShareAccess::ExclusiveRead), ShareStatus::Opened);
  reader.release();
  // The updater has to open the file for writing, so the write bit comes back for that moment.
  // Permission is checked at the open, so taking the bit away again leaves the updater's
  // descriptor as it was, while the next open finds a read-only file.
  chmod(path_.c_str(), 0644);
  FileHolder updater(path_, ShareAccess::ExclusiveUpdate);
  chmod(path_.c_str(), 0444);
  EXPECT_EQ(try_open(path_, ShareAccess::ExclusiveRead), ShareStatus::Denied);
}

// The child takes the lock with plain fcntl and none of the sharing code, so the test fixes the
// offset and length that other programs rely on. Changing either constant would break the
// agreement with them.
TEST_F(FileSharingTest, TheLockByteIsTheProtocolForeignProgramsFollow) {
  write("x");
  ChildProcess foreign([this](ChildLink& link) {
    const int fd = ::open(path_.c_str(), O_RDWR);
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SHARE_LOCK_OFFSET;
    lock.l_len = SHARE_LOCK_LENGTH;
    // F_SETLK does not wait: if the range is taken it fails at once, and the child reports X
    // instead of H.
    const bool locked = fcntl(fd, F_SETLK, &lock) == 0;
    link.send(locked ? 'H' : 'X');
    // Holds the child here, and the lock with it, until the parent sends a byte. The lock goes
    // when the process ends.
    link.receive();
    return 0;
  });
  ASSERT_EQ(foreign.receive(), 'H');
  EXPECT_EQ(try_open(path_, ShareAccess::SharedRead), ShareStatus::Denied);
  foreign.send('R');
  // The child must be gone before the next open, or its lock could still be in place.
  foreign.wait();
  EXPECT_EQ(try_open(path_, ShareAccess::SharedRead), ShareStatus::Opened);
}

// An ordinary fopen with "w" empties the file as it opens it. Here the lock has to come first, so
// that a refused open leaves the contents as they were.
TEST_F(FileSharingTest, AStreamThatWritesIsExclusiveAndEmptiesTheFileOnlyOnceHeld) {
  write("kept while held");
  {
    FileHolder holder(path_, ShareAccess::SharedRead);
    const ShareStreamResult refused = share_fopen(path_.c_str(), "w");
    EXPECT_EQ(refused.status, ShareStatus::Denied);
    EXPECT_EQ(refused.stream, nullptr);
    EXPECT_EQ(content(), "kept while held");
    // Appending writes too, so it needs exclusive access just as "w" does, while "rt" only reads
    // and can share with the holder.
    EXPECT_EQ(share_fopen(path_.c_str(), "at").status, ShareStatus::Denied);
    const ShareStreamResult reader = share_fopen(path_.c_str(), "rt");
    EXPECT_EQ(reader.status, ShareStatus::Opened);
    if (reader.stream) std::fclose(reader.stream);
  }
  // The holder's block has ended, so the append that was denied above now succeeds.
  const ShareStreamResult appender = share_fopen(path_.c_str(), "at");
  ASSERT_EQ(appender.status, ShareStatus::Opened);
  std::fputs(" and more", appender.stream);
  EXPECT_EQ(try_open(path_, ShareAccess::SharedRead), ShareStatus::Denied)
      << "the mode binds every other open, this process's own as well";
  std::fclose(appender.stream);
  EXPECT_EQ(content(), "kept while held and more");
  const ShareStreamResult writer = share_fopen(path_.c_str(), "w+");
  ASSERT_EQ(writer.status, ShareStatus::Opened);
  std::fclose(writer.stream);
  EXPECT_EQ(content(), "");
  // An unknown mode is Failed and not Denied, since no other open is to blame.
  EXPECT_EQ(share_fopen(path_.c_str(), "q").status, ShareStatus::Failed);
}

// The file starts out missing and is made by the update open. Writing 4 bytes at offset 8 gives a
// length of 8 + 4 = 12, so a read of 8 bytes from there gets only 4.
TEST_F(FileSharingTest, SharedFileMovesWholeRecordsAtOffsets) {
  const ShareOpenResult opened = share_open(path_.c_str(), ShareAccess::ExclusiveUpdate);
  ASSERT_EQ(opened.status, ShareStatus::Opened);
  SharedFile file(opened.fd);
  const uint8_t record[4] = {1, 2, 3, 4};
  EXPECT_TRUE(file.write_at(8, record, 4));
  EXPECT_EQ(file.length(), 12);
  uint8_t back[8] = {};
  EXPECT_EQ(file.read_at(8, back, 8), 4) << "short at the end of the file";
  EXPECT_EQ(std::memcmp(back, record, 4), 0);
  EXPECT_TRUE(file.truncate(10));
  EXPECT_EQ(file.length(), 10);
  // Moving hands the descriptor over and leaves the source closed, so the two objects can't both
  // close it. Looking at file after the move is deliberate.
  SharedFile moved(std::move(file));
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(moved.is_open());
  moved.close();
  EXPECT_EQ(moved.length(), 0) << "a closed file reads as empty";
}

// A link planted in the folder whose target is missing never makes a
// creating open write where it points; a link to an existing file (a sysop's
// own arrangement) is still opened, and a file made anew is made in place.
TEST_F(FileSharingTest, CreatingOpensNeverGoThroughADanglingLink) {
  struct Opener {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain pointer and the three ways to
    // open share one loop.
    int (*open)(const char* path);  // a descriptor, or -1 with errno
  } openers[] = {
      {"open_regular_file", [](const char* p) { return open_regular_file(p, O_RDWR | O_CREAT); }},
      {"share_open",
       [](const char* p) {
         const ShareOpenResult r = share_open(p, ShareAccess::SharedUpdate);
         errno = r.error;
         return r.fd;
       }},
      {"share_fopen",
       [](const char* p) {
         const ShareStreamResult r = share_fopen(p, "at");
         if (!r.stream) {
           errno = r.error;
           return -1;
         }
         // fclose closes the stream's own descriptor, so a duplicate is returned for the loop to
         // check and close.
         const int fd = dup(fileno(r.stream));
         std::fclose(r.stream);
         return fd;
       }},
  };
  // The link's target lies in a second folder, so a file that turns up there can only have been
  // made through the link.
  ScratchDir outside("morvante-outside");
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.name);
    const std::string link = dir_.file("DOOR.LOG");
    const std::string target = outside.file("planted");
    std::filesystem::remove(link);
    // Removing the link does not touch its target, so the target left by the opener before must go
    // too, or the link would not dangle.
    std::filesystem::remove(target);
    std::filesystem::create_symlink(target, link);
    // Cleared so that an ELOOP left by the opener before can't pass for this one's.
    errno = 0;
    const int dangling = o.open(link.c_str());
    EXPECT_LT(dangling, 0);
    EXPECT_EQ(errno, ELOOP) << std::strerror(errno);
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing made outside the folder";
    if (dangling >= 0) ::close(dangling);

    // The link stays as it was; only its target now exists, which is the whole difference between
    // refusal and success. The text must survive, as opening for update or append does not empty a
    // file.
    write_whole_file(target, "kept");
    const int followed = o.open(link.c_str());
    EXPECT_GE(followed, 0) << "a link to an existing file is the sysop's";
    if (followed >= 0) ::close(followed);
    EXPECT_EQ(read_whole_file(target), "kept");

    std::filesystem::remove(link);
    const int made = o.open(link.c_str());
    EXPECT_GE(made, 0);
    if (made >= 0) ::close(made);
    // symlink_status looks at the entry itself, where status would follow a link, so this shows
    // that a real file now stands in the folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
  }
}

// A file server that goes away refuses the lock and then the look at the
// file too: the reason is the server's, never "not a regular file".
TEST_F(FileSharingTest, AServerGoneIsReportedAsItsOwnErrorNotAsAFileKind) {
  write("data");
  struct Case {
    const char* story;
    bool lock_fails;
    bool fstat_fails;
  } cases[] = {
      {"the lock and the look at the file both fail", true, true},
      {"the lock is taken, the look at the held file fails", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    FileSystemCalls& calls = file_system_calls();
    // calls is a reference to the table that share_open goes through, so a change reaches it
    // without a parameter. The copy is needed to put the real calls back.
    const FileSystemCalls saved = calls;
    // The comma sets errno first and then returns -1, the way a failing system call reports.
    if (c.lock_fails) calls.lock = [](int, struct flock*) { return errno = ENOTCONN, -1; };
    if (c.fstat_fails) calls.fstat = [](int, struct stat*) { return errno = ENOTCONN, -1; };
    const ShareOpenResult opened = share_open(path_.c_str(), ShareAccess::SharedUpdate);
    // Restored before the checks, so that nothing after this open, in this test or a later one,
    // meets the failing calls.
    calls = saved;
    if (opened.fd >= 0) ::close(opened.fd);
    EXPECT_EQ(opened.status, ShareStatus::Failed);
    // ENOTCONN has to come through unchanged in both cases. A failed fstat says nothing about the
    // kind of file, so it must not turn into NOT_A_REGULAR_FILE.
    EXPECT_EQ(opened.error, ENOTCONN) << share_error_text(opened.error);
  }
}
