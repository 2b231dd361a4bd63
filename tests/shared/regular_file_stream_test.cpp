// The kit's reads of the configuration, the drop file and the screen files,
// and the session log's creation, refuse what is not a regular file at
// once, never waiting on a FIFO; a regular file opens and reads as usual.
#include "shared/regular_file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "shared/file_sharing.h"
#include "tests/support/child_process.h"
#include "tests/support/file_kinds.h"
#include "tests/support/scratch_dir.h"

TEST(RegularFileOpen, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  ScratchDir dir("morvante-regular");
  const std::string path = dir.file("DOOR32.SYS");
  for (FileKind kind : EVERY_FILE_KIND) {
    ASSERT_TRUE(make_file_of_kind(path, kind)) << name_of(kind);
    for (bool update : {false, true}) {
      SCOPED_TRACE(std::string(name_of(kind)) + (update ? ", for update" : ", for reading"));
      ChildProcess child([&path, update](ChildLink&) {
        fail_instead_of_hanging(5);
        std::FILE* file =
            update ? open_regular_for_update(path.c_str()) : open_regular_for_reading(path.c_str());
        if (file) return 1;
        return errno == NOT_A_REGULAR_FILE ? 0 : 2;
      });
      EXPECT_EQ(child.wait(), 0);
    }
    remove_file_of_kind(path);
  }
}

TEST(RegularFileOpen, ARegularFileReadsAndIsEmptiedForUpdate) {
  ScratchDir dir("morvante-regular");
  const std::string path = dir.write("MAIN.ANS", "screen");
  std::FILE* in = open_regular_for_reading(path.c_str());
  ASSERT_NE(in, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, in), 6u);
  EXPECT_STREQ(text, "screen");
  std::fclose(in);
  std::FILE* out = open_regular_for_update(path.c_str());
  ASSERT_NE(out, nullptr);
  std::fputs("log", out);
  std::fclose(out);
  EXPECT_EQ(read_whole_file(path), "log");
  EXPECT_EQ(open_regular_for_reading(dir.file("MISSING").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
}
