// The platform's file calls on real files: the two open modes, positioning, and
// reads and writes with their results at the end of a file and on errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "file.h"
#include "temp_home.h"

namespace {

TEST(FileIo, read_write_mode_creates_privately_and_never_truncates) {
  TempHome home(false);
  EXPECT_EQ(fileOpen("DATA", 0), -1);  // missing, read only
  int h = fileOpen("DATA", 66);
  ASSERT_GE(h, 0);
  struct stat st {};
  ASSERT_EQ(stat("DATA", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(fileWrite(h, "hello world", 11), 11);
  EXPECT_EQ(fileClose(h), 0);

  h = fileOpen("DATA", 66);
  ASSERT_GE(h, 0);
  EXPECT_EQ(fileSeek(h, 0, 2), 11);  // not truncated
  EXPECT_EQ(fileSeek(h, 6, 0), 6);
  EXPECT_EQ(fileWrite(h, "W", 1), 1);
  EXPECT_EQ(fileSeek(h, -3, 1), 4);
  char buf[32] = {0};
  EXPECT_EQ(fileRead(h, buf, sizeof buf), 7);  // up to the end
  EXPECT_STREQ(buf, "o World");
  EXPECT_EQ(fileRead(h, buf, sizeof buf), 0);  // at the end
  EXPECT_EQ(fileClose(h), 0);
  EXPECT_EQ(ReadFileBytes("DATA"), "hello World");
}

TEST(FileIo, read_only_mode_and_bad_arguments_fail) {
  TempHome home(false);
  WriteFileBytes("DATA", "abc");
  const int h = fileOpen("DATA", 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(fileWrite(h, "x", 1), -1);
  EXPECT_EQ(fileSeek(h, 0, 3), -1);
  EXPECT_EQ(fileSeek(h, -1, 0), -1);
  char c[4] = {0};
  EXPECT_EQ(fileRead(h, c, -1), -1);
  EXPECT_EQ(fileRead(h, c, 3), 3);
  EXPECT_EQ(fileClose(h), 0);
  EXPECT_EQ(ReadFileBytes("DATA"), "abc");
  for (int mode : {1, 2, 64, 65, 67}) EXPECT_EQ(fileOpen("DATA", mode), -1) << mode;
  EXPECT_EQ(fileOpen(nullptr, 0), -1);
  EXPECT_EQ(fileRead(-1, c, 1), -1);
  EXPECT_EQ(fileWrite(-1, c, 1), -1);
  EXPECT_EQ(fileClose(-1), -1);
}

}  // namespace
