// Loading the routing file's "MESSAGE DISTRIBUTION" section, seen from outside.
//
// The loading lines stand in rows 3 to 24 only until the run mode clears that region, and no
// stop falls between the end of loading and that clear. So a dump shows them only for the
// stops inside loading: the missing routing file and the folder in its place (the three head
// lines) and the full arena (the per-area lines). Which lines became areas is read from what
// a BEFOREMAIL run does with them: a marker per area, or a stop at the first line that names
// no folder.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

constexpr int kYellow = 0x0E;

const std::string kAlpha = RoutingLine("A", "Alpha");
const std::string kBeta = RoutingLine("B", "Beta");
const std::string kGamma = RoutingLine("C", "Gamma");

// Areas A, B and C (high message numbers 10, 20, 30) and the netmail area (5); the routing
// file is the case's own.
void LoadingBoard(const Board& board, const std::string& routing) {
  AreaPlan netmail{"NET", "", 5, 1};
  Populate(board, {{"A", "Alpha", 10, 1}, {"B", "Beta", 20, 1}, {"C", "Gamma", 30, 1}}, &netmail);
  WriteFile(board.gt + "/ROUTING.BBS", routing);
}

// The markers a BEFOREMAIL run leaves in the named areas and the netmail area.
std::set<std::string> Marked(const std::vector<std::string>& dirs) {
  std::set<std::string> files = {AreaRel("NET", "5.HMN")};
  for (const std::string& d : dirs)
    files.insert(AreaRel(d, std::to_string(10 * (d[0] - 'A' + 1)) + ".HMN"));
  return files;
}

RunPlan BeforeMail(std::set<std::string> created) {
  return Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, std::move(created));
}

// `count` area lines naming folders x0, x1, ... that do not exist.
std::string NowhereLines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "x" + std::to_string(i) + " ,;Nowhere\r\n";
  return s;
}

std::string ManyAreas(int count) {
  return "MESSAGE DISTRIBUTION\r\n" + NowhereLines(count);
}

using LoadingTest = BoardTest;

TEST_F(LoadingTest, MissingRoutingFileStopsWithTheSysopLineAfterTheThreeLoadingLines) {
  LoadingBoard(board, "");
  RunResult r = RunTabul(board, Plan({"GT15", "BEFOREMAIL", "NOPE.BBS"}));
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  std::string first = RowText(d, 3);
  EXPECT_TRUE(RowIs(d, 3, first, kYellow));
  EXPECT_EQ(first, std::to_string(4194304) + " bytes available at start.");
  EXPECT_TRUE(RowsBlank(d, 4, 4));
  EXPECT_TRUE(RowIs(d, 5, "Loading MESSAGE DISTRIBUTION Section....", kYellow));
  EXPECT_TRUE(RowIs(d, 6, "SYSOP:  File NOT found:  C:\\GT\\NOPE.BBS", kYellow));
  EXPECT_TRUE(RowsBlank(d, 7, 25));
  EXPECT_TRUE(RowsBlank(d, 1, 2));
  EXPECT_EQ(d.bells, 1);
  EXPECT_EQ(d.attribute, kYellow) << "this stop keeps the colour";
  EXPECT_EQ(std::vector<int>({d.windowTop, d.windowBottom}), std::vector<int>({3, 24}));
}

class UnopenableRoutingTest : public BoardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnopenableRoutingTest, FolderOrFifoInPlaceOfTheRoutingFileStopsThroughTheErrorLog) {
  LoadingBoard(board, "");
  std::remove((board.gt + "/ROUTING.BBS").c_str());
  if (GetParam()) TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoFifos);
  if (GetParam())
    mkfifo((board.gt + "/ROUTING.BBS").c_str(), 0644);
  else
    MakeDir(board.gt + "/ROUTING.BBS");
  RunResult r = RunTabul(board, BeforeMail({"c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  EXPECT_TRUE(RowIs(d, 5, "Loading MESSAGE DISTRIBUTION Section....", kYellow));
  EXPECT_TRUE(RowsBlank(d, 6, 6));
  EXPECT_TRUE(RowIs(d, 7, "Error:  File error:  C:\\GT\\ROUTING.BBS", kYellow));
  EXPECT_TRUE(RowsBlank(d, 8, 25));
  EXPECT_EQ(d.bells, 0);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  C:\\GT\\ROUTING.BBS\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnopenableRoutingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Fifo" : "Folder"; });

struct Section {
  const char* label;
  std::string routing;
  std::vector<std::string> areas;  // the areas that a BEFOREMAIL run marks
};

void PrintTo(const Section& c, std::ostream* os) {
  *os << c.label;
}

class SectionTest : public BoardTest, public ::testing::WithParamInterface<Section> {};

TEST_P(SectionTest, MarksExactlyTheAreasOfTheSection) {
  LoadingBoard(board, GetParam().routing);
  RunResult r = RunTabul(board, BeforeMail(Marked(GetParam().areas)));
  EXPECT_EQ(r.exitCode, 0);
}

const std::string kHead = "; routing\r\nPACKER=ARC\r\n";

INSTANTIATE_TEST_SUITE_P(
    Headings, SectionTest,
    ::testing::Values(
        Section{"UpperCase", kHead + Lines({"MESSAGE DISTRIBUTION", kAlpha, "END"}), {"A"}},
        Section{"MixedCase", kHead + Lines({"Message Distribution", kAlpha, "END"}), {"A"}},
        Section{"LowerCase", kHead + Lines({"message distribution", kAlpha, "end"}), {"A"}},
        Section{"LeadingSpace", Lines({" MESSAGE DISTRIBUTION", kAlpha, "END"}), {}},
        Section{"TrailingSpace", Lines({"MESSAGE DISTRIBUTION ", kAlpha, "END"}), {}},
        Section{"TwoSpaces", Lines({"MESSAGE  DISTRIBUTION", kAlpha, "END"}), {}},
        Section{"InBrackets", Lines({"[MESSAGE DISTRIBUTION]", kAlpha, "END"}), {}},
        Section{"NoHeading", Lines({kAlpha, kBeta}), {}}, Section{"EmptyFile", "", {}},
        Section{"HeadingIsTheLastLine", Lines({kAlpha, "MESSAGE DISTRIBUTION"}), {}},
        Section{"HeadingThenEnd", Lines({"MESSAGE DISTRIBUTION", "END", kAlpha}), {}},
        // A second heading line would be an area, one that names no folder.
        Section{"OnlyTheFirstHeadingCounts",
                Lines({"MESSAGE DISTRIBUTION", kAlpha, "END", "MESSAGE DISTRIBUTION", kBeta}),
                {"A"}}),
    LabelName());

INSTANTIATE_TEST_SUITE_P(
    Ends, SectionTest,
    ::testing::Values(
        Section{"CapitalisedEnd", Lines({"MESSAGE DISTRIBUTION", kAlpha, "End", kBeta}), {"A"}},
        Section{"NoEndLine", Lines({"MESSAGE DISTRIBUTION", kAlpha, kBeta}), {"A", "B"}},
        // After "END" even a line that would stop the run, or more lines than memory
        // holds, is never read.
        Section{"LinesAfterEndNeverRead",
                Lines({"MESSAGE DISTRIBUTION", kAlpha, "END", kBeta}) + NowhereLines(20000),
                {"A"}}),
    LabelName());

// One routing file in every line-end form; each loads Alpha, Beta and Gamma and nothing else.
std::string InForm(const std::string& eol, bool finalEol) {
  std::string s;
  std::vector<std::string> lines = {"; routing", "MESSAGE DISTRIBUTION", kAlpha, kBeta, kGamma};
  for (std::size_t i = 0; i < lines.size(); ++i)
    s += lines[i] + (i + 1 < lines.size() || finalEol ? eol : "");
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, SectionTest,
    ::testing::Values(
        Section{"CrLf", InForm("\r\n", true), {"A", "B", "C"}},
        Section{"CrLfNoFinalLineEnd", InForm("\r\n", false), {"A", "B", "C"}},
        Section{"LfOnly", InForm("\n", true), {"A", "B", "C"}},
        Section{"LfNoFinalLineEnd", InForm("\n", false), {"A", "B", "C"}},
        Section{"CrOnly", InForm("\r", true), {"A", "B", "C"}},
        Section{"CrNoFinalLineEnd", InForm("\r", false), {"A", "B", "C"}},
        Section{"MixedLineEnds",
                "MESSAGE DISTRIBUTION\r" + kAlpha + "\n" + kBeta + "\r\n" + kGamma,
                {"A", "B", "C"}},
        // The 0x1A byte ends the file; what follows would stop the run.
        Section{"CutByEndOfFileByte",
                InForm("\r\n", true) + "\x1A" + Lines({"", "garbage ,;Junk"}),
                {"A", "B", "C"}},
        Section{"CutInsideALine", InForm("\r\n", false) + "\x1A more text", {"A", "B", "C"}}),
    LabelName());

TEST_F(LoadingTest, EveryLineEndFormShowsTheSameScreen) {
  std::vector<std::string> forms = {InForm("\r\n", true), InForm("\n", false), InForm("\r", true),
                                    InForm("\r\n", true) + "\x1A\r\n"};
  std::string reference;
  for (const std::string& form : forms) {
    RemoveBoard(board);
    board = MakeBoard();
    LoadingBoard(board, form);
    RunResult r = RunTabul(board, BeforeMail(Marked({"A", "B", "C"})));
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += r.dump.text[row - 1] + r.dump.attr[row - 1];
    if (reference.empty()) reference = screen;
    EXPECT_EQ(screen, reference);
  }
}

TEST_F(LoadingTest, LongLineKeepsItsFirst80CharactersAndTheNextLineStaysALine) {
  // 22 characters of path and node, then a name running far past column 80.
  std::string name(300, 'N');
  LoadingBoard(board, Lines({"MESSAGE DISTRIBUTION", RoutingLine("A", name), kBeta, "END"}));
  RunResult r = RunTabul(board, BeforeMail(Marked({"A", "B"})));
  EXPECT_EQ(r.exitCode, 0);
  // After the closing lines scrolled the screen up two rows the area lines stand on rows 1, 2.
  EXPECT_EQ(RowText(r.dump, 1), "    9 " + std::string(80 - 22, 'N'));
  EXPECT_EQ(RowText(r.dump, 2), "   19 Beta");
}

struct NotAnEnd {
  const char* label;
  std::string line;
  std::string path;  // the folder that the line then names
};

void PrintTo(const NotAnEnd& c, std::ostream* os) {
  *os << c.label;
}

class NotAnEndTest : public BoardTest, public ::testing::WithParamInterface<NotAnEnd> {};

TEST_P(NotAnEndTest, LineBecomesAnAreaAndStopsTheRunAsAnInvalidPath) {
  LoadingBoard(board, Lines({"MESSAGE DISTRIBUTION", kAlpha, GetParam().line, kBeta, "END"}));
  std::set<std::string> created = {AreaRel("A", "10.HMN"), "c/GT/tabul.err"};
  RunResult r = RunTabul(board, BeforeMail(created));
  EXPECT_EQ(r.exitCode, 1);
  std::string message = "Invalid message path:  " + GetParam().path;
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  \a" + message + "\r\n");
  // The region of rows 3 to 24 was cleared in yellow, the colour current at the run's start.
  EXPECT_TRUE(RowIs(r.dump, 3, "    9 Alpha", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(r.dump, 4, 4, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 5, "Error:  " + message, kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 6, message, kYellow, kYellow));
  EXPECT_EQ(r.dump.bells, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NotAnEndTest,
    ::testing::Values(NotAnEnd{"EndWithTrailingSpace", "END ", "END"},
                      NotAnEnd{"EndWithLeadingSpace", " END", ""}, NotAnEnd{"BlankLine", "", ""},
                      NotAnEnd{"CommentLine", "; a comment", ";"},
                      NotAnEnd{"SecondHeading", "MESSAGE DISTRIBUTION", "MESSAGE"}),
    LabelName());

TEST_F(LoadingTest, ArenaHoldsSixteenThousand383Areas) {
  LoadingBoard(board, ManyAreas(16383));
  RunResult r = RunTabul(board, BeforeMail({"c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1) << "loading ends and the first area names no folder";
  EXPECT_EQ(RowText(r.dump, 5), "Invalid message path:  x0");
}

TEST_F(LoadingTest, RoutingFileBeyondTheArenaEndsWithRuntimeError203AndLogsNothing) {
  LoadingBoard(board, ManyAreas(16384));
  RunResult r = RunTabul(board, BeforeMail({}));
  EXPECT_EQ(r.exitCode, 203);
  const Dump& d = r.dump;
  std::string error = RowText(d, 23);
  EXPECT_EQ(error.rfind("Runtime error 203 at ", 0), 0u) << error;
  EXPECT_EQ(error.back(), '.') << error;
  // Rows that scrolled in are cleared in the current colour.
  EXPECT_TRUE(RowIs(d, 23, error, kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(d, 24, 24, kYellow));
  // The per-area lines scrolled through the region, each figure 256 bytes below the one
  // before, the last one too small for another record.
  auto figure = [&](int row) {
    std::string t = RowText(d, row);
    const std::string head = "  ", tail = " bytes available";
    EXPECT_EQ(t.substr(0, 2), head) << t;
    EXPECT_GE(t.size(), tail.size() + 3) << t;
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail) << t;
    return std::stol(t.substr(2, t.size() - tail.size() - 2));
  };
  for (int row = 3; row < 22; ++row) EXPECT_EQ(figure(row), figure(row + 1) + 256) << row;
  EXPECT_LT(figure(22), 256);
  EXPECT_GE(figure(22), 0);
  EXPECT_TRUE(RowsBlank(d, 1, 2));
  EXPECT_TRUE(RowsBlank(d, 25, 25));
#ifndef TABUL_SANITIZED  // the sanitizers' shadow memory is no part of the program's
  // Under Wine the peak is Wine's own.
  if (!ProgramIsWindows()) {
    EXPECT_LT(r.maxRssKiB, (4194304L + 8L * 1024 * 1024) / 1024) << "peak memory in KiB";
  }
#endif
}

}  // namespace
}  // namespace harness
