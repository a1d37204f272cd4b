// Tests of what the board and its user see of a run's files: DOS names, drives, owners.
#include "base/board_view.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/dosfs/lookup_state.h"
#include "testsupport/host_files.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace testsupport;

// Checks which names count as DOS names, what is warned of in DOS and host paths, and who is taken
// to own a folder. The name and DOS path tests are plain tables. The host path test maps drive C
// to a temporary folder through the environment and must undo that at its end, since the mapping
// would outlast the test.
TEST(BoardViewTest, DosNamesAndTheShortNamesListedForOthers) {
  struct {
    const char* component;
    bool dos;
    const char* shortName;  // what DOS lists when it is not a DOS name
  } const cases[] = {
      {"NEWS", true, ""},
      {"news", true, ""},  // DOS shows it upper-cased
      {"NEWS.CBS", true, ""},
      {"ABCDEFGH.TXT", true, ""},
      {"A", true, ""},
      {"!#$%&'()-@^_`{}~", false, "!#$%&'~1"},
      {"TRAFFICNEWS", false, "TRAFFI~1"},
      {"TRAFFICNEWS.CBS", false, "TRAFFI~1.CBS"},
      {"NEWS.HTML", false, "NEWS~1.HTM"},
      {"MY NEWS", false, "MYNEWS~1"},
      {"A.B.C", false, "AB~1.C"},
      {"NEWS.", false, "NEWS~1"},
      {".NEWS", false, "NEWS~1"},
      {"N+WS", false, "NWS~1"},
      {"BULL[1]", false, "BULL1~1"},
  };
  // The row of punctuation fails for its 16 characters, not for their kind. In "A.B.C" the last
  // dot starts the extension and the earlier one is dropped, which gives "AB~1.C".
  for (const auto& c : cases) {
    EXPECT_EQ(IsDosShortName(c.component), c.dos) << c.component;
    if (!c.dos) {
      EXPECT_EQ(DosShortNameOf(c.component), c.shortName) << c.component;
    }
  }
}

TEST(BoardViewTest, DosPathsAreWarnedOfPerComponentAndForAMissingBackslash) {
  struct {
    const char* name;
    std::vector<std::string> warnings;
  } const cases[] = {
      {"C:\\GT\\BULL\\NEWS", {}},
      {"C:/GT/BULL/NEWS.CBS", {}},
      {"C:\\GT\\BULL\\TRAFFICNEWS",
       {"TRAFFICNEWS is not a DOS name (at most 8 characters, a \".\" and 3 more): DOS lists it "
        "as TRAFFI~1 or the like, and the board finds nothing under the name as written"}},
      {"C:\\GT\\BULLETINS\\NEWS",
       {"BULLETINS is not a DOS name (at most 8 characters, a \".\" and 3 more): DOS lists it "
        "as BULLET~1 or the like, and the board finds nothing under the name as written"}},
      {"C:GTBULLNEWS",
       {"it has no \"\\\" after C:: did the shell take the backslashes? quote the name "
        "('C:\\GT\\BULL\\NEWS')",
        "GTBULLNEWS is not a DOS name (at most 8 characters, a \".\" and 3 more): DOS lists it "
        "as GTBULL~1 or the like, and the board finds nothing under the name as written"}},
      {"C:NEWS",
       {"it has no \"\\\" after C:: did the shell take the backslashes? quote the name "
        "('C:\\GT\\BULL\\NEWS')"}},
      {"C:", {}},
  };
  // The backslash warning comes before those of the components, and "C:NEWS" gets it alone because
  // NEWS is a DOS name. A bare "C:" has nothing after the drive to warn of.
  for (const auto& c : cases) EXPECT_EQ(BoardNameWarnings(c.name), c.warnings) << c.name;
}

TEST(BoardViewTest, HostPathsAreWarnedOfBelowADrivesFolderOnly) {
  TempFolder tmp("view");
  MakeDir(tmp / "c");
  MakeDir(tmp / "c/GT");
  MakeDir(tmp / "c/GT/LONGFOLDER");
  MakeDir(tmp / "www");
  setenv("TABUL_DRIVE_C", (tmp / "c").c_str(), 1);
  // The reset comes after the variable is set, so that the lookups below start from the new
  // mapping.
  LookupReset();
  EXPECT_EQ(BoardNameWarnings(tmp / "c/GT/NEWS"), std::vector<std::string>{});
  // Asked for in lower case but warned of as LONGFOLDER: the folder's name comes from the disk.
  // NEWSLETTER does not exist and is still warned of.
  const std::vector<std::string> seen = BoardNameWarnings(tmp / "c/gt/longfolder/NEWSLETTER");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].rfind("LONGFOLDER is not a DOS name", 0), 0u) << seen[0];
  EXPECT_EQ(seen[1].rfind("NEWSLETTER is not a DOS name", 0), 0u) << seen[1];
  // Outside every drive the board sees nothing of it, whatever its name.
  EXPECT_EQ(BoardNameWarnings(tmp / "www/NEWSLETTER"), std::vector<std::string>{});
  unsetenv("TABUL_DRIVE_C");
  LookupReset();
}

TEST(BoardViewTest, TheRunnersOwnFolderIsTheirs) {
  TempFolder tmp("owner");
  const BoardOwner who = BoardOwnerOf(tmp.path);
  // Holds on every host, since BoardOwnerOf sets runnerOwns itself when the owner is not known.
  EXPECT_TRUE(who.runnerOwns);
  EXPECT_FALSE(who.runner.empty());
  if (who.known) {
    EXPECT_EQ(who.owner, who.runner);
  }
  // What cannot be looked at is not warned of.
  EXPECT_TRUE(BoardOwnerOf(tmp / "gone").runnerOwns);
}

}  // namespace
