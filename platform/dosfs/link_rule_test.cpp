// Tests of the symbolic-link rule for files a run writes.
#include "platform/dosfs/link_rule.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lookup_state.h"
#include "platform/dosfs/staged.h"
#include "testsupport/host_files.h"
#include "testsupport/host_skips.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFile;

// Checks the flag passed on to the later open, not an open itself: set for a plain file or a
// missing name, cleared for a link that passed.
TEST(LinkRuleTest, OpenAfterTheCheckFollowsOnlyTheLinkThatWasChecked) {
  TABUL_SKIP_ON_WINDOWS("symbolic links for a test to make");
  testsupport::TempFolder tmp("nofollow");
  testsupport::WriteFile(tmp / "file", "x");
  ASSERT_EQ(symlink("file", (tmp / "own").c_str()), 0);
  bool refuse = false;
  EXPECT_EQ(CheckLinkForWriting(tmp / "file", &refuse), kDosOk);
  EXPECT_TRUE(refuse);
  // The flag is still true from the plain file, so the false below shows that the call also clears
  // it.
  EXPECT_EQ(CheckLinkForWriting(tmp / "own", &refuse), kDosOk);
  EXPECT_FALSE(refuse);
  EXPECT_EQ(CheckLinkForWriting(tmp / "missing", &refuse), kDosOk);
  EXPECT_TRUE(refuse);
}

TEST(LinkRuleTest, WritesGoThroughOnlyTheRunningUsersAndRootsLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
  testsupport::TempFolder tmp("links");
  const std::string& root = tmp.path;
  setenv("TABUL_DRIVE_X", root.c_str(), 1);
  // Drive variables are read once per run; without this reset an earlier reading would hide the
  // new mapping of X.
  LookupReset();
  testsupport::WriteFile(root + "/target", "target");
  for (const char* link : {"own", "foreign", "root"})
    ASSERT_EQ(symlink("target", (root + "/" + link).c_str()), 0);
  // lchown changes the link itself; chown would follow it and leave the link with its old owner.
  ASSERT_EQ(lchown((root + "/foreign").c_str(), 65533, 65533), 0);
  ASSERT_EQ(lchown((root + "/own").c_str(), geteuid(), getegid()), 0);

  EXPECT_EQ(CheckLinkForWriting(root + "/foreign"), kDosAccessDenied);
  EXPECT_EQ(CheckLinkForWriting(root + "/own"), kDosOk);
  EXPECT_EQ(CheckLinkForWriting(root + "/root"), kDosOk);
  EXPECT_EQ(CheckLinkForWriting(root + "/target"), kDosOk);
  EXPECT_EQ(CheckLinkForWriting(root + "/missing"), kDosOk);

  TextFile f;
  EXPECT_EQ(TextCreate(&f, "X:\\FOREIGN"), kDosAccessDenied);
  EXPECT_EQ(TextAppend(&f, "X:\\FOREIGN"), kDosAccessDenied);
  // The staged create checks the link before it takes a slot, so a refusal leaves nothing to
  // commit or discard.
  EXPECT_EQ(TextCreateStaged(&f, "X:\\FOREIGN"), kDosAccessDenied);
  // A create that followed the link would have emptied this file.
  EXPECT_EQ(ReadFile(root + "/target"), "target");
  // Reading still follows it.
  ASSERT_EQ(TextOpenRead(&f, "X:\\FOREIGN"), kDosOk);
  EXPECT_EQ(TextClose(&f), kDosOk);
  ASSERT_EQ(TextAppend(&f, "X:\\OWN"), kDosOk);
  EXPECT_EQ(TextWrite(&f, "+"), kDosOk);
  EXPECT_EQ(TextClose(&f), kDosOk);
  // The appended byte lands behind the link: "target" becomes "target+".
  EXPECT_EQ(ReadFile(root + "/target"), "target+");

  // Unset before the reset, so that the next reading of the drives no longer finds this folder.
  unsetenv("TABUL_DRIVE_X");
  LookupReset();
}

}  // namespace
