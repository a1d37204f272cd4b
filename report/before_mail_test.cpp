// Tests of the BEFOREMAIL run: markers made and the screen's list.
#include "report/before_mail.h"

#include <cstring>

#include "report/output.h"
#include "report/test_fixture.h"

namespace {

using namespace testsupport;

// Runs BEFOREMAIL on message areas built in a temporary folder, then checks the marker files left
// there and the text and colours in the console's cells. Tests add areas in list order and write
// the netmail line before calling Run, which sets up the screen and passes the returned stop to
// EndRunAt. One test calls MarkArea directly to prove the listing rule without a plan.
const std::string kHeader = "High# Description" + std::string(46, ' ') + "TaBuL BeforeMail";
const std::string kTildes = "~~~~~ ~~~~~~~~~~~";
// 21 fill characters, the 40 of the banner and 18 more make 79 columns, so column 80 stays out of
// the comparison.
const std::string kStatus = std::string(21, '\xB1') + kBanner + std::string(18, '\xB1');

class BeforeMailTest : public RunTest {
 protected:
  // The empty last argument means no marker to begin with; a test that needs old ones writes them
  // itself.
  void AddArea(const std::string& folder, const std::string& name, int16_t high) {
    ListArea(Area(folder, high, ""), name);
  }
  // The netmail line has to be the second one of the file, so a filler line goes first.
  void SetNetmail(const std::string& line) {
    WriteFile(root + "/gtmdir.bbs", "x\r\n" + line + "\r\n");
  }
  /// The run in the window that start-up leaves.
  void Run() {
    ConsoleInit(false);
    ConsoleWindow(1, 3, 80, 24);
    ConsoleTextColour(14);
    EndRunAt(RunBeforeMail(run, Areas()));
  }
};

TEST_F(BeforeMailTest, ScreenOfANetmailAreaAlone) {
  EXPECT_EQ(std::strlen(kBanner), 40u);
  EXPECT_EQ(kBanner[0], ' ');
  EXPECT_EQ(kBanner[39], ' ');
  EXPECT_NE(std::string(kBanner).find("TaBuL"), std::string::npos);
  std::string net = Area("NET", 5, "");
  SetNetmail("..~" + net + " Matrix");
  Run();
  EXPECT_EQ(kHeader.size(), 79u);
  EXPECT_EQ(ScreenRow(1), kHeader);
  EXPECT_EQ(ScreenRow(1).substr(63, 16), "TaBuL BeforeMail");
  EXPECT_EQ(ScreenRow(2), kTildes);
  EXPECT_EQ(ScreenRow(3), "    4 Matrix");
  EXPECT_EQ(ScreenRow(4), "");
  EXPECT_EQ(ScreenRow(25), kStatus);
  EXPECT_EQ(ScreenRow(25).substr(21, 40), kBanner);
  for (int c = 0; c < 79; ++c) {
    EXPECT_EQ(console.cells[0][c].attr & 0x0F, 11) << c;
    EXPECT_EQ(console.cells[24][c].attr & 0x0F, 11) << c;
  }
  EXPECT_EQ(console.cells[2][0].attr & 0x0F, 14);
  EXPECT_EQ(Entries(net), (std::vector<std::string>{"5.HMN", "MESSAGE.CTL"}));
  EXPECT_EQ(console.windowTop, 3);
  EXPECT_EQ(console.windowBottom, 24);
  EXPECT_EQ(console.attr & 0x0F, 14);
}

// A2 and A3 have highs of 1 and 0: they get markers but no row, so Last follows First directly.
// The old markers 3, 8 and 650 must all be gone, and a netmail line without a name is listed as
// Netmail.
TEST_F(BeforeMailTest, EveryAreaInListOrderThenNetmail) {
  AddArea("A1", "First", 10);
  AddArea("A2", "Quiet", 1);
  AddArea("A3", "Empty", 0);
  AddArea("A4", "Last", 2);
  WriteFile(root + "/A1/3.HMN", "");
  WriteFile(root + "/A1/8.HMN", "");
  std::string net = Area("NET", 700, "650.HMN");
  SetNetmail("..~" + net);
  Run();
  EXPECT_EQ(ScreenRow(3), "    9 First");
  EXPECT_EQ(ScreenRow(4), "    1 Last");
  EXPECT_EQ(ScreenRow(5), "  699 Netmail");
  EXPECT_EQ(ScreenRow(6), "");
  const std::pair<const char*, const char*> markers[] = {
      {"A1", "10.HMN"}, {"A2", "1.HMN"}, {"A3", "0.HMN"}, {"A4", "2.HMN"}, {"NET", "700.HMN"}};
  for (const auto& [folder, marker] : markers)
    EXPECT_EQ(Entries(root + "/" + folder), (std::vector<std::string>{marker, "MESSAGE.CTL"}))
        << folder;
}

// 31 lines go into the 22 rows from 3 to 24. The last line end leaves row 24 empty, so 21 lines
// remain, from Area 10 in row 3 to Netmail in row 23.
TEST_F(BeforeMailTest, ManyAreasScrollOnlyTheirRegion) {
  for (int i = 0; i < 30; ++i) AddArea("A" + std::to_string(i), "Area " + std::to_string(i), 10);
  SetNetmail("..~" + Area("NET", 3, ""));
  Run();
  EXPECT_EQ(ScreenRow(1), kHeader);
  EXPECT_EQ(ScreenRow(2), kTildes);
  EXPECT_EQ(ScreenRow(25), kStatus);
  EXPECT_EQ(ScreenRow(22), "    9 Area 29");
  EXPECT_EQ(ScreenRow(23), "    2 Netmail");
  EXPECT_EQ(ScreenRow(24), "");
}

TEST_F(BeforeMailTest, NetmailDirectoryCutTo128Characters) {
  // The folder name is sized so that root, slash and name make exactly 128 characters. EXTRA then
  // starts at character 129, and the marker lands in the real folder only if the cut falls there.
  std::string folder = std::string(128 - root.size() - 1, 'N');
  std::string net = Area(folder, 4, "");
  ASSERT_EQ(net.size(), 128u);
  SetNetmail("..~" + net + "EXTRA");
  Run();
  EXPECT_EQ(Entries(net), (std::vector<std::string>{"4.HMN", "MESSAGE.CTL"}));
}

TEST_F(BeforeMailTest, MarkedAreaIsListedAboveOne) {
  struct Case {
    int16_t high;
    const char* line;  // nullptr: no screen line
  };
  // The whole-program tests hold the lines of every kind of number; these prove the rule.
  const Case cases[] = {
      {1, nullptr},
      {1235, " 1234 General Chat"},
  };
  // Both cases share one folder, so the second also proves that 1.HMN gives way to 1235.HMN.
  const std::string dir = Area("AREA", 1, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    ConsoleInit(false);
    MarkArea(dir, "General Chat", c.high, PlanMarkers(dir, c.high));
    EXPECT_EQ(Entries(dir),
              (std::vector<std::string>{std::to_string(c.high) + ".HMN", "MESSAGE.CTL"}));
    EXPECT_EQ(ScreenRow(1), (c.line ? c.line : ""));
    EXPECT_EQ(console.cursorRow, c.line ? 2 : 1);
  }
}

// The stop is returned only after the ready areas are handled, so both echomail markers must exist
// although the run ends with an error.
TEST_F(BeforeMailTest, WithoutNetmailLineTheRunStopsAfterTheEchomailAreas) {
  AddArea("A1", "First", 10);
  AddArea("A2", "Second", 20);
  SetNetmail("no netmail");
  const std::string dump = root + "/screen.dump";
  EXPECT_STOP_WITH_DUMP(1, dump, Run());
  EXPECT_TRUE(std::filesystem::exists(root + "/A1/10.HMN"));
  EXPECT_TRUE(std::filesystem::exists(root + "/A2/20.HMN"));
  const Dump d = LoadDump(dump);
  EXPECT_EQ(RowText(d, 5), "");
  EXPECT_EQ(RowText(d, 6), "Error:  Invalid message path:");
  EXPECT_EQ(RowText(d, 7), "Invalid message path:");
  EXPECT_EQ(d.bells, 2);
  EXPECT_EQ(ReadFile(root + "/tabul.err"), "\r\nError:  \aInvalid message path:  \r\n");
}

}  // namespace
