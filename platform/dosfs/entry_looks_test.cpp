// Tests of the looks that tell why a name is of no use to a run.
#include "platform/dosfs/entry_looks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/drive_x.h"
#include "testsupport/host_files.h"
#include "testsupport/host_skips.h"

namespace {

// Runs the three looks against real entries: SetUp makes a folder, a plain file, a dot file and a
// read-only file on the host, and the tests name them through drive X. As the looks change
// nothing, the tests can share these entries and ask about X:\NEW repeatedly while it stays
// missing.
class EntryLooksTest : public testsupport::DriveXTest {
 protected:
  void SetUp() override {
    DriveXTest::SetUp();
    testsupport::MakeDir(Host("DIR"));
    testsupport::WriteFile(Host("FILE"), "x");
    testsupport::WriteFile(Host(".hidden"), "x");
    testsupport::WriteFile(Host("RO"), "x");
    chmod(Host("RO").c_str(), 0444);
  }
};

TEST_F(EntryLooksTest, EachNameGivesWhatStandsInTheWay) {
  // 303 characters with the drive prefix, past the limit of 255.
  const std::string tooLong = "X:\\" + std::string(300, 'n');
  const struct {
    std::string name;
    Trouble forEntry, beforeCreate;
    int createError;
  } cases[] = {
      {"X:\\DIR", Trouble::kFolder, Trouble::kFolder, 5},
      {"X:\\FILE", Trouble::kFile, Trouble::kNone, 0},
      {"X:\\.hidden", Trouble::kHidden, Trouble::kNone, 0},
      {"X:\\RO", Trouble::kFile, Trouble::kReadOnly, 5},
      {"X:\\NEW", Trouble::kMissing, Trouble::kNone, 0},
      {"X:\\GONE\\NEW", Trouble::kFolderOnTheWay, Trouble::kFolderOnTheWay, 3},
      {"X:\\N*W", Trouble::kMissing, Trouble::kWildcard, 3},
      {"X:\\DIR\\", Trouble::kLookupFailed, Trouble::kNoName, 3},
      {tooLong, Trouble::kNameTooLong, Trouble::kNameTooLong, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LookForEntry(c.name).trouble, c.forEntry);
    const EntryLook create = LookBeforeCreate(c.name);
    EXPECT_EQ(create.trouble, c.beforeCreate);
    // The error is compared only where trouble is expected, so the 0 in the kNone rows is not
    // checked.
    if (c.beforeCreate != Trouble::kNone) {
      EXPECT_EQ(create.error, c.createError);
    }
  }
  EXPECT_TRUE(LookBeforeCreate("X:\\NEW").willCreate);
  EXPECT_FALSE(LookBeforeCreate("X:\\FILE").willCreate);
}

TEST_F(EntryLooksTest, ReadingMeetsWhatTheEntryIs) {
  EXPECT_EQ(LookBeforeRead("X:\\NONE").trouble, Trouble::kMissing);
  EXPECT_EQ(LookBeforeRead("X:\\DIR").trouble, Trouble::kFolder);
  // Nothing is wrong with FILE, so the look falls through to its last answer.
  EXPECT_EQ(LookBeforeRead("X:\\FILE").trouble, Trouble::kNotOpened);
}

TEST_F(EntryLooksTest, LinksThatLeadNowhereAreNamedSo) {
  TABUL_SKIP_ON_WINDOWS("symbolic links");
  // NOWHERE is not created, so the link exists without a target; being the running user's own, it
  // gets past the foreign link test.
  ASSERT_EQ(symlink(Host("NOWHERE").c_str(), Host("LINK").c_str()), 0);
  EXPECT_EQ(LookForEntry("X:\\LINK").trouble, Trouble::kDanglingLink);
  EXPECT_EQ(LookBeforeCreate("X:\\LINK").trouble, Trouble::kDanglingLink);
}

}  // namespace
