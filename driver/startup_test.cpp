#include "driver/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "areas/area_list.h"
#include "colours/colour_config.h"
#include "driver/test_dump.h"
#include "platform/console.h"

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleInit(false);
    WriteHostFile(tmp / "GT.CNF", "board\r\nWF=14\r\nWB=0\r\nHF=15\r\nHB=1\r\n");
    setenv("GTPATH", tmp.path.c_str(), 1);
    gtVersion = 15;
    pFlag = false;
    for (Text<255>& p : params) p = "";
    colorW = "";
    colorH = "";
    areaCount = 9;
  }
  void TearDown() override { unsetenv("GTPATH"); }
  TempFolder tmp;
};

TEST_F(StartupTest, GtPathEndsInOneBackslash) {
  for (std::string value : {tmp.path, tmp.path + "\\"}) {
    setenv("GTPATH", value.c_str(), 1);
    SetArguments({"TABUL", "GT15", "AFTERMAIL", "ROUTING.BBS"});
    Startup();
    EXPECT_EQ(gtPath.str(), tmp.path + "\\") << value;
  }
}

TEST_F(StartupTest, SetsTheRunFromTheCommandLine) {
  struct Case {
    std::vector<std::string> words;
    int version;
    std::string controlFile, mode, routing, plain, colour;
  } cases[] = {
      {{"TABUL", "gt14", "aftermail", "routing.bbs"},
       14,
       "\\GTMESSAG.CTL",
       "AFTERMAIL",
       "ROUTING.BBS",
       "TaBuL",
       "TaBuL.CBS"},
      {{"TABUL", "GT16", "BeforeMail", "x", "33"},
       15,
       "\\MESSAGE.CTL",
       "BEFOREMAIL",
       "X",
       "33",
       "33.CBS"},
      {{"TABUL", "GT15", "AFTERMAIL", "r", "bul.txt", "p"},
       15,
       "\\MESSAGE.CTL",
       "AFTERMAIL",
       "R",
       "BUL",
       "BUL.CBS"},
      // The development launcher ignores the command line, invalid words included.
      {{kDevelopmentLauncher, "nonsense"},
       15,
       "\\MESSAGE.CTL",
       "AFTERMAIL",
       "routing.bbs",
       kDevelopmentBulletin,
       std::string(kDevelopmentBulletin) + ".CBS"},
      // ... but only when argument 0 matches it exactly, letter case included.
      {{"c:\\dev\\tabul.exe", "GT14", "BEFOREMAIL", "R"},
       14,
       "\\GTMESSAG.CTL",
       "BEFOREMAIL",
       "R",
       "TaBuL",
       "TaBuL.CBS"},
  };
  for (const Case& c : cases) {
    SetUp();
    // The development defaults must set the version themselves.
    gtVersion = c.words[0] == kDevelopmentLauncher ? 14 : 15;
    SetArguments(c.words);
    Startup();
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    EXPECT_EQ(gtVersion, c.version);
    EXPECT_EQ(controlFileName.str(), c.controlFile);
    EXPECT_EQ(params[2].str(), c.mode);
    EXPECT_EQ(params[3].str(), c.routing);
    EXPECT_EQ(plainBulletinName.str(), c.plain);
    EXPECT_EQ(colourBulletinName.str(), c.colour);
    EXPECT_EQ(areaListHead, nullptr);
    EXPECT_EQ(areaCount, 0);
    EXPECT_EQ(console.windowTop, 3);
    EXPECT_EQ(console.windowBottom, 24);
    EXPECT_EQ(console.cursorRow, 3);
    EXPECT_EQ(console.attr, 0x0E);
    EXPECT_EQ(colorW.str(), "\x1b[1m\x1b[33m") << "the colours are read last";
    EXPECT_EQ(colorH.str(), "\x1b[15;44m");
  }
  SetUp();
  SetArguments({kDevelopmentLauncher, "GT15", "AFTERMAIL", "R", "B", "P"});
  Startup();
  EXPECT_EQ(params[1].str(), "");
  EXPECT_EQ(params[5].str(), "");
  EXPECT_FALSE(pFlag);
}

TEST(NameBulletins, CutsAtTheFirstDot) {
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
    params[4].Assign(c.argument);
    NameBulletins();
    EXPECT_EQ(plainBulletinName.str(), c.plain) << c.argument;
    EXPECT_EQ(colourBulletinName.str(), c.colour) << c.argument;
  }
}

TEST_F(StartupTest, MissingOrEmptyGtPathStops) {
  for (bool defined : {false, true}) {
    if (defined)
      setenv("GTPATH", "", 1);
    else
      unsetenv("GTPATH");
    SetArguments({"TABUL", "GT15", "AFTERMAIL", "ROUTING.BBS"});
    std::string dumpPath = tmp / "dump";
    EXPECT_STOP_WITH_DUMP(1, dumpPath, Startup());
    ScreenDump d = LoadScreenDump(dumpPath);
    ASSERT_TRUE(d.loaded);
    const std::string message = "Please set the GTPATH before running TaBuL v.08";
    EXPECT_EQ(d.Row(1), message);
    EXPECT_EQ(d.Attr(1, 1), 0x0E);
    EXPECT_EQ(d.Attr(1, static_cast<int>(message.size())), 0x0E);
    EXPECT_EQ(d.cursorRow, 2);
    EXPECT_EQ(d.cursorColumn, 1);
    EXPECT_EQ(d.attribute, 0x07);
    EXPECT_EQ(d.windowTop, 1);
    EXPECT_EQ(d.windowBottom, 25);
  }
}

TEST(RestoreScreen, ClearsTheLastRowAndRestoresTheNormalAttribute) {
  ConsoleInit(false);
  ConsoleGotoXY(1, 25);
  ConsoleWrite("old status line");
  ConsoleWindow(1, 3, 80, 24);
  ConsoleTextColor(14);
  RestoreScreen();
  EXPECT_EQ(console.windowTop, 1);
  EXPECT_EQ(console.windowBottom, 25);
  EXPECT_EQ(console.cursorRow, 25);
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(ScreenRow(25), "");
  EXPECT_EQ(console.cells[24][0].attr, 0x0E) << "cleared in the colour of the run";
  EXPECT_EQ(console.attr, 0x07);
}

}  // namespace
