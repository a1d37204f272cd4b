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
    ReplaceMarker(dir, c.high);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{c.marker, "MESSAGE.CTL"}));
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + c.marker), 0u);
    EXPECT_EQ(ReadMarker(dir), c.high);
    EXPECT_EQ(console.cursorRow, 1) << "nothing shown";
  }
}

TEST_F(ReplaceMarkerTest, EveryOldMarkerIsReplaced) {
  for (const char* old : {"5.HMN", "17.hmn", "9.HMN", "junk.HMN"}) WriteFile(dir + "/" + old, "x");
  WriteFile(dir + "/5.TXT", "kept");
  ReplaceMarker(dir, 30);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"30.HMN", "5.TXT", "MESSAGE.CTL"}));
}

// Host entries that no DOS name can name are no markers: joined to the area's folder they would
// name something else, here a marker of the folder below.
TEST_F(ReplaceMarkerTest, EntriesNoDosNameCanNameAreLeftAlone) {
  TABUL_SKIP_ON_WINDOWS("names holding \\, * or ?");
  for (const char* odd : {"SUB\\7.HMN", "*.HMN", "?.HMN"}) WriteFile(dir + "/" + odd, "");
  Folder("AREA/SUB");
  WriteFile(dir + "/SUB/7.HMN", "");
  ReplaceMarker(dir, 30);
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
  ReplaceMarker(dir, -32768);
  EXPECT_TRUE(std::filesystem::exists(dir + "/-32768.HMN"));
  EXPECT_EQ(ReadMarker(dir), -32768);
}

TEST_F(ReplaceMarkerTest, OldMarkerThatCannotBeErasedStops) {
  struct Case {
    const char* what;
    const char* marker;
    bool folder;
  };
  // The whole-program tests hold every kind of stuck marker; one proves the stop here.
  const Case cases[] = {{"a folder", "7.HMN", true}};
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
    EXPECT_STOP_WITH_DUMP(5, dump, ReplaceMarker(dir, 40));
    EXPECT_EQ(RowText(LoadDump(dump), 1), "Runtime error 005 at MarkArea.");
    EXPECT_FALSE(std::filesystem::exists(dir + "/40.HMN"));
    std::filesystem::remove(path);
  }
}

TEST_F(ReplaceMarkerTest, MarkerThatCannotBeCreatedIsAFileError) {
  const std::string dump = root + "/screen.dump";
  EXPECT_STOP_WITH_DUMP(1, dump, ReplaceMarker(root + "/GONE", 12));
  const std::string entry = "Error:  File error:  " + root + "/GONE\\12.HMN";
  EXPECT_EQ(ReadFile(root + "/tabul.err"), "\r\n" + entry + "\r\n");
  EXPECT_EQ(RowText(LoadDump(dump), 2), entry);
}

}  // namespace
