// Tests of the start-up: GTPATH, the file names and the run's configuration.
#include "driver/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/run_config.h"
#include "platform/screen/console.h"
#include "testsupport/console_screen.h"
#include "testsupport/screen_dump.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace testsupport;

// Runs the start-up against an in-memory console and a temporary folder as GT home, and compares
// the configuration and the screen it leaves. SetUp gives the tests of this class a fresh console
// and a valid GTPATH, which a test may then override; TearDown removes the variable, so it does
// not reach later tests. SetArguments supplies the command line and must come before Startup,
// which reads it. The plain tests for NameBulletins and RestoreScreen need no GTPATH.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    setenv("GTPATH", tmp.path.c_str(), 1);
  }
  void TearDown() override { unsetenv("GTPATH"); }
  TempFolder tmp;
};

TEST_F(StartupTest, GtPathEndsInOneBackslash) {
  // A value with its backslash and one without must both end in exactly one.
  for (std::string value : {tmp.path, tmp.path + "\\"}) {
    setenv("GTPATH", value.c_str(), 1);
    SetArguments({"TABUL", "GT15", "AFTERMAIL", "ROUTING.BBS"});
    EXPECT_EQ(Startup().gtPath.str(), tmp.path + "\\") << value;
  }
}

TEST_F(StartupTest, SetsTheRunFromTheCommandLine) {
  // The expected routing and bulletin names are in upper case even where the words are not, but
  // the fallback name TaBuL keeps its mixed case. GT14 is the case that takes GTMESSAG.CTL.
  struct Case {
    std::vector<std::string> words;
    std::string controlFile;
    RunMode mode;
    std::string routing, plain, colour;
  } cases[] = {
      {{"TABUL", "gt14", "aftermail", "routing.bbs"},
       "\\GTMESSAG.CTL",
       RunMode::kAfterMail,
       "ROUTING.BBS",
       "TaBuL",
       "TaBuL.CBS"},
      {{"TABUL", "GT16", "BeforeMail", "x", "33"},
       "\\MESSAGE.CTL",
       RunMode::kBeforeMail,
       "X",
       "33",
       "33.CBS"},
      {{"TABUL", "GT15", "AFTERMAIL", "r", "bul.txt", "p"},
       "\\MESSAGE.CTL",
       RunMode::kAfterMail,
       "R",
       "BUL",
       "BUL.CBS"},
      // The development launcher ignores the command line, invalid words included.
      {{kDevelopmentLauncher, "nonsense"},
       "\\MESSAGE.CTL",
       RunMode::kAfterMail,
       "routing.bbs",
       kDevelopmentBulletin,
       std::string(kDevelopmentBulletin) + ".CBS"},
      // ... but only when argument 0 matches it exactly, letter case included.
      {{"c:\\dev\\tabul.exe", "GT14", "BEFOREMAIL", "R"},
       "\\GTMESSAG.CTL",
       RunMode::kBeforeMail,
       "R",
       "TaBuL",
       "TaBuL.CBS"},
  };
  for (const Case& c : cases) {
    // The fixture's own SetUp runs once for the whole test, so it is called again here to give
    // each case a fresh console.
    SetUp();
    SetArguments(c.words);
    const RunConfig run = Startup();
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    EXPECT_EQ(run.gtPath.str(), tmp.path + "\\");
    EXPECT_EQ(run.controlFileName.str(), c.controlFile);
    EXPECT_EQ(run.mode, c.mode);
    EXPECT_EQ(run.routingName.str(), c.routing);
    EXPECT_EQ(run.plainBulletinName.str(), c.plain);
    EXPECT_EQ(run.colourBulletinName.str(), c.colour);
    EXPECT_EQ(console.windowTop, 3);
    EXPECT_EQ(console.windowBottom, 24);
    // The cursor at the window's top row shows that a normal start-up writes no line.
    EXPECT_EQ(console.cursorRow, 3);
    EXPECT_EQ(console.attr, 0x0E);
  }
}

TEST(NameBulletins, CutsAtTheFirstDot) {
  // The last case fills a DosText to 255 characters, so the added ".CBS" finds no room and both
  // names come out equal.
  struct Case {
    std::string argument, plain, colour;
  } cases[] = {
      {"33", "33", "33.CBS"},
      {"BUL.TXT", "BUL", "BUL.CBS"},
      {"A.B.C", "A", "A.CBS"},
      {"C:\\BBS.DIR\\33", "C:\\BBS", "C:\\BBS.CBS"},
      {".33", "TaBuL", "TaBuL.CBS"},
      {"", "TaBuL", "TaBuL.CBS"},
      {std::string(255, 'N'), std::string(255, 'N'), std::string(255, 'N')},
  };
  for (const Case& c : cases) {
    const BulletinNames names = NameBulletins(DosText(c.argument));
    EXPECT_EQ(names.plain.str(), c.plain) << c.argument;
    EXPECT_EQ(names.colour.str(), c.colour) << c.argument;
  }
}

TEST_F(StartupTest, MissingOrEmptyGtPathStops) {
  // An unset variable and an empty one must stop the run in the same way.
  for (bool defined : {false, true}) {
    if (defined)
      setenv("GTPATH", "", 1);
    else
      unsetenv("GTPATH");
    SetArguments({"TABUL", "GT15", "AFTERMAIL", "ROUTING.BBS"});
    std::string dumpPath = tmp / "dump";
    EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)Startup());
    Dump d = LoadDump(dumpPath);
    ASSERT_TRUE(d.ok);
    const std::string message = "Please set the GTPATH before running TaBuL v.08";
    EXPECT_EQ(RowText(d, 1), message);
    // The first and last characters are both checked, so the title joined to the message has to
    // share its yellow.
    EXPECT_EQ(Attr(d, 1, 1), 0x0E);
    EXPECT_EQ(Attr(d, 1, static_cast<int>(message.size())), 0x0E);
    EXPECT_EQ(d.cursorRow, 2);
    EXPECT_EQ(d.cursorColumn, 1);
    // The attribute is normal again although the message is not, because ConsoleNormVideo runs
    // after the write and before the halt.
    EXPECT_EQ(d.attribute, 0x07);
    // The full window shows that the stop comes before Startup narrows it.
    EXPECT_EQ(d.windowTop, 1);
    EXPECT_EQ(d.windowBottom, 25);
  }
}

TEST(RestoreScreen, ClearsTheLastRowAndRestoresTheNormalAttribute) {
  ConsoleInit(false);
  ConsoleGotoXY(1, 25);
  // The text goes to row 25 before the window shrinks to rows 3 to 24; RestoreScreen has to widen
  // the window to reach it.
  ConsoleWrite("old status line");
  ConsoleWindow(1, 3, 80, 24);
  ConsoleTextColour(14);
  RestoreScreen();
  EXPECT_EQ(console.windowTop, 1);
  EXPECT_EQ(console.windowBottom, 25);
  EXPECT_EQ(console.cursorRow, 25);
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(ScreenRow(25), "");
  // The cells count from 0, so index 24 is row 25.
  EXPECT_EQ(console.cells[24][0].attr, 0x0E) << "cleared in the colour of the run";
  EXPECT_EQ(console.attr, 0x07);
}

}  // namespace
