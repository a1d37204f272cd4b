// Tests of the POSIX lock: held, waited for, refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/dosfs/lock.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

TEST(LockTest, WaitSettingInWholeSeconds) {
  struct {
    const char* setting;
    int seconds;
  } const cases[] = {
      {"", kLockWaitDefault},
      {"0", 0},
      {"5", 5},
      {"007", 7},
      {"86400", 86400},
      {"999999999", 86400},
      {"1234567890", kLockWaitDefault},
      {"-1", kLockWaitDefault},
      {"1.5", kLockWaitDefault},
      {" 5", kLockWaitDefault},
      {"ten", kLockWaitDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(LockWaitSeconds(c.setting), c.seconds) << c.setting;
}

TEST(LockTest, FolderHeldElsewhereIsWaitedForUntilFree) {
  testsupport::TempFolder tmp("lock");
  const std::string& folder = tmp.path;
  // Another open of the folder stands for another run: flock locks of two opens conflict.
  int other = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(FolderLockTry(folder + "/"), kLockBusy);
  EXPECT_FALSE(FolderLockWait(0));
  EXPECT_TRUE(testsupport::Entries(folder).empty()) << "no file is made for the lock";
  close(other);
  EXPECT_TRUE(FolderLockWait(1));

  // Now this run holds it against the other.
  other = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);

  EXPECT_EQ(FolderLockTry(folder + "/missing"), kLockUnavailable);
}

}  // namespace
