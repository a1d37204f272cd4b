// Tests of the marker files: found, read, and replaced without a moment without one.
#include "msgbase/marker.h"

#include <sys/stat.h>

#include "msgbase/test_fixture.h"
#include "testsupport/host_skips.h"

namespace {

using namespace testsupport;

TEST(MarkerNumberTest, NumberBeforeTheFirstDot) {
  struct Case {
    const char* name;
    int16_t number;
  };
  const Case cases[] = {
      {"120.HMN", 120},
      {"0042.HMN", 42},
      {"ABC.HMN", 0},
      {"-12345.HMN", -12345},
      {"-32768.HMN", -32768},
      {"$7F.HMN", 127},
      {"123456789.HMN", static_cast<int16_t>(12345678 & 0xFFFF)},  // cut to 8 characters
      {"70000.HMN", 70000 - 65536},
      {".HMN", 0},
      {" 5.HMN", 5},
      {"5 .HMN", 0},
      {"1.2.HMN", 1},
      {"+9.HMN", 9},
      {"-.HMN", 0},
      {"NODOT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkerNumber(c.name), c.number) << c.name;
}

class ReplaceMarkerTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    dir = Folder("AREA");
    WriteControlFile(dir + "/MESSAGE.CTL", 1, 1);
  }
  // Plans and acts at once, as a run does for one area.
  static void Replace(const std::string& folder, int16_t high) {
    ReplaceMarker(folder, high, PlanMarkers(folder, high));
  }
  std::string dir;
};

TEST_F(ReplaceMarkerTest, MarkerNamedByTheNumberReadsBack) {
  struct Case {
    int16_t high;
    const char* marker;
  };
  const Case cases[] = {
      {0, "0.HMN"},     {2, "2.HMN"},           {32767, "32767.HMN"},
      {-12, "-12.HMN"}, {-12345, "-12345.HMN"}, {-32768, "-32768.HMN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    ConsoleInit(false);
    Replace(dir, c.high);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{c.marker, "MESSAGE.CTL"}));
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + c.marker), 0u);
    EXPECT_EQ(ReadMarker(dir), c.high);
    EXPECT_EQ(console.cursorRow, 1) << "nothing shown";
  }
}

TEST_F(ReplaceMarkerTest, EveryOldMarkerIsReplaced) {
  for (const char* old : {"5.HMN", "17.hmn", "9.HMN", "junk.HMN"}) WriteFile(dir + "/" + old, "x");
  WriteFile(dir + "/5.TXT", "kept");
  Replace(dir, 30);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"30.HMN", "5.TXT", "MESSAGE.CTL"}));
}

// One old marker becomes the new one in one step wherever it can (the same file, renamed or
// emptied in place); the others go after it.
TEST_F(ReplaceMarkerTest, AnOldMarkerBecomesTheNewOneWhereItCan) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> old;  // name, bytes
    int16_t high;
    const char* becomes;  // the old marker whose file is the new one; "" for a new file
  };
  const Case cases[] = {
      {"lone empty marker renamed", {{"100.HMN", ""}}, 103, "100.HMN"},
      {"marker already right", {{"103.HMN", ""}}, 103, "103.HMN"},
      {"right number in other letters", {{"103.hmn", ""}}, 103, "103.hmn"},
      {"right name, not empty: emptied", {{"103.HMN", "x"}}, 103, "103.HMN"},
      {"the empty one of several", {{"5.HMN", "x"}, {"9.HMN", ""}, {"junk.HMN", "x"}}, 30, "9.HMN"},
      {"none empty: a new file", {{"5.HMN", "x"}, {"17.HMN", "y"}}, 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    dir = Area("AREA", 1, "");
    ino_t kept = 0;
    for (const auto& [name, bytes] : c.old) {
      WriteFile(dir + "/" + name, bytes);
      struct stat st;
      ASSERT_EQ(stat((dir + "/" + name).c_str(), &st), 0);
      if (name == c.becomes) kept = st.st_ino;
    }
    const std::string marker = std::to_string(c.high) + ".HMN";
    Replace(dir, c.high);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{marker, "MESSAGE.CTL"}));
    struct stat st;
    ASSERT_EQ(stat((dir + "/" + marker).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    if (kept && testsupport::kHostHasPermissionBits) {
      EXPECT_EQ(st.st_ino, kept);
    }
  }
}

// What is no plain file under the new marker's name is replaced by one, never followed.
TEST_F(ReplaceMarkerTest, LinkOrFifoUnderTheNewNameIsReplacedByAFile) {
  TABUL_SKIP_ON_WINDOWS("FIFOs nor symbolic links for a test to make");
  WriteFile(root + "/victim", "not a marker");
  ASSERT_EQ(symlink((root + "/victim").c_str(), (dir + "/7.HMN").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/5.HMN").c_str(), 0644), 0);
  Replace(dir, 7);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"7.HMN", "MESSAGE.CTL"}));
  struct stat st;
  ASSERT_EQ(lstat((dir + "/7.HMN").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_size == 0);
  EXPECT_EQ(ReadFile(root + "/victim"), "not a marker");
}

// Host entries that no DOS name can name are no markers: joined to the area's folder they would
// name something else, here a marker of the folder below.
TEST_F(ReplaceMarkerTest, EntriesNoDosNameCanNameAreLeftAlone) {
  TABUL_SKIP_ON_WINDOWS("names holding \\, * or ?");
  for (const char* odd : {"SUB\\7.HMN", "*.HMN", "?.HMN"}) WriteFile(dir + "/" + odd, "");
  Folder("AREA/SUB");
  WriteFile(dir + "/SUB/7.HMN", "");
  Replace(dir, 30);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"*.HMN", "30.HMN", "?.HMN", "MESSAGE.CTL",
                                                    "SUB", "SUB\\7.HMN"}));
  EXPECT_EQ(Entries(dir + "/SUB"), (std::vector<std::string>{"7.HMN"}));
  EXPECT_EQ(ReadMarker(dir), 30);
}

TEST_F(ReplaceMarkerTest, AreaWithoutMarkerReadsAsNone) {
  EXPECT_EQ(ReadMarker(dir), std::nullopt);
}

TEST_F(ReplaceMarkerTest, MarkerPathBeyondFiftyCharacters) {
  dir = Folder(std::string(120, 'D'));
  Replace(dir, -32768);
  EXPECT_TRUE(std::filesystem::exists(dir + "/-32768.HMN"));
  EXPECT_EQ(ReadMarker(dir), -32768);
}

TEST_F(ReplaceMarkerTest, OldMarkerThatCannotBeErasedStops) {
  struct Case {
    const char* what;
    const char* marker;
    bool folder;
  };
  // The whole-program tests hold every kind of stuck marker; one proves the stop here, with an
  // erasable marker beside it that stays as well.
  const Case cases[] = {{"a folder", "7.HMN", true}};
  WriteFile(dir + "/3.HMN", "");
  const std::string dump = root + "/screen.dump";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/" + c.marker;
    if (c.folder) {
      std::filesystem::create_directory(path);
    } else {
      WriteFile(path, "");
      chmod(path.c_str(), 0444);
    }
    EXPECT_STOP_WITH_DUMP(5, dump, Replace(dir, 40));
    EXPECT_EQ(RowText(LoadDump(dump), 1), "Runtime error 005 at MarkArea.");
    EXPECT_FALSE(std::filesystem::exists(dir + "/40.HMN"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/3.HMN"));
    std::filesystem::remove(path);
  }
}

TEST_F(ReplaceMarkerTest, MarkerThatCannotBeCreatedIsAFileError) {
  const std::string dump = root + "/screen.dump";
  EXPECT_STOP_WITH_DUMP(1, dump, Replace(root + "/GONE", 12));
  const std::string entry = "Error:  File error:  " + root + "/GONE\\12.HMN";
  EXPECT_EQ(ReadFile(root + "/tabul.err"), "\r\n" + entry + "\r\n");
  EXPECT_EQ(RowText(LoadDump(dump), 2), entry);
}

// The plan finds what stops the replacement and changes nothing; its stop is the one the act
// would have met.
TEST_F(ReplaceMarkerTest, PlanFindsTheStopAndChangesNothing) {
  WriteFile(dir + "/3.HMN", "x");
  std::filesystem::create_directory(dir + "/7.HMN");
  const std::vector<std::string> before = Entries(dir);
  const MarkerPlan plan = PlanMarkers(dir, 40, true);
  EXPECT_EQ(Entries(dir), before);
  ASSERT_EQ(plan.fault, MarkerFault::kOldMarkerStays);
  EXPECT_EQ(plan.old[plan.stays].name, "7.HMN");
  EXPECT_TRUE(plan.old[plan.stays].look.folder);
  const RunStop stop = MarkerStop(plan, dir, 40);
  EXPECT_EQ(stop.kind, StopKind::kRuntimeError);
  EXPECT_EQ(stop.code, 5);
  EXPECT_STREQ(stop.location, kMarkArea);

  std::filesystem::remove(dir + "/7.HMN");
  LookupReset();  // removed behind the program's back
  const MarkerPlan clear = PlanMarkers(dir, 40, true);
  EXPECT_EQ(clear.fault, MarkerFault::kNone);
  EXPECT_FALSE(clear.folderRefuses);
  EXPECT_EQ(MarkerStop(clear, dir, 40).kind, StopKind::kNone);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"3.HMN", "MESSAGE.CTL"}));
}

// Two areas in one folder are both planned before either is marked: the second one's act
// looks again where it is told to, and where the marker it keeps has gone under another name
// of the folder, so the folder ends with one marker.
TEST_F(ReplaceMarkerTest, AnActAfterAnotherInTheSameFolderLooksAgain) {
  WriteFile(dir + "/3.HMN", "");
  WriteFile(dir + "/4.HMN", "");
  const std::string other = root + "/area";  // the same folder, spelt otherwise
  const MarkerPlan first = PlanMarkers(dir, 10);
  MarkerPlan second = PlanMarkers(other, 20);
  EXPECT_EQ(second.folder, first.folder);
  second.lookAgain = true;
  ReplaceMarker(dir, 10, first);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"10.HMN", "MESSAGE.CTL"}));
  ReplaceMarker(other, 20, second);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"20.HMN", "MESSAGE.CTL"}));
  EXPECT_EQ(ReadMarker(dir), 20);

  // Through "..", the folder's listing is another, and nothing tells the plan.
  const std::string through = dir + "/../AREA";
  const MarkerPlan third = PlanMarkers(through, 30);
  EXPECT_NE(third.folder, first.folder);
  ReplaceMarker(dir, 25, PlanMarkers(dir, 25));
  ReplaceMarker(through, 30, third);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"30.HMN", "MESSAGE.CTL"}));
}

}  // namespace
