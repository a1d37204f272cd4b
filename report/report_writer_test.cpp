// Tests of the report's layout through both sinks.
#include "report/report_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/test_fixture.h"
#include "testsupport/colours.h"

namespace {

using namespace testsupport;

const std::string kCrLf = "\r\n";
const std::string kTitle = "Message Traffic Report of the last 7 days  1/04/27";

std::string Head() {
  return kCrLf + kTitle + kCrLf + kCrLf;
}

/// The total line as the plain bulletin holds it, with the empty line after it.
std::string TotalLine(const std::string& total) {
  std::string line = kTotalLabel + total;
  const std::size_t room = kSignOffColumn - 1;
  // Only a shorter line is filled up: with INT64_MAX it has 26 + 19 = 45 characters, and a resize
  // to 41 would cut digits off.
  if (line.size() < room) line.resize(room, ' ');
  return line + kSignOff + kCrLf + kCrLf;
}

std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct Entry {
  int64_t count;
  std::string name;
};

struct Case {
  const char* what;
  std::vector<Entry> entries;
  int64_t total;
  std::string body;  // the plain bulletin between its head and its total line
};

const std::string kLong(100, 'L');
const std::string kTooLong(300, 'N');

// Later tests pick cases 0, 1 and 3 by their index, so a new one belongs at the end. In the case
// of wide counts, "-32768 Min" leaves the column on 11 and 12 digits start on 47 - 12 = 35, which
// makes 24 spaces.
const Case kCases[] = {
    {"empty", {}, 0, kCrLf},
    {"odd count",
     {{5, "A"}, {7, "B"}, {9, "C"}},
     21,
     "    5 A" + Spaces(38) + "7 B" + kCrLf + "    9 C" + kCrLf + kCrLf},
    {"zero total",
     {{3, "Up"}, {-3, "Down"}},
     0,
     "    3 Up" + Spaces(36) + "-3 Down" + kCrLf + kCrLf},
    // The name runs into the screen's next row: the right count is padded from column 27.
    {"long name wraps the row",
     {{5, kLong}, {7, "B"}},
     12,
     "    5 " + kLong + Spaces(19) + "7 B" + kCrLf + kCrLf},
    {"name past 255 characters",
     {{1, kTooLong}},
     1,
     "    1 " + kTooLong.substr(0, 254) + kCrLf + kCrLf},
    {"BEL takes no cell",
     {{2, "A\aB"}, {4, "C"}},
     6,
     "    2 A\aB" + Spaces(37) + "4 C" + kCrLf + kCrLf},
    {"counts wider than their column",
     {{-32768, "Min"}, {123456789012, "Big"}},
     123456756244,
     "-32768 Min" + Spaces(24) + "123456789012 Big" + kCrLf + kCrLf},
    {"total past the sign-off's column", {{1, "A"}}, INT64_MAX, "    1 A" + kCrLf + kCrLf},
};

Report MakeReport(const Case& c) {
  Report report;
  report.title.Assign(kTitle);
  report.total = c.total;
  report.colours.colorW = kBoldYellow;
  report.colours.colorH = kPlainWhite;
  // The entry's name is a view of the case's string, so the case must outlive the report.
  for (const Entry& e : c.entries) report.entries.push_back(ReportEntry{e.count, e.name});
  return report;
}

// The colour bulletin without its colour sequences.
std::string WithoutColours(std::string colour) {
  for (const std::string s : {kBoldYellow, kPlainWhite, testsupport::kAnsiReset}) {
    // Each sequence is erased until none is found. It must not be empty: `find` would match it at
    // 0 for ever.
    for (std::size_t at; (at = colour.find(s)) != std::string::npos;) colour.erase(at, s.size());
  }
  return colour;
}

/// Lays `report` whole, as a period's bulletins are laid.
BulletinBytes LayWhole(const Report& report) {
  BulletinBytes bytes;
  ReportSink sink;
  sink.bytes = &bytes;
  LayReport(&sink, report);
  return bytes;
}

class ReportWriterTest : public InstallationTest {
 protected:
  /// Lays `report` piece by piece as the nightly run does, into both bulletins and onto the
  /// screen, the screen's column checked against the sink's after every piece.
  BulletinBytes LayAsTheNight(const Report& report) {
    ConsoleInit(false);
    Bulletins files;
    EXPECT_EQ(TextCreate(&files.plain, root + "/BULL"), 0);
    EXPECT_EQ(TextCreate(&files.colour, root + "/BULL.CBS"), 0);
    ReportSink sink;
    sink.files = &files;
    sink.screen = true;
    ConsoleWindow(1, 1, 80, 1);
    LayTitle(&sink, report);
    EXPECT_EQ(ConsoleWhereX(), sink.column);
    LayHeadEnd(&sink);
    // The layout leaves the window to its caller. The move to rows 2 to 24 puts the cursor on
    // column 1, where `LayHeadEnd` has already set the sink.
    ConsoleWindow(1, 2, 80, 24);
    for (const ReportEntry& entry : report.entries) {
      LayEntry(&sink, report.colours, entry);
      EXPECT_EQ(ConsoleWhereX(), sink.column) << "after entry " << sink.entries;
    }
    LayClose(&sink, report);
    EXPECT_EQ(ConsoleWhereX(), sink.column);
    EXPECT_EQ(TextClose(&files.plain), 0);
    EXPECT_EQ(TextClose(&files.colour), 0);
    return {ReadFile(root + "/BULL"), ReadFile(root + "/BULL.CBS")};
  }
};

TEST_F(ReportWriterTest, BothSinksLayTheSameReport) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Report report = MakeReport(c);
    const BulletinBytes bytes = LayWhole(report);
    // The plain text is checked against the one spelled out in the case; the nightly outputs are
    // then compared with these bytes, the colour one included.
    EXPECT_EQ(bytes.plain, Head() + c.body + TotalLine(NumberText(c.total)));

    const BulletinBytes night = LayAsTheNight(report);
    EXPECT_EQ(night.plain, bytes.plain);
    EXPECT_EQ(night.colour, bytes.colour);
  }
}

TEST_F(ReportWriterTest, ColourBulletinIsThePlainOneInColour) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const BulletinBytes bytes = LayWhole(MakeReport(c));
    std::string plain = bytes.plain;
    // A write keeps its first 255 characters in the colour bulletin, its colour among them.
    if (c.entries.size() == 1 && c.entries[0].name == kTooLong)
      plain.erase(plain.find('N'), sizeof(kBoldYellow) - 1);
    // For the name of 300 characters, as many N were taken out as the sequence has characters;
    // which ones does not matter, as they are alike.
    EXPECT_EQ(WithoutColours(bytes.colour), plain);
  }
  const BulletinBytes bytes = LayWhole(MakeReport(kCases[1]));
  const std::string w = kBoldYellow, h = kPlainWhite;
  // The total line stands on column 29 after 26 + 2 characters, so 13 spaces fill it to 42; they
  // follow `w`, which `LayClose` writes with an empty text.
  EXPECT_EQ(bytes.colour, w + kCrLf + kTitle + kCrLf + kCrLf + "    " + h + "5" + w + " A" +
                              Spaces(38) + h + "7" + w + " B" + kCrLf + "    " + h + "9" + w +
                              " C" + kCrLf + kCrLf + w + kTotalLabel + h + "21" + w + Spaces(13) +
                              h + kSignOff + testsupport::kAnsiReset + kCrLf + kCrLf);
}

TEST_F(ReportWriterTest, ScreenOfAWrappedName) {
  LayAsTheNight(MakeReport(kCases[3]));
  EXPECT_EQ(ScreenRow(1), kTitle);
  EXPECT_EQ(ScreenRow(2), "    5 " + kLong.substr(0, 74));
  // Row 2 holds 6 + 74 characters; the other 26 end on column 26 of row 3, and the count starts on
  // 46 after 19 spaces.
  EXPECT_EQ(ScreenRow(3), kLong.substr(74) + Spaces(19) + "7 B");
  EXPECT_EQ(ScreenRow(4), "");
  EXPECT_EQ(ScreenRow(5), TotalLine("12").substr(0, 79));
  // Row 5 is `cells[4]`, and the low four bits of an attribute are the foreground; 11 is the total
  // line's colour.
  for (int c = 0; c < 79; ++c) ASSERT_EQ(console.cells[4][c].attr & 0x0F, 11) << c + 1;
}

TEST_F(ReportWriterTest, FailedWriteEndsTheRun) {
  Bulletins closed;
  ReportSink sink;
  sink.files = &closed;
  // The bulletins were never opened, so the first line end of `LayTitle` fails and `IoCheck` ends
  // the process with 103. That happens in a child process, so the test program itself goes on.
  EXPECT_EXIT(LayTitle(&sink, MakeReport(kCases[0])), testing::ExitedWithCode(103), "");
}

}  // namespace
