#include "msgbase/marker.h"

#include <sys/stat.h>

#include "msgbase/control_file.h"
#include "msgbase/test_fixture.h"

namespace {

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

class MarkAreaTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    dir = Folder("AREA");
    messagePath.Assign(dir);
    areaName = "General Chat";
  }
  void SetHigh(int16_t high) {
    WriteControlFile(dir, high, 1);
    ReadHighMessage();
  }
  std::string dir;
};

TEST_F(MarkAreaTest, MarkerNameAndScreenLine) {
  struct Case {
    int16_t high;
    const char* marker;
    const char* line;  // nullptr: no screen line
  };
  const Case cases[] = {
      {0, "0.HMN", nullptr},
      {1, "1.HMN", nullptr},
      {2, "2.HMN", "    1 General Chat"},
      {1235, "1235.HMN", " 1234 General Chat"},
      {32767, "32767.HMN", "32766 General Chat"},
      {-12, "-12.HMN", nullptr},
      {-12345, "-12345.HMN", nullptr},
      {-32768, "-32768.HMN", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    ConsoleInit(false);
    SetHigh(c.high);
    MarkArea();
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{c.marker, "MESSAGE.CTL"}));
    EXPECT_EQ(std::filesystem::file_size(dir + "/" + c.marker), 0u);
    if (c.line) {
      EXPECT_EQ(ScreenRow(1), Padded(c.line));
      EXPECT_EQ(console.cursorRow, 2);
    } else {
      EXPECT_EQ(ScreenRow(1), Padded(""));
      EXPECT_EQ(console.cursorRow, 1);
    }
    int16_t readBack = 0;
    ASSERT_TRUE(ReadMarker(&readBack));
    EXPECT_EQ(readBack, c.high);
  }
}

TEST_F(MarkAreaTest, EveryOldMarkerIsReplaced) {
  for (const char* old : {"5.HMN", "17.hmn", "9.HMN", "junk.HMN"}) WriteBytes(dir + "/" + old, "x");
  WriteBytes(dir + "/5.TXT", "kept");
  SetHigh(30);
  MarkArea();
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"30.HMN", "5.TXT", "MESSAGE.CTL"}));
}

TEST_F(MarkAreaTest, AreaWithoutMarkerReadsAsNone) {
  int16_t previousHigh = 99;
  EXPECT_FALSE(ReadMarker(&previousHigh));
  EXPECT_EQ(workName, dir + "\\*.HMN");
}

TEST_F(MarkAreaTest, MarkerPathBeyondFiftyCharacters) {
  dir = Folder(std::string(120, 'D'));
  messagePath.Assign(dir);
  SetHigh(-32768);
  MarkArea();
  EXPECT_TRUE(std::filesystem::exists(dir + "/-32768.HMN"));
  int16_t readBack = 0;
  ASSERT_TRUE(ReadMarker(&readBack));
  EXPECT_EQ(readBack, -32768);
}

TEST_F(MarkAreaTest, LongNameContinuesOnTheNextRow) {
  areaName.Assign(std::string(80, 'N'));
  SetHigh(3);
  MarkArea();
  EXPECT_EQ(ScreenRow(1), "    2 " + std::string(74, 'N'));
  EXPECT_EQ(ScreenRow(2), Padded(std::string(6, 'N')));
}

TEST_F(MarkAreaTest, OldMarkerThatCannotBeErasedStops) {
  struct Case {
    const char* what;
    const char* marker;
    bool folder;
  };
  const Case cases[] = {{"a folder", "7.HMN", true}, {"a read-only file", "8.HMN", false}};
  std::string dump = root + "/screen.dump";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/" + c.marker;
    if (c.folder) {
      std::filesystem::create_directory(path);
    } else {
      WriteBytes(path, "");
      chmod(path.c_str(), 0444);
    }
    SetHigh(40);
    EXPECT_EXIT(
        {
          setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
          MarkArea();
        },
        testing::ExitedWithCode(5), "");
    EXPECT_EQ(DumpRow(dump, 1), Padded("Runtime error 005 at MarkArea."));
    EXPECT_FALSE(std::filesystem::exists(dir + "/40.HMN"));
    std::filesystem::remove(path);
  }
}

TEST_F(MarkAreaTest, MarkerThatCannotBeCreatedIsAFileError) {
  SetHigh(12);
  messagePath.Assign(root + "/GONE");
  std::string dump = root + "/screen.dump";
  EXPECT_EXIT(
      {
        setenv("TABUL_SCREEN_DUMP", dump.c_str(), 1);
        MarkArea();
      },
      testing::ExitedWithCode(1), "");
  const std::string entry = "Error:  File error:  " + root + "/GONE\\12.HMN";
  EXPECT_EQ(ReadBytes(root + "/tabul.err"), "\r\n" + entry + "\r\n");
  EXPECT_EQ(DumpRow(dump, 2), Padded(entry));
}

}  // namespace
