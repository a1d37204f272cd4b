// Tests of "." and ".." in DOS names.
#include "platform/dosfs/dot_parts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/core/dos_error.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lookup_state.h"

namespace {

// The parts of a name as SplitDosName leaves them, joined by "/" ("ERROR n" when it fails).
std::string Parts(const char* name) {
  SplitName split;
  if (int err = SplitDosName(name, &split)) return "ERROR " + std::to_string(err);
  std::string joined;
  for (std::size_t i = 0; i < split.parts.size(); ++i)
    joined += (i ? "/" : "") + std::string(split.parts[i]);
  return joined;
}

TEST(DotPartsTest, DosNamesTakeDotsByNameAndNeverLeaveTheDrive) {
  setenv("TABUL_DRIVE_X", "/srv/x", 1);
  LookupReset();  // the mapping is read once per run
  struct {
    const char* name;
    const char* parts;
  } const cases[] = {
      {"X:\\GT\\MSG\\..\\GT.CNF", "GT/GT.CNF"},
      {"X:\\GT\\.\\GT.CNF", "GT/GT.CNF"},
      {"x:gt\\msg\\..\\..\\gt\\a", "gt/a"},          // no backslash after the drive
      {"X:\\GT\\MSG\\..\\", "GT/"},                  // a closing separator still names nothing
      {"X:\\GT\\NONE\\..\\MSG", "GT/MSG"},           // by name: NONE need not exist
      {"X:\\A\\...\\B", "A/.../B"},                  // only "." and ".." are special
      {"X:\\..", "ERROR 3"},                         // above the root
      {"X:\\GT\\..\\..\\outside\\area", "ERROR 3"},  // above the root on the way
      {"X:..\\GT", "ERROR 3"},
      {"X:\\GT\\..", "ERROR 3"},  // the root itself
      {"X:\\GT\\..\\", "ERROR 3"},
      {"X:\\.", "ERROR 3"},
      {"X:\\", ""},                             // as ever: a name that names nothing
      {"/srv/gt/../etc/x", "srv/gt/../etc/x"},  // host paths keep the host's meaning
      {"gt\\..\\..\\x", "gt/../../x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parts(c.name), c.parts) << c.name;
  unsetenv("TABUL_DRIVE_X");
}

// On Windows a name that begins with two separators is Windows' own, all but its last name as
// written; elsewhere the empty component is dropped as any other.
TEST(DotPartsTest, DoubleSeparatorNamesAreTheHostsOnWindowsOnly) {
  struct {
    const char* name;
    const char* windowsRoot;
    const char* windowsParts;
    const char* otherParts;
  } const cases[] = {
      {"\\\\nas\\bbs\\tabul\\history.csv", "\\\\nas\\bbs\\tabul\\", "history.csv",
       "nas/bbs/tabul/history.csv"},
      {"\\\\?\\C:\\BBS\\..\\history.csv", "\\\\?\\C:\\BBS\\..\\", "history.csv",
       "?/C:/BBS/../history.csv"},
      {"\\\\nas\\bbs\\", "\\\\nas\\bbs\\", "", "nas/bbs/"},
      {"//nas/bbs/h.csv", "//nas/bbs/", "h.csv", "nas/bbs/h.csv"},
  };
  for (const auto& c : cases) {
    SplitName split;
    ASSERT_EQ(SplitDosName(c.name, &split), kDosOk) << c.name;
    if (kHostHasDoubleSeparatorRoots) {
      EXPECT_EQ(split.root, c.windowsRoot) << c.name;
      EXPECT_EQ(Parts(c.name), c.windowsParts) << c.name;
    } else {
      EXPECT_EQ(split.root, "/") << c.name;
      EXPECT_EQ(Parts(c.name), c.otherParts) << c.name;
    }
  }
}

}  // namespace
