// BEFOREMAIL runs: one marker per area, the BeforeMail screen, and every stop on the way.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// Text-mode attributes: the low four bits give the letter colour and the zero above them a black
// background. The BeforeMail heading and banner use 0x0B, the area lines and stop messages 0x0E.
constexpr int kCyan = 0x0B;
constexpr int kYellow = 0x0E;
const std::string kShade = "\xB1";

// The plan for one BEFOREMAIL run and the file changes a test expects of it, as paths under the
// board's root such as "c/GT/tabul.err". With `removed` left out, no file is expected to go.
// RunPlan and AreaPlan here are the harness's types, not those of report/run_plan.h.
RunPlan BeforeMail(std::set<std::string> created, std::set<std::string> removed = {}) {
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, std::move(created));
  plan.removed = std::move(removed);
  return plan;
}

// gtmdir.bbs without a netmail line: the run stops right after its echomail areas, with the
// whole BeforeMail screen still standing.
void WithoutNetmail(const Board& board) {
  // A netmail line has "~" as its third character. This one has a space there, so the run finds no
  // netmail path and stops with an empty one.
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"01 C:\\GT\\MSG\\LOCAL Local Messages"}));
}

// The lines of the stop for an area folder that does not exist, from `row` on: the log's
// empty line, the log entry and the message itself, each bell taking no cell.
void ExpectInvalidPath(const Board& board, const Dump& d, int row, const std::string& path) {
  // With an empty `path` the message ends in the two spaces after the colon, which is what a run
  // without a netmail line shows.
  std::string message = "Invalid message path:  " + path;
  EXPECT_TRUE(RowsBlank(d, row, row, kYellow));
  EXPECT_TRUE(RowIs(d, row + 1, "Error:  " + message, kYellow, kYellow));
  EXPECT_TRUE(RowIs(d, row + 2, message, kYellow, kYellow));
  // One bell belongs to the log entry and one to the message below it, while the log file holds
  // just the entry's.
  EXPECT_EQ(d.bells, 2);
  // The whole file is compared, so the log must hold this one entry: an empty line first, then the
  // text with its BEL byte between "Error:  " and the message.
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  \a" + message + "\r\n");
}

using BeforeMailTest = BoardTest;

TEST_F(BeforeMailTest, ThreeAreasEndWithExactlyOneMarkerEach) {
  AreaPlan netmail{"NET", "", 7, 1, {"7.HMN"}};
  Populate(board,
           {{"A", "Alpha", 40, 3, {"5.HMN", "17.HMN", "9.HMN"}},
            {"B", "Beta", 20, 1, {"20.HMN"}},
            {"C", "Gamma", 30, 1, {"3.hmn"}}},
           &netmail);
  // B and the netmail area get markers of the names they had.
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "42.HMN"), AreaRel("C", "30.HMN")},
                                           {AreaRel("A", "5.HMN"), AreaRel("A", "17.HMN"),
                                            AreaRel("A", "9.HMN"), AreaRel("C", "3.hmn")}));
  EXPECT_EQ(r.exitCode, 0);
  // The complete run's closing lines scrolled the whole screen up two rows.
  EXPECT_TRUE(RowIs(r.dump, 1, "   41 Alpha", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 2, "   19 Beta", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 3, "   29 Gamma", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 4, "    6 Netmail", kYellow, kYellow));
  // The rows below 22 are left out of the check, since the closing lines of a complete run end up
  // at the bottom of the screen.
  EXPECT_TRUE(RowsBlank(r.dump, 5, 22, kYellow));
}

// Two routing lines naming one folder, spelt otherwise, and the netmail area in it too: each
// marks it in turn, and it ends with the one marker of its number, as if each had been the only
// one.
TEST_F(BeforeMailTest, AreasThatShareAFolderLeaveItOneMarker) {
  // The netmail area repeats the base, records and markers of A because it is the same folder;
  // other numbers here would describe a second control file in it.
  AreaPlan netmail{"A", "", 40, 3, {"5.HMN", "17.HMN"}};
  Populate(board, {{"A", "Alpha", 40, 3, {"5.HMN", "17.HMN"}}}, &netmail);
  // This replaces the routing file with two lines for the one folder, the second spelt in lower
  // case.
  WriteRouting(board, {RoutingLine("A", "Alpha"), RoutingLine("a", "Again")});
  // 42.HMN is expected once and each old marker goes once, although three areas mark the folder.
  // The later two must accept the marker that the first one left.
  RunResult r = RunTabul(
      board, BeforeMail({AreaRel("A", "42.HMN")}, {AreaRel("A", "5.HMN"), AreaRel("A", "17.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(RowIs(r.dump, 1, "   41 Alpha", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 2, "   41 Again", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 3, "   41 Netmail", kYellow, kYellow));
}

// A stopped run does not scroll the screen for closing lines, so rows 1 and 2, the window and the
// banner can be checked where they were drawn.
TEST_F(BeforeMailTest, ScreenCellForCellOnARunThatStopsAfterItsEchomailAreas) {
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 1, 1}, {"C", "Gamma", 300, 1}});
  WithoutNetmail(board);
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("B", "1.HMN"),
                                            AreaRel("C", "300.HMN"), "c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  // 17 characters, 46 spaces and 16 characters make 79. Column 80 is checked apart, through the
  // last colour given to RowIs, which is that of the cells after the text.
  std::string header = "High# Description" + std::string(46, ' ') + "TaBuL BeforeMail";
  ASSERT_EQ(header.size(), 79u);
  EXPECT_TRUE(RowIs(d, 1, header, kCyan, kCyan)) << "column 80 cleared in colour 11";
  EXPECT_TRUE(RowIs(d, 2, "~~~~~ ~~~~~~~~~~~", kCyan, 0x07));
  EXPECT_TRUE(RowIs(d, 3, "    9 Alpha", kYellow, kYellow));
  EXPECT_TRUE(RowIs(d, 4, "  299 Gamma", kYellow, kYellow)) << "high 1 shows no line";
  // Beta's high number is 1, so its line would show 0 and is left out. Two area lines fill rows 3
  // and 4, and the stop takes rows 5 to 7.
  ExpectInvalidPath(board, d, 5, "");
  EXPECT_TRUE(RowsBlank(d, 8, 24, kYellow));
  // The 40 characters between the shades are taken from the screen itself, so the row check below
  // proves only the shades: 21 + 40 + 18 = 79 columns. The checks after it cover the banner: a
  // blank at each end, the program's name, and no shade inside, which fixes where the shades end.
  std::string banner = RowText(d, 25, false).substr(21, 40);
  EXPECT_TRUE(RowIs(d, 25, Repeat(kShade, 21) + banner + Repeat(kShade, 18), kCyan, 0x07))
      << "column 80 untouched";
  EXPECT_EQ(banner.front(), ' ');
  EXPECT_EQ(banner.back(), ' ');
  EXPECT_NE(banner.find("TaBuL"), std::string::npos) << banner;
  EXPECT_EQ(banner.find('\xB1'), std::string::npos) << banner;
  // The scrolling window spans rows 3 to 24, between the heading and the banner. A stopped run
  // leaves it set, and the yellow attribute too.
  EXPECT_EQ(std::vector<int>({d.windowTop, d.windowBottom}), std::vector<int>({3, 24}));
  EXPECT_EQ(d.attribute, kYellow);
}

TEST_F(BeforeMailTest, CompleteRunShowsTheSameAreaLinesTwoRowsHigher) {
  std::vector<AreaPlan> areas = {
      {"A", "Alpha", 10, 1}, {"B", "Beta", 1, 1}, {"C", "Gamma", 300, 1}};
  Populate(board, areas);
  WithoutNetmail(board);
  RunResult stopped = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("B", "1.HMN"),
                                                  AreaRel("C", "300.HMN"), "c/GT/tabul.err"}));
  // The netmail area's high number is 1, so it gets a marker but no line, and the complete run
  // shows the same area lines as the stopped one.
  AreaPlan netmail{"NET", "", 1, 1};
  // The first run left its markers and log behind. On the same board the second would create none
  // of the markers again, so it needs a new one.
  RemoveBoard(board);
  board = MakeBoard();
  Populate(board, areas, &netmail);
  RunResult complete =
      RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("B", "1.HMN"),
                                  AreaRel("C", "300.HMN"), AreaRel("NET", "1.HMN")}));
  ASSERT_EQ(complete.exitCode, 0);
  for (int row = 3; row <= 4; ++row) {
    // The dump's rows count from 0: row 3 of the stopped run is text[2], and the complete run has
    // the same line two rows higher, in text[0].
    EXPECT_EQ(complete.dump.text[row - 3], stopped.dump.text[row - 1]) << row;
    EXPECT_EQ(complete.dump.attr[row - 3], stopped.dump.attr[row - 1]) << row;
  }
  EXPECT_TRUE(RowsBlank(complete.dump, 3, 22, kYellow));
}

// A MESSAGE.CTL to build and what the run must make of it. `extraBytes` follow the last whole
// record and do not count: base 100 with 7 records and 104 more bytes gives 100 + 7 - 1 = 106.
struct HighNumber {
  const char* label;
  int base;
  long records;
  int extraBytes;
  std::string marker;
  std::string line;  // the area's screen line; empty when none
};

// GoogleTest finds this through the type's namespace, so it has to stay beside the struct. A
// failure then names the case by its label instead of dumping the struct's bytes.
void PrintTo(const HighNumber& c, std::ostream* os) {
  *os << c.label;
}

class HighNumberTest : public BoardTest, public ::testing::WithParamInterface<HighNumber> {};

TEST_P(HighNumberTest, MarkerCarriesTheNumberAndTheLineShowsItLessOne) {
  const HighNumber& c = GetParam();
  AreaPlan netmail{"NET", "", 1, 1};
  // The zeros only get the area and its folder made. The control file written next, with the
  // case's numbers, takes the place of the one made here.
  Populate(board, {{"A", "Alpha", 0, 0}}, &netmail);
  WriteControlFile(AreaFolder(board, "A") + "/MESSAGE.CTL", c.base, c.records, c.extraBytes);
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", c.marker), AreaRel("NET", "1.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  // A line appears from high number 2 on. For 1, 0 and negative numbers the row must be blank,
  // while the marker is still made, as in "-5.HMN".
  EXPECT_EQ(RowText(r.dump, 1), c.line);
  EXPECT_TRUE(RowsBlank(r.dump, 2, 22, kYellow));
}

// The arithmetic of the high number (wrap, sign) has its table beside ReadHighMessage; these
// rows hold the marker names and the screen lines.
INSTANTIATE_TEST_SUITE_P(
    Numbers, HighNumberTest,
    ::testing::Values(HighNumber{"Zero", 0, 1, 0, "0.HMN", ""},
                      HighNumber{"One", 1, 1, 0, "1.HMN", ""},
                      HighNumber{"Two", 2, 1, 0, "2.HMN", "    1 Alpha"},
                      HighNumber{"Largest", 32767, 1, 0, "32767.HMN", "32766 Alpha"},
                      HighNumber{"RecordsAreCounted", 100, 5, 0, "104.HMN", "  103 Alpha"},
                      HighNumber{"PartialRecordIgnored", 100, 7, 104, "106.HMN", "  105 Alpha"},
                      HighNumber{"NegativeBase", -5, 1, 0, "-5.HMN", ""},
                      HighNumber{"SixCharacterNumber", -12345, 1, 0, "-12345.HMN", ""},
                      // The line's number is one less, computed without wrap-around: no line.
                      HighNumber{"Smallest", -32768, 1, 0, "-32768.HMN", ""}),
    LabelName());

// The board is put together by hand here because each area needs GTMESSAG.CTL as its control file.
// The folders hold no MESSAGE.CTL, so a run that looked for that name would stop at the first
// area.
TEST_F(BeforeMailTest, GtFourteenReadsGtmessagCtl) {
  WriteFile(board.gt + "/GT.CNF", kGtCnf);
  WriteRouting(board, {RoutingLine("A", "Alpha")});
  AddArea(board, {"A", "Alpha", 50, 1}, "GTMESSAG.CTL");
  AddArea(board, {"NET", "", 3, 1}, "GTMESSAG.CTL");
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~C:\\GT\\MSG\\NET"}));
  RunPlan plan = BeforeMail({AreaRel("A", "50.HMN"), AreaRel("NET", "3.HMN")});
  // The mode word is given in lower case, so the run must take it in either case.
  plan.args[0] = "gt14";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowText(r.dump, 1), "   49 Alpha");
}

// The size of a control file that is too short. One record takes 128 bytes, so 127 is the largest
// size that still fails.
struct ShortControl {
  const char* label;
  int bytes;
};

void PrintTo(const ShortControl& c, std::ostream* os) {
  *os << c.label;
}

class ShortControlTest : public BoardTest, public ::testing::WithParamInterface<ShortControl> {};

// The areas run in order up to the fault. A has its new marker and has lost 2.HMN, while B and C
// keep their old markers and the netmail area gets none.
TEST_P(ShortControlTest, StopsWithRuntimeError100LeavingTheAreaAndLaterAreasAsTheyWere) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board,
           {{"A", "Alpha", 10, 1, {"2.HMN"}},
            {"B", "Beta", 20, 1, {"3.HMN"}},
            {"C", "Gamma", 30, 1, {"4.HMN"}}},
           &netmail);
  WriteFile(AreaFolder(board, "B") + "/MESSAGE.CTL", std::string(GetParam().bytes, '\x01'));
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN")}, {AreaRel("A", "2.HMN")}));
  // A runtime error ends the run with its own number as the exit code, where the program's own
  // stops end with 1.
  EXPECT_EQ(r.exitCode, 100);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  std::string error = RowText(r.dump, 4);
  // rfind from position 0 can match only at the start, so this asks for the beginning of the line
  // and leaves open the address that follows.
  EXPECT_EQ(error.rfind("Runtime error 100 at ", 0), 0u) << error;
  EXPECT_EQ(error.back(), '.');
  // A runtime error rings no bell, and tabul.err is not among the created files: this stop does
  // not go through the error log.
  EXPECT_EQ(r.dump.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortControlTest,
                         ::testing::Values(ShortControl{"Empty", 0},
                                           ShortControl{"OneByteShort", 127}),
                         LabelName());

// The missing folder stands between two good ones. A is marked, while B after it keeps 3.HMN and
// the netmail area gets no marker. The message gives the path as the routing file spells it.
TEST_F(BeforeMailTest, MissingAreaFolderStopsAsAnInvalidMessagePath) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 20, 1, {"3.HMN"}}}, &netmail);
  WriteRouting(board,
               {RoutingLine("A", "Alpha"), RoutingLine("GONE", "Gone"), RoutingLine("B", "Beta")});
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), "c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  ExpectInvalidPath(board, r.dump, 4, "C:\\GT\\MSG\\GONE");
}

// A way to leave area B without a usable control file. `make` gets the area's host folder after
// its MESSAGE.CTL has been removed, and may put something else in its place.
struct NoControl {
  const char* label;
  void (*make)(const std::string& folder);
};

void PrintTo(const NoControl& c, std::ostream* os) {
  *os << c.label;
}

class NoControlTest : public BoardTest, public ::testing::WithParamInterface<NoControl> {};

TEST_P(NoControlTest, StopsWithTheSysopLineNamingTheControlFile) {
  // The label is a plain char pointer, so it goes into a string_view first: == on two pointers
  // would compare addresses, not letters.
  if (std::string_view(GetParam().label) == "AFifo")
    TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoFifos);
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 20, 1, {"3.HMN"}}}, &netmail);
  std::string folder = AreaFolder(board, "B");
  std::remove((folder + "/MESSAGE.CTL").c_str());
  GetParam().make(folder);
  // This stop comes with one bell and no tabul.err, unlike the stop for a missing folder, which
  // logs its message and rings twice. Area B keeps 3.HMN.
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN")}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  EXPECT_TRUE(
      RowIs(r.dump, 4, "SYSOP:  File NOT found:  C:\\GT\\MSG\\B\\MESSAGE.CTL", kYellow, kYellow));
  EXPECT_EQ(r.dump.bells, 1);
}

INSTANTIATE_TEST_SUITE_P(
    InItsPlace, NoControlTest,
    ::testing::Values(
        NoControl{"Nothing", [](const std::string&) {}},
        NoControl{"AFolder", [](const std::string& f) { MakeDir(f + "/MESSAGE.CTL"); }},
        NoControl{"AFifo",
                  [](const std::string& f) { mkfifo((f + "/MESSAGE.CTL").c_str(), 0644); }},
        NoControl{"OnlyTheOtherVersionsFile",
                  [](const std::string& f) { WriteControlFile(f + "/GTMESSAG.CTL", 20, 1); }}),
    LabelName());

TEST_F(BeforeMailTest, AreaPathNamingAFileIsStoppedByTheControlFileCheck) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {{"A", "Alpha", 10, 1}}, &netmail);
  WriteFile(board.gt + "/MSG/PLAIN", "not a folder");
  WriteRouting(board, {RoutingLine("PLAIN", "Plain")});
  RunResult r = RunTabul(board, BeforeMail({}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 3, "SYSOP:  File NOT found:  C:\\GT\\MSG\\PLAIN\\MESSAGE.CTL", kYellow,
                    kYellow));
}

// Something with a marker's name that cannot be erased; `make` gets the full host path of 3.HMN in
// area B.
struct StuckMarker {
  const char* label;
  void (*make)(const std::string& path);
};

void PrintTo(const StuckMarker& c, std::ostream* os) {
  *os << c.label;
}

class StuckMarkerTest : public BoardTest, public ::testing::WithParamInterface<StuckMarker> {};

// Every old marker is looked at before any goes: the one beside the stuck one stays too.
TEST_P(StuckMarkerTest, OldMarkerThatCannotBeErasedStopsWithRuntimeError5AndEveryMarkerStays) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 20, 1, {"2.HMN", "4.HMN"}}}, &netmail);
  GetParam().make(AreaFolder(board, "B") + "/3.HMN");
  // B's new marker would be 20.HMN. It is not among the created files, so the refusal has to come
  // before the area is changed at all.
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN")}));
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  std::string error = RowText(r.dump, 4);
  EXPECT_EQ(error.rfind("Runtime error 005 at ", 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(Markers, StuckMarkerTest,
                         ::testing::Values(StuckMarker{"AFolder",
                                                       [](const std::string& p) { MakeDir(p); }},
                                           StuckMarker{"ReadOnly",
                                                       [](const std::string& p) {
                                                         WriteFile(p, "");
                                                         // On a POSIX host the folder's permissions decide
                                                         // whether a file can be removed, so a read-only one
                                                         // would go. DOS refuses with error 5, and the run
                                                         // has to do the same from the file's mode.
                                                         chmod(p.c_str(), 0444);
                                                       }}),
                         LabelName());

// Each line of this gtmdir.bbs misses the netmail form: "~" is absent, first, second or fourth,
// but not third. Both echomail areas are marked before the stop, whose lines begin on row 5 below
// theirs.
TEST_F(BeforeMailTest, NoNetmailLineMarksEveryEchomailAreaThenStopsOnTheEmptyPath) {
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}, {"B", "Beta", 20, 1}});
  WriteFile(board.gt + "/gtmdir.bbs",
            Lines({"01 C:\\GT\\MSG\\LOCAL Local", "~1 not third", "1~", "123~ fourth"}));
  RunResult r =
      RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("B", "20.HMN"), "c/GT/tabul.err"},
                                 {AreaRel("A", "4.HMN")}));
  EXPECT_EQ(r.exitCode, 1);
  ExpectInvalidPath(board, r.dump, 5, "");
}

// The parameter says what stands in place of gtmdir.bbs: 0 nothing, 1 a folder, 2 a fifo. In all
// three cases the file is removed first.
class UnopenableGtmdirTest : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnopenableGtmdirTest, StopsThroughTheErrorLogAfterTheEchomailAreas) {
  Populate(board, {{"A", "Alpha", 10, 1}});
  std::remove((board.gt + "/gtmdir.bbs").c_str());
  if (GetParam() == 2) TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoFifos);
  if (GetParam() == 1) MakeDir(board.gt + "/gtmdir.bbs");
  if (GetParam() == 2) mkfifo((board.gt + "/gtmdir.bbs").c_str(), 0644);
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), "c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  // Row 4 is the empty line that opens a log entry. Only the entry follows, with no second message
  // and no bell, so ExpectInvalidPath does not fit here.
  EXPECT_TRUE(RowsBlank(r.dump, 4, 4, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 5, "Error:  File error:  C:\\GT\\gtmdir.bbs", kYellow, kYellow));
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  C:\\GT\\gtmdir.bbs\r\n");
  EXPECT_EQ(r.dump.bells, 0);
}

// The parameters are plain numbers without a label, so the case names are made from them here
// instead of by LabelName.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnopenableGtmdirTest, ::testing::Values(0, 1, 2), [](const auto& info) {
      return std::string(info.param == 0 ? "Missing" : info.param == 1 ? "Folder" : "Fifo");
    });

TEST_F(BeforeMailTest, MoreLinesThanTheRegionHoldsScrollOnlyTheRegion) {
  std::vector<AreaPlan> areas;
  for (int k = 1; k <= 30; ++k) {
    // Two digits for each number give all the names one width, so "Area01" and "Area30" make lines
    // of equal length.
    std::string n = (k < 10 ? "0" : "") + std::to_string(k);
    areas.push_back({"A" + n, "Area" + n, 100 + k, 1});
  }
  Populate(board, areas);
  WithoutNetmail(board);
  std::set<std::string> created = {"c/GT/tabul.err"};
  // Each area has one record, so its high number is its base: area 13 has 113 and shows 112, which
  // is the 99 + k looked for below.
  for (const AreaPlan& a : areas) created.insert(AreaRel(a.dir, std::to_string(a.base) + ".HMN"));
  RunResult r = RunTabul(board, BeforeMail(created));
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  // The heading, its underline and the banner lie outside the window, so they must stand unmoved
  // after the area lines have scrolled.
  EXPECT_EQ(RowText(d, 1).substr(0, 17), "High# Description");
  EXPECT_EQ(RowText(d, 2), "~~~~~ ~~~~~~~~~~~");
  EXPECT_EQ(RowText(d, 25).substr(0, 21), Repeat(kShade, 21));
  // 30 area lines, then the three lines of the stop: areas 13 to 30 remain, on rows 3 to 20.
  for (int k = 13; k <= 30; ++k)
    EXPECT_TRUE(RowIs(d, k - 10, "  " + std::to_string(99 + k) + " Area" + std::to_string(k),
                      kYellow, kYellow));
  // The 33 lines and the empty row after them need 34 rows, and the window has 22, so the first 12
  // areas scroll away. Area 13 comes to row 3 and the stop to rows 21 to 23.
  ExpectInvalidPath(board, d, 21, "");
  EXPECT_TRUE(RowsBlank(d, 24, 24, kYellow));
}

struct PathForm {
  const char* label;
  std::string routingPath;  // how the routing file names folder c/GT/MSG/A
};

void PrintTo(const PathForm& c, std::ostream* os) {
  *os << c.label;
}

class PathFormTest : public BoardTest, public ::testing::WithParamInterface<PathForm> {};

TEST_P(PathFormTest, AreaFolderIsFoundHoweverItsPathIsWritten) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {{"A", "Alpha", 10, 1}}, &netmail);
  // The table of cases is built before a board exists, so the host path holds a mark that is
  // replaced here by this board's root.
  std::string path = GetParam().routingPath;
  ReplaceAll(&path, "@ROOT@", board.root);
  WriteRouting(board, {path + " ,;Alpha"});
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("NET", "1.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowText(r.dump, 1), "    9 Alpha");
}

// The folder is c/GT/MSG/A under the root. Letter case and the kind of slash must not matter, in
// DOS paths or in the relative host path, and "C:GT" without a slash after the colon has to lead
// to the same place.
INSTANTIATE_TEST_SUITE_P(Forms, PathFormTest,
                         ::testing::Values(PathForm{"DosPath", "C:\\GT\\MSG\\A"},
                                           PathForm{"LowerCase", "c:\\gt\\msg\\a"},
                                           PathForm{"ForwardSlashes", "C:/GT/MSG/A"},
                                           PathForm{"DriveRelative", "C:GT\\MSG\\A"},
                                           PathForm{"HostPath", "@ROOT@/c/GT/MSG/A"},
                                           PathForm{"RelativeHostPath", "c/gt/msg/a"}),
                         LabelName());

// D: has no folder on the host, so the path counts as a missing area folder and is shown as
// written. The stop comes at the first area, which puts it on row 3 and leaves the netmail area
// unmarked.
TEST_F(BeforeMailTest, AreaOnAnUnmappedDriveIsAnInvalidMessagePath) {
  AreaPlan netmail{"NET", "", 1, 1};
  Populate(board, {}, &netmail);
  WriteRouting(board, {"D:\\MSG\\A ,;Alpha"});
  RunResult r = RunTabul(board, BeforeMail({"c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  ExpectInvalidPath(board, r.dump, 3, "D:\\MSG\\A");
}

// The lines of a gtmdir.bbs and the screen line they must give the netmail area, whose high number
// is 12 in each case and so shows as 11.
struct NetmailLine {
  const char* label;
  std::vector<std::string> gtmdir;
  std::string line;  // the netmail area's screen line
};

void PrintTo(const NetmailLine& c, std::ostream* os) {
  *os << c.label;
}

class NetmailLineTest : public BoardTest, public ::testing::WithParamInterface<NetmailLine> {};

TEST_P(NetmailLineTest, NetmailAreaIsMarkedLastUnderItsName) {
  Populate(board, {{"A", "Alpha", 10, 1}});
  // The area is added without being handed to Populate as the netmail area, since gtmdir.bbs comes
  // from the case.
  AddArea(board, {"NET", "", 12, 1});
  WriteFile(board.gt + "/gtmdir.bbs", Lines(GetParam().gtmdir));
  RunResult r = RunTabul(board, BeforeMail({AreaRel("A", "10.HMN"), AreaRel("NET", "12.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowText(r.dump, 1), "    9 Alpha");
  EXPECT_TRUE(RowIs(r.dump, 2, GetParam().line, kYellow, kYellow));
}

// The first line with "~" in third place counts, and later ones are passed over. Spaces before the
// name are skipped, but those inside and after it stay. "Netmail" stands in only where nothing
// follows the path: spaces alone give an empty name.
INSTANTIATE_TEST_SUITE_P(
    Lines, NetmailLineTest,
    ::testing::Values(
        NetmailLine{"NoName", {"NM~C:\\GT\\MSG\\NET"}, "   11 Netmail"},
        NetmailLine{"Named", {"NM~C:\\GT\\MSG\\NET Net Mail"}, "   11 Net Mail"},
        NetmailLine{
            "SpacesBeforeTheName", {"NM~C:\\GT\\MSG\\NET     Net  Mail "}, "   11 Net  Mail "},
        NetmailLine{"OnlySpacesGiveAnEmptyName", {"NM~C:\\GT\\MSG\\NET   "}, "   11 "},
        NetmailLine{"FirstOfSeveral",
                    {"1", "~~", "0~1 C:\\GT\\MSG\\A", "NM~C:\\GT\\MSG\\NET First",
                     "NM~C:\\GT\\MSG\\A Second"},
                    "   11 First"},
        NetmailLine{"LowerCasePath", {"xx~c:\\gt\\msg\\net"}, "   11 Netmail"}),
    LabelName());

// The number and its space take six columns, so name[73] lands in column 80 and name[74] starts
// the next row. The remaining 26 characters must follow there with none lost at the edge.
TEST_F(BeforeMailTest, LongNetmailNameContinuesOnTheNextRow) {
  std::string name(100, 'n');
  name[73] = 'X';  // column 80 of the first row
  name[74] = 'Y';  // column 1 of the next
  AreaPlan netmail{"NET", name, 12, 1};
  Populate(board, {}, &netmail);
  RunResult r = RunTabul(board, BeforeMail({AreaRel("NET", "12.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowText(r.dump, 1), "   11 " + name.substr(0, 74));
  EXPECT_EQ(RowText(r.dump, 2), name.substr(74));
  EXPECT_TRUE(RowsBlank(r.dump, 3, 22, kYellow));
}

TEST_F(BeforeMailTest, NetmailPathIsCutAt128Characters) {
  // A folder whose DOS path is exactly 128 characters; gtmdir.bbs names it with more after.
  std::string dir(128 - AreaPath("").size(), 'L');
  AddArea(board, {dir, "", 12, 1});
  Populate(board, {});
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~" + AreaPath(dir) + "MORE Long"}));
  // This guards the test's own arithmetic: only at exactly 128 characters does the cut fall
  // between the folder's name and "MORE". The description after the space must still be read.
  ASSERT_EQ(AreaPath(dir).size(), 128u);
  RunResult r = RunTabul(board, BeforeMail({AreaRel(dir, "12.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RowText(r.dump, 1), "   11 Long");
}

TEST_F(BeforeMailTest, DeepAreaFolderGetsAMarkerWhateverTheLengthOfItsPath) {
  // The routing line holds 80 characters: a 71-character folder, its marker path 78.
  std::string dir = std::string(30, 'D') + "/" + std::string(30, 'E');
  AddArea(board, {dir, "", 12, 1});
  Populate(board, {});
  std::string dos = AreaPath(std::string(30, 'D') + "\\" + std::string(30, 'E'));
  // The 71 characters of the path, three of separator and four of description make 78, so the
  // routing line stays within its 80 and nothing is cut.
  WriteRouting(board, {dos + " ,;Deep"});
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~C:\\GT\\MSG\\NET"}));
  AddArea(board, {"NET", "", 1, 1});
  RunResult r = RunTabul(board, BeforeMail({AreaRel(dir, "12.HMN"), AreaRel("NET", "1.HMN")}));
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace harness
