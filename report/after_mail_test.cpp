// Tests of the AFTERMAIL report: counts, columns, colours and the total.
#include "report/after_mail.h"

#include "platform/dosfs/staged.h"
#include "report/output.h"
#include "report/test_fixture.h"
#include "testsupport/colours.h"

namespace {

using namespace testsupport;

const std::string kCrLf = "\r\n";
const std::string kTitle = "Message Traffic Report of incoming EchoMail  3/07/96  9:05";

/// The total line as the plain bulletin holds it, with the empty line after it.
std::string TotalLine(const std::string& total) {
  std::string line = "Total Messages Received:  " + total;
  if (line.size() < 41) line.resize(41, ' ');
  return line + kSignOff + kCrLf + kCrLf;
}

class AfterMailTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    colours = ReportColours();
    run.plainBulletinName.Assign(root + "/BULL");
    run.colourBulletinName.Assign(root + "/BULL.CBS");
    run.start = {1996, 3, 7, 9, 5};
    WriteFile(root + "/gtmdir.bbs", "no netmail here\r\n");
  }
  /// An echomail area whose count is `high` minus `marker`; no marker file when `marked` is
  /// false.
  void AddArea(const std::string& name, int16_t high, int16_t marker, bool marked = true) {
    std::string dir = Area("AREA" + std::to_string(areaRecords.size()), high,
                           marked ? std::to_string(marker) + ".HMN" : "");
    ListArea(dir, name);
  }
  void AddNetmail(int16_t high, int16_t marker, const std::string& name = "") {
    std::string dir = Area("NETMAIL", high, std::to_string(marker) + ".HMN");
    WriteFile(root + "/gtmdir.bbs", "x\r\n..~" + dir + (name.empty() ? "" : " " + name) + "\r\n");
  }
  /// The run in the window that start-up leaves; reads both bulletins afterwards.
  void Run() {
    ConsoleInit(false);
    ConsoleWindow(1, 3, 80, 24);
    ConsoleTextColour(14);
    EndRunAt(RunAfterMail(run, colours, Areas()));
    plain = ReadFile(root + "/BULL");
    colour = ReadFile(root + "/BULL.CBS");
  }
  /// The plain bulletin after its head, up to the total line.
  std::string PlainBody() const {
    std::string head = kCrLf + kTitle + kCrLf + kCrLf;
    EXPECT_EQ(plain.substr(0, head.size()), head);
    std::size_t total = plain.find("Total Messages Received:  ");
    return plain.substr(head.size(), total - head.size());
  }
  ReportColours colours;
  std::string plain, colour;
};

// The bulletins of this run stand byte for byte in the whole-program tests; here the screen
// while the run is on it, which a finished run scrolls away.
TEST_F(AfterMailTest, ScreenOfTwoAreasAndNetmailDuringTheRun) {
  colours.colorW.Assign(kBoldYellow);
  colours.colorH.Assign(kPlainWhite);
  AddArea("General Chat", 130, 120);
  AddArea("Programming", 57, 57);
  AddNetmail(1012, 1009);
  Run();

  const std::string line4 = "   10 General Chat" + std::string(27, ' ') + "0 Programming";
  const std::string line5 = "    3 Netmail";
  const std::string total = "Total Messages Received:  13" + std::string(13, ' ') + kSignOff;
  struct Row {
    int row;
    std::string text;
    int colour;  // -1: not checked
  };
  const Row rows[] = {
      {1, kTitle + "   TaBuL AfterMail", 11},
      {2, "", -1},
      {3, line4, 14},
      {4, line5, 14},
      {5, "", -1},
      {6, total, 11},
      {7, "", -1},
      {25, std::string(19, '\xB1') + kBanner + std::string(20, '\xB1'), 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(ScreenRow(r.row), r.text);
    if (r.colour < 0) continue;
    for (int c = 0; c < static_cast<int>(r.text.size()); ++c) {
      ASSERT_EQ(console.cells[r.row - 1][c].attr & 0x0F, r.colour) << "column " << c + 1;
    }
  }
  EXPECT_EQ(console.cells[24][79].ch, ' ');
  EXPECT_EQ(console.cursorRow, 8);
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.windowTop, 2);
  EXPECT_EQ(console.windowBottom, 24);
}

TEST_F(AfterMailTest, RowsAndTheClosingRule) {
  struct Entry {
    std::string name;
    int16_t high, marker;
  };
  struct Case {
    const char* what;
    std::vector<Entry> areas;
    bool netmail;  // "Netmail", count 4
    std::string body;
    std::string total;
  };
  const std::string longName(45, 'L');
  // The layout has its full table in the whole-program tests; these rows prove the parity
  // and the closing rule here.
  const Case cases[] = {
      {"no areas", {}, false, kCrLf, "0"},
      {"three",
       {{"A", 15, 10}, {"B", 17, 10}, {"C", 19, 10}},
       false,
       "    5 A" + std::string(38, ' ') + "7 B" + kCrLf + "    9 C" + kCrLf + kCrLf,
       "21"},
      {"netmail in the right column",
       {{"A", 15, 10}},
       true,
       "    5 A" + std::string(38, ' ') + "4 Netmail" + kCrLf + kCrLf,
       "9"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const Entry& e : c.areas) AddArea(e.name, e.high, e.marker);
    if (c.netmail) AddNetmail(8, 4);
    Run();
    EXPECT_EQ(PlainBody(), c.body);
    EXPECT_EQ(plain.substr(plain.find("Total")), TotalLine(c.total));
    EXPECT_EQ(colour, plain.substr(0, plain.size() - 4) + "\x1b[0m" + kCrLf + kCrLf)
        << "empty colours: the colour bulletin is the plain one with the reset";
  }
}

TEST_F(AfterMailTest, NoAreasOnTheScreen) {
  Run();
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(ScreenRow(3), "");
  EXPECT_EQ(ScreenRow(4), TotalLine("0").substr(0, 79));
}

// An area without a marker writes nothing: the report is the one of the list without it.
TEST_F(AfterMailTest, UnmarkedAreaLeavesNoGap) {
  struct Case {
    const char* what;
    int place;  // index of the unmarked area among the echomail areas
    bool netmail;
  };
  const Case cases[] = {
      {"first", 0, true},         {"even place", 1, true},   {"odd place", 2, true},
      {"last echomail", 4, true}, {"last of all", 4, false}, {"even and last", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    colours.colorW = "\x1b[1m\x1b[36m";
    colours.colorH = "\x1b[0m\x1b[32m";
    const int markedCount = c.place == 3 ? 3 : 4;
    for (int i = 0, marked = 0; marked < markedCount || i == c.place; ++i) {
      if (i == c.place) {
        AddArea("Unmarked", 99, 0, false);
      } else {
        AddArea("Area" + std::to_string(marked), static_cast<int16_t>(20 + marked), 10);
        ++marked;
      }
    }
    if (c.netmail) AddNetmail(30, 1, "Net Mail");
    Run();
    const std::string withPlain = plain, withColour = colour;
    std::vector<std::string> withScreen;
    for (int row = 1; row <= 25; ++row) withScreen.push_back(ScreenRow(row));

    // The same list without the unmarked area.
    AreaRecord* before = &areaRecords.front();
    while (before->next->description != "Unmarked") before = before->next;
    before->next = before->next->next;
    Run();
    EXPECT_EQ(withPlain, plain);
    EXPECT_EQ(withColour, colour);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(withScreen[row - 1], ScreenRow(row)) << row;
  }
}

TEST_F(AfterMailTest, BulletinThatCannotBeCreatedStops) {
  struct Case {
    const char* what;
    bool plainFails;
  };
  for (const Case& c : {Case{"plain", true}, Case{"colour", false}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.plainFails)
      run.plainBulletinName.Assign(root + "/NODIR/BULL");
    else
      run.colourBulletinName.Assign(root + "/NODIR/BULL.CBS");
    EXPECT_EXIT(Run(), testing::ExitedWithCode(3), "");
    // Neither bulletin appears, nor the temporary file of the one that could be made.
    EXPECT_FALSE(std::filesystem::exists(root + "/BULL"));
    EXPECT_FALSE(std::filesystem::exists(root + "/BULL" + kStagedSuffix));
    EXPECT_FALSE(std::filesystem::exists(root + "/BULL.CBS"));
  }
}

}  // namespace
