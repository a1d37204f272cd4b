// Tests of files replaced whole: the staged create, the commit and the in-place fallback.
#include "platform/dosfs/staged.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lookup_state.h"
#include "testsupport/host_files.h"
#include "testsupport/host_skips.h"
#include "testsupport/temp_folder.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Gives each test a fresh temporary folder as drive X, so "X:\NEWS" leads to an entry of tmp_
// while Host, Put, Content and Entries reach the same folder by host names, past the DOS lookup.
class StagedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TABUL_DRIVE_X", tmp_.path.c_str(), 1);
    LookupReset();
  }
  void TearDown() override {
    // StagedCommit takes no file, so staged files are shared by the whole process: what a test
    // leaves uncommitted would otherwise reach the next test's commit.
    StagedDiscardAll();
    unsetenv("TABUL_DRIVE_X");
    LookupReset();
  }
  std::string Host(const std::string& rel) const { return tmp_ / rel; }
  void Put(const std::string& rel, const std::string& bytes, mode_t mode = 0644) const {
    WriteFile(Host(rel), bytes);
    // The umask trims the mode a file is created with, so the exact bits are set afterwards.
    ASSERT_EQ(chmod(Host(rel).c_str(), mode), 0);
  }
  std::string Content(const std::string& rel) const { return ReadFile(Host(rel)); }
  std::vector<std::string> Entries(const std::string& rel = "") const {
    return testsupport::Entries(Host(rel));
  }
  // Creates `name` staged, writes `bytes` and closes it, without putting it in place.
  void Stage(const std::string& name, const std::string& bytes) const {
    // A failed ASSERT in here leaves only Stage; the calling test runs on.
    TextFile f;
    ASSERT_EQ(TextCreateStaged(&f, name), 0) << name;
    ASSERT_EQ(TextWrite(&f, bytes), 0);
    ASSERT_EQ(TextClose(&f), 0);
  }
  TempFolder tmp_{"staged"};
};

TEST_F(StagedTest, TargetsChangeOnlyAtTheCommitAndTogether) {
  Put("news", "yesterday");
  Put("NEWS.CBS", "yesterday in colour", 0640);
  // The umask can be read only by setting it, so it is put back at once, before any file is
  // staged.
  mode_t mask = umask(0);
  umask(mask);
  // The host holds "news": the lookup is case-blind, and the commit must replace that entry rather
  // than add a second one.
  Stage("X:\\NEWS", "today");
  Stage("X:\\NEWS.CBS", "today in colour");
  Stage("X:\\NEW", "fresh");
  EXPECT_EQ(Content("news"), "yesterday");
  EXPECT_EQ(Content("NEWS.CBS"), "yesterday in colour");
  EXPECT_FALSE(std::filesystem::exists(Host("NEW")));

  ASSERT_EQ(StagedCommit(), 0);
  // The lookups know of the new file at once, listing kept or not.
  std::string found;
  EXPECT_EQ(FindFirst("X:\\NEW", kAttrAnyFile, &found), 0);
  EXPECT_EQ(found, "NEW");
  // The other-case name is kept, and each file keeps its permission bits.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW", "NEWS.CBS", "news"}));
  EXPECT_EQ(Content("news"), "today");
  EXPECT_EQ(Content("NEWS.CBS"), "today in colour");
  EXPECT_EQ(Content("NEW"), "fresh");
  if (!testsupport::kHostHasPermissionBits) return;
  struct stat st;
  ASSERT_EQ(stat(Host("NEWS.CBS").c_str(), &st), 0);
  // 0640 is chosen to differ from a new file's usual bits: under umask 022 those are 0666 & ~022 =
  // 0644, so a replacement with default bits shows up.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(Host("NEW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

TEST_F(StagedTest, DiscardLeavesTheTargetsAsTheyWere) {
  Put("NEWS", "yesterday");
  Stage("X:\\NEWS", "half a report");
  Stage("X:\\NEW", "half");
  StagedDiscardAll();
  // The exact listing also proves that no temporary file stays behind and that NEW never appeared.
  EXPECT_EQ(Entries(), std::vector<std::string>{"NEWS"});
  EXPECT_EQ(Content("NEWS"), "yesterday");
  EXPECT_EQ(StagedCommit(), 0);  // nothing left to put in place
  EXPECT_EQ(Content("NEWS"), "yesterday");
}

TEST_F(StagedTest, LinkIsReplacedAtItsTargetAndLeftoversNeverLeadElsewhere) {
  TABUL_SKIP_ON_WINDOWS("symbolic links for a test to make");
  Put("bull/real", "old");
  ASSERT_EQ(symlink("bull/real", Host("NEWS").c_str()), 0);
  // A leftover of a killed run, and a link planted under a temporary name.
  Put("bull/real" + std::string(kStagedSuffix), "leftover");
  Put("victim", "not ours");
  // If the staged create followed this link, "other" would land in victim.
  ASSERT_EQ(symlink(Host("victim").c_str(), Host("OTHER" + std::string(kStagedSuffix)).c_str()), 0);
  Stage("X:\\NEWS", "new");
  Stage("X:\\OTHER", "other");
  ASSERT_EQ(StagedCommit(), 0);
  // readlink writes no terminator; the zero fill and the byte held back supply it.
  char target[64] = {};
  ASSERT_GT(readlink(Host("NEWS").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "bull/real");
  EXPECT_EQ(Content("bull/real"), "new");
  // The leftover under the temporary name must be gone too, used up or replaced by the new
  // staging.
  EXPECT_EQ(Entries("bull"), std::vector<std::string>{"real"});
  EXPECT_EQ(Content("OTHER"), "other");
  EXPECT_EQ(Content("victim"), "not ours");
}

TEST_F(StagedTest, SecondNameForAStagedFileIsWrittenInPlace) {
  TABUL_SKIP_ON_WINDOWS("symbolic links for a test to make");
  Put("real", "old");
  ASSERT_EQ(symlink("real", Host("ALIAS").c_str()), 0);
  Stage("X:\\REAL", "staged");
  Stage("X:\\ALIAS", "in place");
  // ALIAS leads to the file already staged as REAL, so its bytes show before any commit. The
  // commit then puts the earlier staged content over them: "old", "in place", "staged".
  EXPECT_EQ(Content("real"), "in place");
  ASSERT_EQ(StagedCommit(), 0);
  EXPECT_EQ(Content("real"), "staged");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ALIAS", "real"}));
}

TEST_F(StagedTest, FailsWhereTextCreateFailsWithTheSameError) {
  TABUL_SKIP_ON_WINDOWS("FIFOs nor symbolic links for a test to make");
  Put("ro", "r", 0444);
  std::filesystem::create_directories(Host("sub"));
  ASSERT_EQ(mkfifo(Host("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", Host("dangling").c_str()), 0);
  // Each name goes through both creates, which must agree on the error. The dangling link counts
  // as refused, not as a free name, since creating through it would make "nowhere".
  struct {
    const char* name;
    int expected;
  } const cases[] = {
      {"X:\\RO", kDosAccessDenied},         {"X:\\SUB", kDosAccessDenied},
      {"X:\\FIFO", kDosAccessDenied},       {"X:\\dangling", kDosAccessDenied},
      {"X:\\NOPE\\NEWS", kDosPathNotFound}, {"X:\\SUB\\", kDosPathNotFound},
      {"X:\\N*WS", kDosPathNotFound},       {"Q:\\NEWS", kDosPathNotFound},
      {"X:\\..\\NEWS", kDosPathNotFound},
  };
  for (const auto& c : cases) {
    TextFile staged, plain;
    EXPECT_EQ(TextCreateStaged(&staged, c.name), c.expected) << c.name;
    EXPECT_EQ(TextCreate(&plain, c.name), c.expected) << c.name;
  }
  // No refused create may leave an entry behind, neither a temporary file nor the link's missing
  // target.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "fifo", "ro", "sub"}));
  EXPECT_EQ(Content("ro"), "r");
}

TEST_F(StagedTest, WholeHostFileReplacedOrLeftAlone) {
  Put("dump", "old dump", 0600);
  EXPECT_TRUE(WriteHostFileWhole(Host("dump"), "new dump"));
  EXPECT_EQ(Content("dump"), "new dump");
  struct stat st;
  ASSERT_EQ(stat(Host("dump").c_str(), &st), 0);
  if (testsupport::kHostHasPermissionBits) {
    // A dump readable by its owner alone must not be opened to others by the replacement.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  EXPECT_FALSE(WriteHostFileWhole(Host("nope/dump"), "x"));
  std::filesystem::create_directories(Host("folder"));
  // A folder cannot be replaced by a file; the listing below shows that this failure leaves no
  // temporary file either.
  EXPECT_FALSE(WriteHostFileWhole(Host("folder"), "x"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dump", "folder"}));
}

}  // namespace
