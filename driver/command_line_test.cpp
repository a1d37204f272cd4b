// Tests of the command line's words and the usage screen.
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/test_fixture.h"
#include "platform/screen/console.h"

namespace {

using namespace testsupport;

// Fixture for the tables below. A test walks many cases in one body, so the state that gtest's
// single SetUp gives is not enough: a case calls SetUp again, directly or through StartWith,
// before it looks at bells, cursor or screen.
class CommandLineTest : public GtHomeTest {
 protected:
  void SetUp() override {
    GtHomeTest::SetUp();
    // Colour 14 is attribute 0x0E. It differs from the normal 0x07, so a dump tells written cells
    // from untouched ones and shows whether a stop restored the normal attribute.
    ConsoleTextColour(14);
  }
  // A fresh start with argument 0 and the arguments after it.
  void StartWith(const std::string& program, const std::vector<std::string>& args) {
    SetUp();
    // Argument 0 has to lead the list, because CommandWords returns the arguments from 1 on and
    // the complaint shows argument 0.
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    SetArguments(words);
  }
};

// Letter case does not matter, "GT16" runs as version 15, and words after the fifth are dropped:
// in the last row "P" and "more" appear in no parameter.
TEST_F(CommandLineTest, AcceptsValidWords) {
  struct Case {
    std::vector<std::string> args;
    int version;
    // What params[1] to params[5] must hold; this list counts from 0, hence the i - 1 below.
    // Arguments that were not given read as empty texts.
    std::vector<std::string> params;
  } cases[] = {
      {{"gt14", "aftermail", "routing.bbs"}, 14, {"GT14", "AFTERMAIL", "ROUTING.BBS", "", ""}},
      {{"GT16", "BeforeMail", "x"}, 15, {"GT16", "BEFOREMAIL", "X", "", ""}},
      {{"Gt15", "AFTERMAIL"}, 15, {"GT15", "AFTERMAIL", "", "", ""}},
      {{"GT15", "AFTERMAIL", "r", "33", "p"}, 15, {"GT15", "AFTERMAIL", "R", "33", "P"}},
      {{"GT15", "AFTERMAIL", "r", "33", "PP"}, 15, {"GT15", "AFTERMAIL", "R", "33", "PP"}},
      {{"GT15", "AFTERMAIL", "r", "33", "x", "P", "more"},
       15,
       {"GT15", "AFTERMAIL", "R", "33", "X"}},
  };
  for (const Case& c : cases) {
    StartWith("TABUL.EXE", c.args);
    const CommandLine line = ReadCommandLine(CommandWords());
    // Has to return for good words; a stop here would end the test before its expectations run.
    ParseCommandLine(line);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_EQ(line.verdict, WordsVerdict::kGood);
    EXPECT_EQ(line.gtVersion, c.version);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(line.params[i].str(), c.params[i - 1]) << i;
    EXPECT_EQ(console.bells, 0);
  }
}

// One wrong word is enough, whether the version or the mode, and the position counts: "BEFOREMAIL
// GT15" has two known words in the wrong places and is refused as well.
TEST_F(CommandLineTest, WrongWordsStopWithTwoLines) {
  const std::vector<std::string> cases[] = {
      {"GT15", "AFTER", "x"},
      {"GT13", "AFTERMAIL", "x"},
      {"GT17", "MAIL"},
      {"BEFOREMAIL", "GT15"},
  };
  for (const std::vector<std::string>& args : cases) {
    StartWith("c:\\bin\\Tabul.exe", args);
    EXPECT_STOP_WITH_DUMP(1, dumpPath, ParseCommandLine(ReadCommandLine(CommandWords())))
        << args[0] << " " << args[1];
    Dump d = LoadDump(dumpPath);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(RowText(d, 3), "Incorrect parameter on commandline:");
    // The visible text is 35 characters long and kIncorrectParameter ends in two spaces, so
    // columns 36 and 37 carry the colour and 38 does not. The row text is compared without those
    // spaces; only the attributes prove them.
    EXPECT_EQ(Attr(d, 3, 37), 0x0E) << "the two trailing spaces are written";
    EXPECT_EQ(Attr(d, 3, 38), 0x07);
    // Argument 0 is shown as it was given; only the words after it are upper-cased.
    EXPECT_EQ(RowText(d, 4), "c:\\bin\\Tabul.exe");
    EXPECT_EQ(Attr(d, 4, 1), 0x0E);
    EXPECT_EQ(d.bells, 1);
    EXPECT_EQ(d.attribute, 0x07);
    // The window begins at row 3, the two lines fill rows 3 and 4, and the second one is ended
    // too, which leaves the cursor on row 5.
    EXPECT_EQ(d.cursorRow, 5);
    EXPECT_EQ(d.windowTop, 3);
    EXPECT_EQ(d.windowBottom, 24);
  }
}

// The run and --check read the words alike, and reading them shows nothing: only
// ParseCommandLine stops.
TEST_F(CommandLineTest, ReadingTheWordsJudgesThemWithoutAWord) {
  struct Case {
    std::string program;
    std::vector<std::string> words;
    bool development;
    WordsVerdict verdict;
    // The mode is set even when the verdict is bad. In these rows only "AFTERMAIL" gives
    // kAfterMail; a missing mode word or "MAIL" gives kBeforeMail, although RunWords itself starts
    // out as kAfterMail.
    RunMode mode;
    std::string routing, controlFile, bulletin;
  } cases[] = {
      {"TABUL", {}, false, WordsVerdict::kTooFew, RunMode::kBeforeMail, "", kControlFileName, ""},
      {"TABUL",
       {"GT15"},
       false,
       WordsVerdict::kTooFew,
       RunMode::kBeforeMail,
       "",
       kControlFileName,
       ""},
      {"TABUL",
       {"GT13", "AFTERMAIL"},
       false,
       WordsVerdict::kIncorrect,
       RunMode::kAfterMail,
       "",
       kControlFileName,
       ""},
      {"TABUL",
       {"GT14", "MAIL", "r"},
       false,
       WordsVerdict::kIncorrect,
       RunMode::kBeforeMail,
       "R",
       kGt14ControlFileName,
       ""},
      {"TABUL",
       {"gt14", "aftermail", "r", "news.txt"},
       false,
       WordsVerdict::kGood,
       RunMode::kAfterMail,
       "R",
       kGt14ControlFileName,
       "NEWS.TXT"},
      {kDevelopmentLauncher,
       {"GT13"},
       true,
       WordsVerdict::kGood,
       RunMode::kAfterMail,
       kDevelopmentRouting,
       kControlFileName,
       kDevelopmentBulletin},
  };
  // The last row has a single unknown word, which would be too few for an ordinary run. The exact
  // development launcher as argument 0 makes it good and brings the fixed names instead.
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.program + " with " + std::to_string(c.words.size()) + " words");
    const RunWords words = ReadRunWords(c.program, c.words);
    EXPECT_EQ(words.development, c.development);
    EXPECT_EQ(words.line.verdict, c.verdict);
    EXPECT_EQ(words.mode, c.mode);
    EXPECT_EQ(words.routingName.str(), c.routing);
    EXPECT_EQ(words.controlFileName.str(), c.controlFile);
    EXPECT_EQ(words.bulletinArgument.str(), c.bulletin);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.cursorRow, 3) << "nothing is written";
  }
}

// Pieces of text placed at their columns, spaces between them.
std::string AtColumns(std::vector<std::pair<int, std::string>> pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    // Columns count from 1, so a piece for column 6 follows 5 characters. The pieces must come in
    // ascending order without overlap: resize would cut off text already placed beyond the column.
    row.resize(column - 1, ' ');
    row += text;
  }
  return row;
}

// The number of words is judged before their meaning: the lone "nonsense" brings the usage screen,
// just as the valid "GT15" does, and not the complaint.
TEST_F(CommandLineTest, FewerThanTwoArgumentsShowTheUsageScreen) {
  // One byte and so one column, which lets text.size() below serve as the width of a row.
  const std::string bar = "\xB3";
  // Colour and text of the eleven lines in order. The index decides the screen row, so the empty
  // lines must stay in the table.
  const std::pair<int, std::string> usage[] = {
      {11, "Specify correct parameters please:"},
      {11, ""},
      {14,
       AtColumns({{4, "TaBuL [GT15/GT14] [BeforeMail/AfterMail] [filename1] [filename2] [P]"}})},
      {11, AtColumns({{6, bar}, {15, bar}, {31, bar}, {48, bar}, {62, bar}})},
      {11, AtColumns({{2, "Program"},
                      {11, "GTversion"},
                      {30, "Mode"},
                      {45, "\xDA\xC4\xC4\xD9"},
                      {53, "Bulletin filename"}})},
      {11, AtColumns({{45, bar}, {49, "(used with Aftermail only)"}})},
      {11, AtColumns({{45, bar}})},
      {11, AtColumns({{34, "Name of file that contains"}})},
      {11, AtColumns({{31, "the MESSAGE DISTRIBUTION section"}})},
      {11, ""},
      {14, "Sample:  TaBuL GT15 AfterMail routing.bbs 33 p"},
  };
  const std::vector<std::string> cases[] = {{}, {"GT15"}, {"nonsense"}};
  for (const std::vector<std::string>& args : cases) {
    StartWith("TABUL", args);
    EXPECT_STOP_WITH_DUMP(1, dumpPath, ParseCommandLine(ReadCommandLine(CommandWords())));
    Dump d = LoadDump(dumpPath);
    ASSERT_TRUE(d.ok);
    for (int line = 1; line <= 11; ++line) {
      const auto& [colour, text] = usage[line - 1];
      int row = line + 2;
      EXPECT_EQ(RowText(d, row), text) << "line " << line;
      // Spaces between the pieces must carry the colour too, as they are written and not skipped.
      // For an empty line this loop does nothing, and the check after it looks at column 1.
      for (int column = 1; column <= static_cast<int>(text.size()); ++column)
        ASSERT_EQ(Attr(d, row, column), colour) << "line " << line << " column " << column;
      EXPECT_EQ(Attr(d, row, static_cast<int>(text.size()) + 1), 0x07)
          << "nothing written after line " << line;
    }
    EXPECT_EQ(d.cursorRow, 14);
    EXPECT_EQ(d.cursorColumn, 1);
    // The usage screen is silent, while the complaint about wrong words rings once.
    EXPECT_EQ(d.bells, 0);
    EXPECT_EQ(d.attribute, 0x07);
    EXPECT_EQ(d.windowTop, 3);
  }
}

}  // namespace
