// Tests of the report colours read from GT.CNF and their ANSI sequences.
#include "colours/colour_config.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "base/test_fixture.h"
#include "platform/screen/console.h"
#include "testsupport/colours.h"

namespace {

using namespace testsupport;

const std::string kEsc = "\x1b";

TEST(BuildAnsiColor, ForegroundTableOnBackgroundZero) {
  const std::string rows[16] = {
      "[1m"
      "\x1b[30m",
      "[0m"
      "\x1b[34m",
      "[0m"
      "\x1b[32m",
      "[0m"
      "\x1b[36m",
      "[0m"
      "\x1b[31m",
      "[0m"
      "\x1b[35m",
      "[0m"
      "\x1b[33m",
      "[0m"
      "\x1b[37m",
      "[1m"
      "\x1b[30m",
      "[1m"
      "\x1b[34m",
      "[1m"
      "\x1b[32m",
      "[1m"
      "\x1b[36m",
      "[1m"
      "\x1b[31m",
      "[1m"
      "\x1b[35m",
      "[1m"
      "\x1b[33m",
      "[1m"
      "\x1b[37m",
  };
  for (int fg = 0; fg < 16; ++fg) EXPECT_EQ(BuildAnsiColor(fg, 0).str(), kEsc + rows[fg]) << fg;
  for (int fg : {16, 100, 255}) EXPECT_EQ(BuildAnsiColor(fg, 0).str(), kEsc + rows[14]) << fg;
}

TEST(BuildAnsiColor, NumberAndBackgroundPartOtherwise) {
  struct Case {
    int fg, bg;
    std::string sequence;
  } cases[] = {
      {14, 1, "[14;44m"}, {1, 2, "[1;42m"},   {1, 3, "[1;46m"},    {1, 4, "[1;41m"},
      {1, 5, "[1;45m"},   {1, 6, "[1;43m"},   {1, 7, "[1;47m"},    {7, 8, "[7;40m"},
      {7, 9, "[7;40m"},   {0, 255, "[0;40m"}, {123, 2, "[12;42m"}, {255, 255, "[25;40m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildAnsiColor(c.fg, c.bg).str(), kEsc + c.sequence) << c.fg << "," << c.bg;
  for (int fg = 0; fg < 256; ++fg)
    for (int bg = 0; bg < 256; ++bg) ASSERT_LE(BuildAnsiColor(fg, bg).size(), 9);
}

using ReadColorConfigTest = GtHomeTest;

TEST_F(ReadColorConfigTest, TakesTheWfAndHfEntries) {
  const std::string boldYellow = kBoldYellow, boldBlack = kBoldBlack;
  struct Case {
    std::string lines;  // after the first line
    std::string w, h;
  } cases[] = {
      {"WF=14\r\nWB=0\r\nHF=15\r\nHB=0\r\n", boldYellow, kBoldWhite},
      {"WF=14\r\nWB=1\r\n", kEsc + "[14;44m", ""},
      {"WF=7\r\nWB=9\r\n", kEsc + "[7;40m", ""},
      {"WF=-1\r\nWB=0\r\n", boldYellow, ""},
      {"WF=270\r\nWB=0\r\n", boldYellow, ""},
      {"WF=$0e\r\nWB=+0\r\n", boldYellow, ""},
      {"WF= 14\r\nWB=0\r\n", boldYellow, ""},
      {"WF=14 \r\nWB=0\r\n", boldBlack, ""},
      {"WF=1x\r\nWB=0\r\n", boldBlack, ""},
      {"WF=\r\nWB=0\r\n", boldBlack, ""},
      {"WF\r\nWB=0\r\n", boldBlack, ""},
      {"WF 14\r\nWB 1\r\n", kEsc + "[14;44m", ""},
      {"WF:14\r\nWB:1\r\n", kEsc + "[14;44m", ""},
      {"WF=0000000014\r\nWB=0\r\n", boldBlack, ""},
      {"wf=14\r\nWB=0\r\n", "", ""},
      {" WF=14\r\nWB=0\r\n", "", ""},
      // The partner line is never a key line, and the HF search never goes back.
      {"HF=15\r\nHB=0\r\nWF=14\r\nWB=0\r\n", boldYellow, ""},
      {"WF=14\r\nHF=15\r\nHB=0\r\n", kEsc + "[14;40m", ""},
      {"WF=14\r\nHF=15\r\nHF=2\r\nHB=4\r\n", kEsc + "[14;40m", kEsc + "[2;41m"},
      // A key line at the end gets an empty partner line.
      {"WF=12", kEsc + "[1m" + kEsc + "[31m", ""},
      {"WF=12\r\n\x1A"
       "WB=1\r\n",
       kEsc + "[1m" + kEsc + "[31m", ""},
      {"WF=14\r\nWB=0\r\nHF=9", boldYellow, kEsc + "[1m" + kEsc + "[34m"},
      {"W\r\nF=14\r\nWB=0\r\n", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteFile(tmp / "gt.cnf", "Board\r\n" + c.lines);
    const ReportColours colours = ReadColorConfig(gtPath);
    EXPECT_EQ(colours.colorW.str(), c.w) << c.lines;
    EXPECT_EQ(colours.colorH.str(), c.h) << c.lines;
  }
  SetUp();
  WriteFile(tmp / "gt.cnf", "WF=14\r\nWB=0\r\n");
  EXPECT_EQ(ReadColorConfig(gtPath).colorW.str(), "") << "the first line is never looked at";
  EXPECT_EQ(console.cursorRow, 3) << "nothing shown";
}

TEST_F(ReadColorConfigTest, MissingFileStops) {
  EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)ReadColorConfig(gtPath));
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 3), "SYSOP:  File NOT found:  " + tmp.path + "\\GT.CNF");
  EXPECT_EQ(d.bells, 1);
  EXPECT_FALSE(std::filesystem::exists(tmp / "tabul.err"));
}

TEST_F(ReadColorConfigTest, FileThatCannotBeOpenedIsLoggedUnderItsOwnName) {
  std::filesystem::create_directory(tmp / "GT.CNF");
  EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)ReadColorConfig(gtPath));
  const std::string entry = "Error:  File error:  " + tmp.path + "\\GT.CNF";
  EXPECT_EQ(ReadFile(tmp / "tabul.err"), "\r\n" + entry + "\r\n");
  Dump d = LoadDump(dumpPath);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(RowText(d, 4), entry);
}

#ifndef _WIN32
// A GT.CNF that opens but whose read fails (a kernel file that refuses to be read) stops as
// one that does not open, under its own name; the colours of a half-read file are never taken.
TEST_F(ReadColorConfigTest, FileWhoseReadFailsIsLoggedUnderItsOwnName) {
  const char* const kRefusesReads = "/sys/class/net/lo/speed";
  if (access(kRefusesReads, R_OK) != 0) GTEST_SKIP() << kRefusesReads << " is not there";
  std::filesystem::create_symlink(kRefusesReads, tmp / "GT.CNF");
  ReportColours colours;
  colours.colorW = "kept";
  EXPECT_NE(TryReadColours(gtPath, &colours), 0);
  EXPECT_EQ(colours.colorW.str(), "kept");
  EXPECT_STOP_WITH_DUMP(1, dumpPath, (void)ReadColorConfig(gtPath));
  const std::string entry = "Error:  File error:  " + tmp.path + "\\GT.CNF";
  EXPECT_EQ(ReadFile(tmp / "tabul.err"), "\r\n" + entry + "\r\n");
}
#endif

}  // namespace
