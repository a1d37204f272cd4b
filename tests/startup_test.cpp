// Start-up as a sysop meets it: GTPATH, the command line, the usage screen, the development
// defaults, the bulletin names and the closing memory lines.
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// An attribute keeps the foreground in its low four bits and the background above them, so these
// two values are plain foreground numbers over a zero background.
constexpr int kCyan = 0x0B;    // colour 11 on black
constexpr int kYellow = 0x0E;  // colour 14 on black

// `width` spaces with `ch` placed at each of the given columns (from 1).
std::string Placed(int width, std::initializer_list<int> columns, char ch) {
  // Columns count from 1 and the string from 0, hence the subtraction. Each column must lie within
  // 1 and `width`, because the subscript is unchecked. With width 62 and a last column of 62 the
  // string ends on `ch`, without trailing spaces.
  std::string s(static_cast<std::size_t>(width), ' ');
  for (int c : columns) s[static_cast<std::size_t>(c - 1)] = ch;
  return s;
}

// A board on which a BEFOREMAIL run completes: one echomail area and the netmail area.
void SmallBoard(const Board& board) {
  // The 10 and the 5 come back as marker names in the tests' file lists, 10.HMN in GEN and 5.HMN
  // in NET. A change here has to be made in those lists too.
  AreaPlan netmail{"NET", "", 5, 1};
  Populate(board, {{"GEN", "General", 10, 1}}, &netmail);
}

using StartupTest = BoardTest;

// A command line and the name of its case.
struct ArgsCase {
  // Serves as the case's name in GoogleTest, which takes letters, digits and underscores there and
  // needs names that differ within one instantiation.
  const char* label;
  std::vector<std::string> args;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type. Failure messages then show the label.
void PrintTo(const ArgsCase& c, std::ostream* os) {
  *os << c.label;
}

class UsageScreenTest : public BoardTest, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(UsageScreenTest, ShowsTheUsageScreenCellForCellWithoutABell) {
  RunResult r = RunTabul(board, Plan(GetParam().args));
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  EXPECT_TRUE(RowsBlank(d, 1, 2));
  EXPECT_TRUE(RowIs(d, 3, "Specify correct parameters please:", kCyan));
  EXPECT_TRUE(RowsBlank(d, 4, 4));
  EXPECT_TRUE(RowIs(d, 5, "   TaBuL [GT15/GT14] [BeforeMail/AfterMail] [filename1] [filename2] [P]",
                    kYellow));
  // Byte 0xB3 is the vertical line of code page 437. Each bar stands under a word of row 5: column
  // 15, for example, is the slash of [GT15/GT14], and column 62 the middle of [filename2].
  EXPECT_TRUE(RowIs(d, 6, Placed(62, {6, 15, 31, 48, 62}, '\xB3'), kCyan));
  std::string corner = " Program  GTversion" + Spaces(10) + "Mode" + Spaces(11) +
                       "\xDA\xC4\xC4\xD9" + Spaces(4) + "Bulletin filename";
  // Guards the test's own padding before the screen is compared: 19 + 10 + 4 + 11 + 4 + 4 + 17 =
  // 69. The corner piece fills columns 45 to 48, so its right end meets the bar at column 48 of
  // row 6 and its left end is continued by the bars at column 45 of rows 8 and 9.
  ASSERT_EQ(corner.size(), 69u);
  EXPECT_TRUE(RowIs(d, 7, corner, kCyan));
  EXPECT_TRUE(RowIs(d, 8, Spaces(44) + "\xB3" + Spaces(3) + "(used with Aftermail only)", kCyan));
  EXPECT_TRUE(RowIs(d, 9, Spaces(44) + "\xB3", kCyan));
  EXPECT_TRUE(RowIs(d, 10, Spaces(33) + "Name of file that contains", kCyan));
  EXPECT_TRUE(RowIs(d, 11, Spaces(30) + "the MESSAGE DISTRIBUTION section", kCyan));
  EXPECT_TRUE(RowsBlank(d, 12, 12));
  EXPECT_TRUE(RowIs(d, 13, "Sample:  TaBuL GT15 AfterMail routing.bbs 33 p", kYellow));
  EXPECT_TRUE(RowsBlank(d, 14, 25));
  EXPECT_EQ(d.bells, 0);
  EXPECT_EQ(d.attribute, 0x07) << "the normal attribute is restored";
  // The cursor is counted on the whole screen, not from the window's top at row 3: row 14 is the
  // one after the sample line.
  EXPECT_EQ(d.cursorRow, 14);
  EXPECT_EQ(d.cursorColumn, 1);
  EXPECT_EQ(std::vector<int>({d.windowLeft, d.windowTop, d.windowRight, d.windowBottom}),
            std::vector<int>({1, 3, 80, 24}));
}

// The argument count is judged before the words. A single wrong word such as "x" therefore gets
// this screen and not the complaint about incorrect parameters.
INSTANTIATE_TEST_SUITE_P(FewerThanTwoArguments, UsageScreenTest,
                         ::testing::Values(ArgsCase{"None", {}},
                                           ArgsCase{"AValidVersionWord", {"GT15"}},
                                           ArgsCase{"AWrongWord", {"x"}}),
                         LabelName());

class WrongWordsTest : public BoardTest, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(WrongWordsTest, ComplainsInTwoLinesNamingArgumentZeroWithOneBell) {
  TABUL_SKIP_ON_WINDOWS_BUILD("argument 0 is the program's full Windows path");
  // Argument 0 is shown as passed, not upper-cased.
  RunPlan plan = Plan(GetParam().args);
  // The mixed case matters: row 4 must repeat it unchanged, while a routing file name given as an
  // argument comes back in capitals.
  plan.argv0 = "C:\\Bbs\\Tabul.exe";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  EXPECT_TRUE(RowsBlank(d, 1, 2));
  EXPECT_TRUE(RowIs(d, 3, "Incorrect parameter on commandline:  ", kYellow));
  EXPECT_TRUE(RowIs(d, 4, "C:\\Bbs\\Tabul.exe", kYellow));
  EXPECT_TRUE(RowsBlank(d, 5, 25));
  EXPECT_EQ(d.bells, 1);
  EXPECT_EQ(d.attribute, 0x07);
  EXPECT_EQ(d.cursorRow, 5);
  EXPECT_EQ(d.cursorColumn, 1);
}

// "Both" has just two arguments, enough to get past the usage screen to the check of the words.
// "ModeWithTrailingLetters" shows that the whole word is compared, since BEFOREMAILS begins with a
// valid mode.
INSTANTIATE_TEST_SUITE_P(VersionOrMode, WrongWordsTest,
                         ::testing::Values(ArgsCase{"WrongMode", {"GT15", "AFTER", "x"}},
                                           ArgsCase{"WrongVersion", {"GT13", "AFTERMAIL", "x"}},
                                           ArgsCase{"Both", {"GT13", "AFTER"}},
                                           ArgsCase{"ModeWithTrailingLetters",
                                                    {"GT15", "BEFOREMAILS", "x"}}),
                         LabelName());

class MissingGtPathTest : public BoardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingGtPathTest, AsksForGtPathOnRowOneInYellow) {
  // The board and the command line are those of a run that completes elsewhere in these tests,
  // which leaves GTPATH as the reason for the stop.
  SmallBoard(board);
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  // True passes the variable with no text and false leaves it out of the environment. Both must
  // end on the same screen.
  if (GetParam())
    plan.gtPath = "";
  else
    plan.setGtPath = false;
  RunResult r = RunTabul(board, plan);  // nothing may be read or written: no marker, no log
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 1, "Please set the GTPATH before running TaBuL v.08", kYellow));
  EXPECT_TRUE(RowsBlank(r.dump, 2, 25));
  EXPECT_EQ(r.dump.bells, 0);
  EXPECT_EQ(r.dump.attribute, 0x07);
  EXPECT_EQ(r.dump.cursorRow, 2);
  EXPECT_EQ(r.dump.cursorColumn, 1);
}

INSTANTIATE_TEST_SUITE_P(UnsetOrEmpty, MissingGtPathTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Empty" : "Unset"; });

struct GtPathForm {
  const char* label;
  const char* gtPath;
  const char* shownName;
};

void PrintTo(const GtPathForm& c, std::ostream* os) {
  *os << c.label;
}

class GtPathFormTest : public BoardTest, public ::testing::WithParamInterface<GtPathForm> {};

TEST_P(GtPathFormTest, HomeGetsExactlyOneTrailingBackslash) {
  // A missing routing file shows the full name that GTPATH led to.
  SmallBoard(board);
  // The name is given in small letters and expected as NOPE.BBS, whereas the home keeps the case
  // it was given in: "c:gt" gains a backslash and becomes "c:gt\NOPE.BBS".
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "nope.bbs"});
  plan.gtPath = GetParam().gtPath;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      RowIs(r.dump, 6, std::string("SYSOP:  File NOT found:  ") + GetParam().shownName, kYellow));
  EXPECT_EQ(r.dump.bells, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GtPathFormTest,
    ::testing::Values(GtPathForm{"WithoutBackslash", "C:\\GT", "C:\\GT\\NOPE.BBS"},
                      GtPathForm{"WithBackslash", "C:\\GT\\", "C:\\GT\\NOPE.BBS"},
                      GtPathForm{"DriveRelative", "c:gt", "c:gt\\NOPE.BBS"},
                      // Only a backslash counts as the home's end.
                      GtPathForm{"HostPathEndingInSlash", "c/GT/", "c/GT/\\NOPE.BBS"}),
    LabelName());

TEST_F(StartupTest, HostPathAsGtPathFindsTheHome) {
  SmallBoard(board);
  for (std::string home : {board.gt, std::string("c/gt/")}) {
    SCOPED_TRACE(home);
    RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                        {AreaRel("GEN", "10.HMN"), AreaRel("NET", "5.HMN")});
    plan.gtPath = home;
    EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
    // Both passes share one board. The markers of the first have to go, or the second would start
    // with the files that its plan lists as created.
    std::remove((AreaFolder(board, "GEN") + "/10.HMN").c_str());
    std::remove((AreaFolder(board, "NET") + "/5.HMN").c_str());
  }
}

TEST_F(StartupTest, DevelopmentLauncherRunsAfterMailOnRoutingBbsIntoTheDevelopmentBulletin) {
  TABUL_SKIP_ON_WINDOWS_BUILD("argument 0 is the program's full Windows path");
  SmallBoard(board);
  // The marker stands at 7 and the area's highest number is 10, so the bulletin has to report 10 -
  // 7 = 3 messages for General. That is the line looked for below.
  WriteFile(AreaFolder(board, "GEN") + "/7.HMN", "");
  MakeDir(board.c + "/DEV");
  // The arguments are not read: GT14 would look for GTMESSAG.CTL, BEFOREMAIL would mark.
  RunPlan plan = Plan({"GT14", "BEFOREMAIL", "OTHER.BBS", "C:\\ELSEWHERE"},
                      {"c/DEV/BULLETIN", "c/DEV/BULLETIN.CBS"});
  plan.argv0 = "C:\\DEV\\TABUL.EXE";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0);
  std::string plain = ReadFile(board.c + "/DEV/BULLETIN");
  EXPECT_NE(plain.find("\r\n    3 General\r\n"), std::string::npos) << plain;
}

TEST_F(StartupTest, LauncherPathIsComparedExactlyIncludingCase) {
  SmallBoard(board);
  MakeDir(board.c + "/DEV");
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                      {AreaRel("GEN", "10.HMN"), AreaRel("NET", "5.HMN")});
  // This differs from the launcher path of the test above in letter case alone. The arguments must
  // be read this time, and the markers of a BEFOREMAIL run prove that they were.
  plan.argv0 = "c:\\dev\\tabul.exe";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(StartupTest, CompleteRunEndsWithTwoEqualMemoryLinesOnRows23And24) {
  SmallBoard(board);
  RunResult r = RunTabul(board, Plan({"gt16", "beforemail", "routing.bbs"},
                                     {AreaRel("GEN", "10.HMN"), AreaRel("NET", "5.HMN")}));
  ASSERT_EQ(r.exitCode, 0);
  const Dump& d = r.dump;
  std::string first = RowText(d, 23), second = RowText(d, 24);
  const std::string atStart = " bytes available at start.";
  const std::string finished = " bytes available when finished.";
  // These two must be assertions that stop the test: the sizes are unsigned, and the subtraction
  // below would wrap around on a shorter row.
  ASSERT_GT(first.size(), atStart.size());
  ASSERT_GT(second.size(), finished.size());
  // Cuts the fixed ending off row 23 and keeps what precedes it. Rebuilding both rows from this
  // one figure checks the wording and the equality of the figures together.
  std::string figure = first.substr(0, first.size() - atStart.size());
  EXPECT_EQ(first, figure + atStart);
  EXPECT_EQ(second, figure + finished) << "both figures are equal";
  EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << figure;
  // 10,000 records of 256 bytes need 2,560,000 bytes, so the figure may grow beyond that without
  // breaking the test.
  EXPECT_GE(std::stol(figure), 10000L * 256) << "room for at least 10,000 areas";
  // Row 25 was cleared in the run's last colour (14) before the lines were written there;
  // the row each line end scrolled in is cleared in the normal attribute.
  EXPECT_TRUE(RowIs(d, 23, first, 0x07, kYellow));
  EXPECT_TRUE(RowIs(d, 24, second, 0x07, 0x07));
  EXPECT_TRUE(RowsBlank(d, 25, 25));
  EXPECT_EQ(d.cursorRow, 25);
  EXPECT_EQ(d.cursorColumn, 1);
  EXPECT_EQ(std::vector<int>({d.windowLeft, d.windowTop, d.windowRight, d.windowBottom}),
            std::vector<int>({1, 1, 80, 25}));
  EXPECT_EQ(d.attribute, 0x07);
}

struct BulletinName {
  const char* label;
  // A vector instead of a string, so that it can be appended to the command line as it is and can
  // also stand for no argument, which differs from an empty one.
  std::vector<std::string> nameArg;  // empty: no fourth argument
  std::set<std::string> files;
};

void PrintTo(const BulletinName& c, std::ostream* os) {
  *os << c.label;
}

class BulletinNameTest : public BoardTest, public ::testing::WithParamInterface<BulletinName> {};

TEST_P(BulletinNameTest, AfterMailCreatesBothBulletinsUnderTheNamesOfItsFourthArgument) {
  // The view makes this a comparison of text; two `const char*` would be compared by address.
  if (std::string_view(GetParam().label) == "LettersAbove127")
    TABUL_SKIP_ON_WINDOWS_BUILD("argument bytes above 0x7F pass through Wine's code page");
  SmallBoard(board);
  // The folder exists, and still the case "DotInAFolderName" expects c/BBS: the name is cut at the
  // first dot of the whole path, so "C:\BBS.DIR\33" leaves "C:\BBS". A leading dot leaves nothing,
  // which gives the same default name as no argument.
  MakeDir(board.c + "/BBS.DIR");
  std::vector<std::string> args = {"GT15", "AFTERMAIL", "ROUTING.BBS"};
  args.insert(args.end(), GetParam().nameArg.begin(), GetParam().nameArg.end());
  RunResult r = RunTabul(board, Plan(args, GetParam().files));
  EXPECT_EQ(r.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BulletinNameTest,
    ::testing::Values(BulletinName{"Digits", {"33"}, {"33", "33.CBS"}},
                      BulletinName{"LowerCaseWithExtension", {"bul.txt"}, {"BUL", "BUL.CBS"}},
                      BulletinName{"SeveralDots", {"A.B.C"}, {"A", "A.CBS"}},
                      BulletinName{"DotInAFolderName", {"C:\\BBS.DIR\\33"}, {"c/BBS", "c/BBS.CBS"}},
                      BulletinName{"LeadingDot", {".33"}, {"TaBuL", "TaBuL.CBS"}},
                      BulletinName{"NoArgument", {}, {"TaBuL", "TaBuL.CBS"}},
                      BulletinName{"OnADrive", {"C:\\GT\\NEWS"}, {"c/GT/NEWS", "c/GT/NEWS.CBS"}},
                      // Only "a" to "z" are upper-cased.
                      BulletinName{"LettersAbove127", {"n\xE9ws"}, {"N\xE9WS", "N\xE9WS.CBS"}}),
    LabelName());

TEST_F(StartupTest, FifthArgumentAndFurtherArgumentsChangeNoOutput) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  SmallBoard(board);
  WriteFile(AreaFolder(board, "GEN") + "/7.HMN", "");
  const char* when = "2001-02-03 04:05:06";
  RunPlan one = Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "B1"}, {"B1", "B1.CBS"});
  RunPlan two =
      Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "B2", "p", "extra", "more"}, {"B2", "B2.CBS"});
  // One fixed clock for both runs, so that a time or date in the bulletins cannot be what makes
  // them differ.
  one.fakeTime = two.fakeTime = when;
  RunResult plain = RunTabul(board, one);
  RunResult flagged = RunTabul(board, two);
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(flagged.exitCode, 0);
  EXPECT_EQ(ReadFile(board.root + "/B1"), ReadFile(board.root + "/B2"));
  EXPECT_EQ(ReadFile(board.root + "/B1.CBS"), ReadFile(board.root + "/B2.CBS"));
}

class CommandTailTest : public BoardTest, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(CommandTailTest, ArgumentsAreJoinedAndSplitAgainAtBlanks) {
  SmallBoard(board);
  RunPlan plan = Plan(GetParam().args, {AreaRel("GEN", "10.HMN"), AreaRel("NET", "5.HMN")});
  // The cases expect a split at tabs and at byte 0x01 as well as at spaces, and expect empty
  // arguments to vanish. Each one must come out as GT15, BEFOREMAIL and ROUTING.BBS, which the two
  // markers confirm.
  plan.typedOnWindows = true;
  EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CommandTailTest,
    ::testing::Values(ArgsCase{"SpaceInsideAnArgument", {"GT15 BEFOREMAIL", "ROUTING.BBS"}},
                      ArgsCase{"TabInsideAnArgument", {"GT15\tBEFOREMAIL\x01ROUTING.BBS"}},
                      ArgsCase{"EmptyArguments", {"", "GT15", "", "BEFOREMAIL", "ROUTING.BBS"}},
                      ArgsCase{"LeadingAndTrailingBlanks",
                               {" GT15", "BEFOREMAIL ", "ROUTING.BBS"}}),
    LabelName());

TEST_F(StartupTest, QuotationMarksAreOrdinaryCharacters) {
  SmallBoard(board);
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "\"ROUTING.BBS\""});
  plan.typedOnWindows = true;  // a batch line leaves these quotation marks alone
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  // The marks stay part of the file name. The routing file exists under the name without them, so
  // a run that stripped them would complete instead of stopping here.
  EXPECT_EQ(RowText(r.dump, 6), "SYSOP:  File NOT found:  C:\\GT\\\"ROUTING.BBS\"");
}

TEST_F(StartupTest, DumpThatCannotBeWrittenChangesNothingElse) {
  SmallBoard(board);
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                      {AreaRel("GEN", "10.HMN"), AreaRel("NET", "5.HMN")});
  plan.env["TABUL_SCREEN_DUMP"] = board.root + "/no/such/folder/dump";
  plan.expectDump = false;
  EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
  // The second run stops on a wrong mode. It shows that the failed dump leaves the exit code of a
  // stop alone, as the first run shows for a success.
  RunPlan stop = Plan({"GT15", "AFTER"});
  stop.env["TABUL_SCREEN_DUMP"] = board.root + "/no/such/folder/dump";
  stop.expectDump = false;
  EXPECT_EQ(RunTabul(board, stop).exitCode, 1);
}

}  // namespace
}  // namespace harness
