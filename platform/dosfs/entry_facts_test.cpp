// Tests of the facts --check learns of a name.
#include "platform/dosfs/entry_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lookup_state.h"
#include "testsupport/drive_x.h"
#include "testsupport/host_files.h"
#include "testsupport/host_skips.h"

namespace {

// Paths given to the helpers are relative to the host folder behind drive X, and written in the
// host's own spelling with "/".
class InspectTest : public testsupport::DriveXTest {
 protected:
  void Put(const std::string& rel) const { testsupport::WriteFile(Host(rel), "x"); }
  void Folder(const std::string& rel) const { testsupport::MakeDir(Host(rel)); }
};

TEST_F(InspectTest, EntryFactsFollowTheLookupAndTheLinkRule) {
  TABUL_SKIP_ON_WINDOWS("symbolic links for a test to make");
  Folder("gt");
  Put("gt/gt.cnf");
  Put("gt/LOCKED");
  // Without write permission the file must show as kAttrReadOnly. `writable` is not compared
  // below, since root may write such a file whatever its mode.
  chmod(Host("gt/LOCKED").c_str(), 0444);
  symlink(Host("gt/gt.cnf").c_str(), Host("gt/MINE").c_str());
  // The target is never made, so the link itself is there while what it leads to is not.
  symlink(Host("nowhere").c_str(), Host("gt/DANGLING").c_str());

  // An entry that is found takes the host's spelling (GT.CNF gives gt.cnf), while a missing one
  // keeps the name as written, joined to the folder that was found (gt/NEW.TXT).
  struct Case {
    const char* name;
    std::string hostPath;
    bool exists, link, linkPermitted;
    int attributes;
  } cases[] = {
      {"X:\\GT\\GT.CNF", Host("gt/gt.cnf"), true, false, false, 0},
      {"X:\\GT\\NEW.TXT", Host("gt/NEW.TXT"), false, false, false, 0},
      {"X:\\GT\\LOCKED", Host("gt/LOCKED"), true, false, false, kAttrReadOnly},
      {"X:\\GT", Host("gt"), true, false, false, kAttrDirectory},
      {"X:\\GT\\MINE", Host("gt/MINE"), true, true, true, 0},
      {"X:\\GT\\DANGLING", Host("gt/DANGLING"), false, true, true, 0},
  };
  for (const Case& c : cases) {
    EntryFacts f;
    ASSERT_EQ(InspectEntry(c.name, &f), kDosOk) << c.name;
    EXPECT_EQ(f.hostPath, c.hostPath) << c.name;
    // The expected folder is the path up to its last "/", so for "X:\GT" it is the drive's own
    // folder.
    EXPECT_EQ(f.folder, c.hostPath.substr(0, c.hostPath.rfind('/'))) << c.name;
    EXPECT_EQ(f.exists, c.exists) << c.name;
    EXPECT_EQ(f.link, c.link) << c.name;
    EXPECT_EQ(f.linkPermitted, c.linkPermitted) << c.name;
    EXPECT_EQ(f.attributes, c.attributes) << c.name;
    // Whatever exists here can be read by the user who made it. For the missing file and the
    // dangling link the question is never asked, and the default false stays.
    EXPECT_EQ(f.readable, c.exists) << c.name;
    EXPECT_TRUE(f.folderWritable) << c.name;
  }

  EntryFacts f;
  EXPECT_EQ(InspectEntry("X:\\NONE\\GT.CNF", &f), kDosPathNotFound);
  EXPECT_EQ(InspectEntry("Q:\\GT.CNF", &f), kDosPathNotFound) << "a drive without its variable";
  // Here the folder resolves and only the name is empty, hence 2 and not 3.
  EXPECT_EQ(InspectEntry("X:\\GT\\", &f), kDosFileNotFound) << "no last component";
}

TEST_F(InspectTest, ALinkOfAnotherUserIsNotPermitted) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  Put("target");
  symlink(Host("target").c_str(), Host("THEIRS").c_str());
  // lchown changes the owner of the link and leaves its target alone; chown would follow the link,
  // which would then still belong to root and be permitted.
  ASSERT_EQ(lchown(Host("THEIRS").c_str(), 65534, 65534), 0);
  EntryFacts f;
  ASSERT_EQ(InspectEntry("X:\\THEIRS", &f), kDosOk);
  // The link rule does not hide the entry: it is found through the link, and only `linkPermitted`
  // tells that the owner is neither the running user nor root.
  EXPECT_TRUE(f.exists);
  EXPECT_TRUE(f.link);
  EXPECT_FALSE(f.linkPermitted);
  EXPECT_FALSE(f.linkOwner.empty());
}

TEST_F(InspectTest, CaseTwinsCountFoldersWhereAFolderIsLookedFor) {
  TABUL_SKIP_ON_WINDOWS("names in one folder that differ only in letter case");
  Folder("MSG/Gen");
  Folder("MSG/gen");
  Put("MSG/GEN");  // a file never answers a folder component
  // Both folders get the same pair of files, because directory order decides which folder the
  // lookup takes. The second set of twins must turn up either way.
  for (const char* folder : {"MSG/Gen", "MSG/gen"}) {
    Put(std::string(folder) + "/MESSAGE.CTL");
    Put(std::string(folder) + "/message.ctl");
  }
  Folder("MSG/one");

  std::vector<CaseTwins> found;
  ASSERT_EQ(FindCaseTwins("X:\\MSG\\GEN\\MESSAGE.CTL", false, &found), kDosOk);
  // Two components have twins, GEN and MESSAGE.CTL. MSG has one spelling only and adds nothing.
  ASSERT_EQ(found.size(), 2u);
  std::vector<std::string> folders = found[0].names;
  // Sorted before comparing, as directory order differs from host to host.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Gen", "gen"}));
  EXPECT_EQ(found[0].folder, Host("MSG"));
  // No exact spelling among the folders: the first in directory order is taken.
  EXPECT_EQ(found[0].chosen, found[0].names[0]);
  EXPECT_EQ(found[1].folder, Host("MSG/" + found[0].chosen));
  EXPECT_EQ(found[1].chosen, "MESSAGE.CTL") << "the exact spelling wins";
  EXPECT_EQ(found[1].names.size(), 2u);

  found.clear();
  ASSERT_EQ(FindCaseTwins("X:\\MSG\\GEN", true, &found), kDosOk);
  ASSERT_EQ(found.size(), 1u) << "as the last component, the file GEN counts too";
  // Gen, gen and the file GEN. With the file counted there is an exact spelling, so the choice no
  // longer depends on directory order.
  EXPECT_EQ(found[0].names.size(), 3u);
  EXPECT_EQ(found[0].chosen, "GEN");

  // One name with a single spelling, then a missing folder in the middle of the name, then one at
  // its start: each is a quiet success with an empty list.
  for (const char* alone : {"X:\\MSG\\ONE", "X:\\MSG\\NONE\\MESSAGE.CTL", "X:\\NO\\WHERE"}) {
    found.clear();
    EXPECT_EQ(FindCaseTwins(alone, false, &found), kDosOk) << alone;
    EXPECT_TRUE(found.empty()) << alone;
  }
}

TEST_F(InspectTest, CaseTwinsInALargeFolderAreFoundByIndex) {
  TABUL_SKIP_ON_WINDOWS("names in one folder that differ only in letter case");
  // The names area0 to area299 each have one spelling, except that AREA7 below joins area7. Only i
  // = 7 may therefore report twins.
  for (int i = 0; i < 300; ++i) Folder("MSG/area" + std::to_string(i));
  Folder("MSG/AREA7");
  std::vector<CaseTwins> found;
  for (int i = 0; i < 300; ++i) {
    // FindCaseTwins appends and does not clear, so results of the round before would be counted
    // again.
    found.clear();
    ASSERT_EQ(FindCaseTwins("X:\\MSG\\AREA" + std::to_string(i), true, &found), kDosOk);
    EXPECT_EQ(found.size(), i == 7 ? 1u : 0u) << i;
  }
  // The last round, i = 299, left the list empty, so AREA7 is looked up once more to see which
  // spelling wins.
  found.clear();
  ASSERT_EQ(FindCaseTwins("X:\\MSG\\AREA7", true, &found), kDosOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].chosen, "AREA7");
}

TEST_F(InspectTest, MatchAllGivesEveryMatchWithItsAttributes) {
#ifdef _WIN32
  // A drive's folder as a sysop gives it there, drive letter and all: a host path, never a
  // DOS name again.
  setenv("TABUL_DRIVE_X", std::filesystem::absolute(root_).string().c_str(), 1);
  ASSERT_EQ(std::filesystem::absolute(root_).string()[1], ':');
  // The drive mapping is read once per run, so the new value is not seen until the lookup state is
  // reset.
  LookupReset();
#endif
  Folder("a");
  Put("a/10.HMN");
  // The "*" takes ".5" and the extension matches case-blind. The leading dot is what makes the
  // entry hidden.
  Put("a/.5.hmn");
  Put("a/7.HMN");
  chmod(Host("a/7.HMN").c_str(), 0444);
  // Folders match like files: the search does not filter by attribute.
  Folder("a/OLD.HMN");
  Put("a/MESSAGE.CTL");
#ifndef _WIN32
  Put("a/x*.HMN");  // no DOS name names it (and no Windows folder holds it)
#endif
  std::vector<MatchedEntry> out;
  ASSERT_EQ(MatchAll("X:\\A\\*.HMN", &out), kDosOk);
  std::vector<std::pair<std::string, int>> got;
  for (const MatchedEntry& m : out) got.emplace_back(m.name, m.attributes);
  // The pairs sort by name in byte order, "." before digits before letters, which is the order of
  // the expected list.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{".5.hmn", kAttrHidden},
                                                           {"10.HMN", 0},
                                                           {"7.HMN", kAttrReadOnly},
                                                           {"OLD.HMN", kAttrDirectory}}));
  // `out` still holds the four matches from before, so the empty list also shows that MatchAll
  // clears it first.
  EXPECT_EQ(MatchAll("X:\\A\\*.XYZ", &out), kDosOk);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(MatchAll("X:\\B\\*.HMN", &out), kDosPathNotFound);
}

TEST_F(InspectTest, HostFoldersAndDriveVariables) {
  Put("file");
  EXPECT_FALSE(InspectHostFolder(Host("missing")).exists);
  EXPECT_FALSE(InspectHostFolder("").exists);
  HostFolderFacts file = InspectHostFolder(Host("file"));
  EXPECT_TRUE(file.exists);
  EXPECT_FALSE(file.folder);
  HostFolderFacts folder = InspectHostFolder(root_);
  EXPECT_TRUE(folder.folder);
  EXPECT_TRUE(folder.searchable);

  // Spelt in lower case to show that the prefix below is matched without regard to case, while the
  // name comes back as the environment holds it.
  setenv("tabul_drive_q", "/q", 1);
  std::vector<std::string> names;
  for (const EnvironmentEntry& e : EnvironmentStartingWith("TABUL_DRIVE_")) {
    names.push_back(e.name);
    if (e.name == "TABUL_DRIVE_X") {
      EXPECT_EQ(e.value, root_);
    }
  }
  // The environment belongs to the whole process, so the variable is removed before later tests
  // can see it. The names gathered above are copies and stay usable.
  unsetenv("tabul_drive_q");
  // binary_search needs a sorted range, and the environment promises no order.
  std::sort(names.begin(), names.end());
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "TABUL_DRIVE_X"));
  // Windows reads names without regard to case, and lists them as its lookups take them.
#ifdef _WIN32
  const char* lower = "TABUL_DRIVE_Q";
#else
  const char* lower = "tabul_drive_q";
#endif
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), lower)) << lower;
}

}  // namespace
