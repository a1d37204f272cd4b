// AFTERMAIL runs: the traffic report in the plain bulletin, the colour bulletin and on the
// screen, the colours from GT.CNF, and the stops of the run.
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// Runs the whole program against a board built on disk and checks its exit code, the bulletins it
// leaves and the screen it dumps at exit. A test fills the board with Populate, adjusts single
// files where needed, describes the run in a RunPlan and hands both to RunTabul. Body, SignOff and
// TotalLine take the plain bulletin apart or rebuild its rows, so most cases compare whole lines.
// The sign-off text is read from the bulletin itself, and titles are compared in full only where
// the clock is faked.
constexpr int kCyan = 0x0B;
constexpr int kYellow = 0x0E;
const std::string kLabel = "Total Messages Received:  ";
const std::string kShade = "\xB1";

// An area whose count is `count`: marker 100.HMN, high message number 100 + count.
AreaPlan Counted(const std::string& dir, const std::string& name, int count) {
  // The fields after the name are the first message number, the number of records and the markers.
  // One record makes the first number also the highest, so a count of 5 means high number 105
  // against marker 100.
  return {dir, name, 100 + count, 1, {"100.HMN"}};
}

// The bulletin's lines, each of which must end in CR LF.
std::vector<std::string> SplitLines(const std::string& bulletin) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final CR LF does not produce an extra empty entry, so an empty string at the end of the
  // result stands for a real blank line in the bulletin.
  while (start < bulletin.size()) {
    std::size_t end = bulletin.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bulletin ends without CR LF";
      lines.push_back(bulletin.substr(start));
      break;
    }
    lines.push_back(bulletin.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The plain bulletin after its head (empty line, title, empty line).
std::vector<std::string> Body(const std::string& plain) {
  std::vector<std::string> lines = SplitLines(plain);
  EXPECT_GE(lines.size(), 3u);
  // EXPECT_GE reports but does not stop, so this return keeps the indexing below within the
  // vector.
  if (lines.size() < 3) return {};
  EXPECT_EQ(lines[0], "");
  // Compares the beginning alone, because the rest is the date and time of the run.
  EXPECT_EQ(lines[1].rfind("Message Traffic Report of incoming EchoMail  ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "");
  return std::vector<std::string>(lines.begin() + 3, lines.end());
}

// The sign-off, read from the total line of a plain bulletin: columns 42 to 79.
std::string SignOff(const std::string& plain) {
  // The total line is recognised by its label and its length of 79; the 38 characters from offset
  // 41 are the sign-off.
  for (const std::string& line : SplitLines(plain))
    if (line.rfind(kLabel, 0) == 0 && line.size() == 79) return line.substr(41);
  ADD_FAILURE() << "no total line ending on column 79";
  // Has the expected width, so the callers can go on comparing after the failure has been
  // recorded.
  return std::string(38, '?');
}

std::string TotalLine(const std::string& count, const std::string& signOff) {
  // The label has 26 characters, and count and blanks together take 15, which puts the sign-off on
  // column 42 for any count of up to 15 characters.
  return kLabel + count + Spaces(15 - static_cast<int>(count.size())) + signOff;
}

// The set names the files that the run is to add to the board. Tests in which both bulletins exist
// beforehand, or in which the run stops early, pass their own set.
RunPlan AfterMail(std::set<std::string> created = {"c/GT/NEWS", "c/GT/NEWS.CBS"}) {
  return Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"}, std::move(created));
}

std::string Plain(const Board& board) {
  return ReadFile(board.gt + "/NEWS");
}
std::string Colour(const Board& board) {
  return ReadFile(board.gt + "/NEWS.CBS");
}

using AfterMailTest = BoardTest;

TEST_F(AfterMailTest, TwoAreasAndNetmailGiveTheBulletinsByteForByteAndTheScreenAtExit) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  // Three records from 1010 make the high number 1012, three above marker 1009. In the same way
  // GENERAL reaches 130 against 120 and PROGRAM stays at 57, so the counts are 10, 0 and 3.
  AreaPlan netmail{"NETMAIL", "", 1010, 3, {"1009.HMN"}};
  Populate(board,
           {{"GENERAL", "General_Chat", 121, 10, {"120.HMN"}},
            {"PROGRAM", "Programming", 57, 1, {"57.HMN"}}},
           &netmail);
  RunPlan plan = Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\BULLETIN"},
                      {"c/GT/BULLETIN", "c/GT/BULLETIN.CBS"});
  // Fixes the date and time in the title, without which the fixtures could not match byte for
  // byte.
  plan.fakeTime = "1996-03-07 09:05:00";
  RunResult r = RunTabul(board, plan);
  ASSERT_EQ(r.exitCode, 0);

  std::string plain = ReadFile(board.gt + "/BULLETIN");
  std::string colour = ReadFile(board.gt + "/BULLETIN.CBS");
  std::string signOff = SignOff(plain);
  EXPECT_EQ(signOff.size(), 38u);
  EXPECT_NE(signOff.find("TaBuL"), std::string::npos) << signOff;
  const std::string fixtures =
      std::string(TABUL_SOURCE_DIR) + "/tests/fixtures/two_areas_and_netmail/";
  std::string wantPlain = ReadFile(fixtures + "BULLETIN");
  std::string wantColour = ReadFile(fixtures + "BULLETIN.CBS");
  ASSERT_FALSE(wantPlain.empty());
  // The fixtures are kept with bare line feeds and placeholders for the sign-off and the colour
  // sequences; both are turned into the real bytes before the comparison.
  for (std::string* want : {&wantPlain, &wantColour}) {
    ReplaceAll(want, "\n", "\r\n");
    ReplaceAll(want, "@SIGNOFF@", signOff);
    ReplaceAll(want, "@W@", kBoldYellow);
    ReplaceAll(want, "@H@", kBoldWhite);
    ReplaceAll(want, "@R@", kAnsiReset);
  }
  EXPECT_EQ(plain, wantPlain);
  EXPECT_EQ(colour, wantColour);
  EXPECT_EQ(plain.size(), 224u);
  // The colour file is the plain one plus the 4 bytes of the reset, which makes 228, and eleven
  // sequences of 9 bytes. Six are the names' colour: the first line, three names, the total label
  // and the fill after the total. Five are the counts' colour: three counts, the total and the
  // sign-off.
  EXPECT_EQ(colour.size(), 228u + 6 * 9 + 5 * 9);

  // RestoreScreen and the two memory lines scrolled the report up two rows: the title row
  // and the empty row under it are gone.
  const Dump& d = r.dump;
  std::vector<std::string> lines = SplitLines(plain);
  EXPECT_TRUE(RowIs(d, 1, lines[3], kYellow, kYellow));
  EXPECT_TRUE(RowIs(d, 2, lines[4], kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(d, 3, 3, kYellow));
  EXPECT_TRUE(RowIs(d, 4, lines[6], kCyan, kYellow));
  EXPECT_TRUE(RowsBlank(d, 5, 22, kYellow));
  std::string first = RowText(d, 23);
  EXPECT_NE(first.find(" bytes available at start."), std::string::npos) << first;
  EXPECT_TRUE(RowIs(d, 23, first, 0x07, kCyan)) << "row 25 was cleared in colour 11";
  // The amount of memory is not predictable, so the number is taken from the first line and the
  // second line must repeat it.
  std::string figure = first.substr(0, first.find(' '));
  EXPECT_EQ(RowText(d, 24), figure + " bytes available when finished.");
  EXPECT_TRUE(RowsBlank(d, 25, 25));
  EXPECT_EQ(d.cursorRow, 25);
  EXPECT_EQ(d.cursorColumn, 1);
  EXPECT_EQ(d.bells, 0);
}

TEST_F(AfterMailTest, RunStoppedAfterItsEchomailAreasShowsTheTitleAndStatusRows) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {{"GENERAL", "General_Chat", 121, 10, {"120.HMN"}},
                   {"PROGRAM", "Programming", 57, 1, {"57.HMN"}}});
  // Without this file the run stops after the echomail areas are reported, which leaves the title
  // row and the status line on the screen for the dump.
  std::remove((board.gt + "/gtmdir.bbs").c_str());
  RunPlan plan = AfterMail({"c/GT/tabul.err"});
  plan.fakeTime = "1996-03-07 09:05:00";
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  const Dump& d = r.dump;
  std::string title = "Message Traffic Report of incoming EchoMail  3/07/96  9:05";
  EXPECT_TRUE(RowIs(d, 1, title + "   TaBuL AfterMail", kCyan, kCyan));
  EXPECT_TRUE(RowsBlank(d, 2, 2, kYellow));
  // The left entry takes 18 columns and the 27 blanks bring the cursor to column 46, where a
  // one-digit right count stands.
  EXPECT_TRUE(RowIs(d, 3, "   10 General Chat" + Spaces(27) + "0 Programming", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(d, 4, 4, kYellow));
  // The pair on row 3 is complete and has ended its line, so the message's own leading line end
  // leaves row 4 blank.
  EXPECT_TRUE(RowIs(d, 5, "Error:  File error:  C:\\GT\\gtmdir.bbs", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(d, 6, 24, kYellow));
  // The banner begins on column 20 here: 19 shades, 40 characters and 20 more shades reach column
  // 79.
  std::string banner = RowText(d, 25, false).substr(19, 40);
  EXPECT_TRUE(RowIs(d, 25, Repeat(kShade, 19) + banner + Repeat(kShade, 20), kCyan, 0x07))
      << "column 80 untouched";
  EXPECT_EQ(banner.front(), ' ');
  EXPECT_EQ(banner.back(), ' ');
  EXPECT_NE(banner.find("TaBuL"), std::string::npos) << banner;

  // The BeforeMail run's status line carries the same banner, two columns further right.
  RunPlan beforeMail = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"}, {AreaRel("GENERAL", "130.HMN")});
  beforeMail.removed = {AreaRel("GENERAL", "120.HMN")};
  beforeMail.changed = {"c/GT/tabul.err"};
  RunResult before = RunTabul(board, beforeMail);
  EXPECT_EQ(before.exitCode, 1);
  EXPECT_EQ(RowText(before.dump, 25, false).substr(21, 40), banner);
}

// Lies far outside 16 bits, so it cannot be mistaken for a count that a test might want.
constexpr int kNoNetmail = -100000;  // gtmdir.bbs names no netmail area

struct Layout {
  const char* label;
  std::vector<AreaPlan> areas;
  int netmailCount;               // or kNoNetmail
  std::vector<std::string> body;  // the lines after the head, before the total line
  std::string total;
};

// Lets GoogleTest print the label on failure instead of the raw bytes of the parameter.
void PrintTo(const Layout& c, std::ostream* os) {
  *os << c.label;
}

class LayoutTest : public BoardTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutTest, PlainBulletinHoldsTheRowsAndTheTotal) {
  const Layout& c = GetParam();
  AreaPlan netmail = Counted("NET", "", c.netmailCount);
  // The netmail plan is built in any case but handed over only when the case wants one; otherwise
  // the board names no netmail area.
  Populate(board, c.areas, c.netmailCount == kNoNetmail ? nullptr : &netmail);
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  // Each body ends with the blank line before the total, and one more blank line closes the
  // bulletin.
  std::vector<std::string> want = c.body;
  want.push_back(TotalLine(c.total, SignOff(plain)));
  want.push_back("");
  EXPECT_EQ(Body(plain), want);
}

// The blanks in these rows follow from the right count ending on column 46: after the 11
// characters of "    5 Alpha" a one-digit count needs 34 and a two-digit count 33. A count of
// -12345 takes six columns, so the left one ends on column 6 instead of 5 and the right one starts
// on 41. The last entry may be netmail, which then takes whichever side is next.
INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutTest,
    ::testing::Values(
        Layout{"NoAreasAtAll", {}, kNoNetmail, {""}, "0"},
        Layout{"NetmailAlone", {}, 4, {"    4 Netmail", ""}, "4"},
        Layout{"EvenNumberOfEntries",
               {Counted("A", "Alpha", 5), Counted("B", "Beta", 12)},
               kNoNetmail,
               {"    5 Alpha" + Spaces(33) + "12 Beta", ""},
               "17"},
        Layout{"OddNumberOfEntries",
               {Counted("A", "Alpha", 5), Counted("B", "Beta", 0), Counted("C", "Gamma", -3)},
               kNoNetmail,
               {"    5 Alpha" + Spaces(34) + "0 Beta", "   -3 Gamma", ""},
               "2"},
        Layout{"NetmailTakesTheRightColumnByParity",
               {Counted("A", "Alpha", 1)},
               2,
               {"    1 Alpha" + Spaces(34) + "2 Netmail", ""},
               "3"},
        Layout{"SixCharacterCountsShownWhole",
               {Counted("A", "Alpha", -12345), Counted("B", "Beta", -12345)},
               kNoNetmail,
               {"-12345 Alpha" + Spaces(28) + "-12345 Beta", ""},
               "-24690"},
        Layout{"TotalAbove32767ShownWhole",
               {Counted("A", "A", 30000), Counted("B", "B", 30000), Counted("C", "C", 30000),
                Counted("D", "D", 30000)},
               kNoNetmail,
               {"30000 A" + Spaces(34) + "30000 B", "30000 C" + Spaces(34) + "30000 D", ""},
               "120000"},
        // The left entry ends on column 46, where the right count would start: no fill.
        Layout{"LeftEntryTouchingTheRightColumn",
               {Counted("A", std::string(40, 'L'), 1), Counted("B", "Beta", 2)},
               kNoNetmail,
               {"    1 " + std::string(40, 'L') + "2 Beta", ""},
               "3"}),
    LabelName());

TEST_F(AfterMailTest, RowWrappingOnTheScreenGivesBothBulletinsTheScreensFill) {
  // "C:\X ," and a 74-character name: the left entry fills the screen row exactly, so the
  // right entry's fill starts again from column 1 of the next screen row.
  std::string name(74, 'W');
  // Populate creates B alone. The other area lies directly under the drive, outside the usual
  // message folder, so its files and the routing list are written by hand.
  Populate(board, {Counted("B", "Beta", 2)});
  WriteControlFile(board.c + "/X/MESSAGE.CTL", 101, 1);
  WriteFile(board.c + "/X/100.HMN", "");
  WriteRouting(board, {"C:\\X ," + name, RoutingLine("B", "Beta")});
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  // The left entry has 6 + 74 = 80 characters, after which the screen column is 1 again. The 45
  // blanks therefore lead to column 46 of the next screen row, and both files receive the same 45
  // although their line goes on.
  std::string row = "    1 " + name + Spaces(45) + "2 Beta";
  EXPECT_EQ(Body(plain), std::vector<std::string>({row, "", TotalLine("3", SignOff(plain)), ""}));
  std::string colour = Colour(board);
  std::string colourRow = "    " + std::string(kBoldWhite) + "1" + kBoldYellow + " " + name +
                          Spaces(45) + kBoldWhite + "2" + kBoldYellow + " Beta\r\n";
  EXPECT_NE(colour.find("\r\n" + colourRow), std::string::npos);
  // On the screen the one bulletin line occupies two rows, the second beginning with the fill.
  EXPECT_TRUE(RowIs(r.dump, 1, "    1 " + name, kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 2, Spaces(45) + "2 Beta", kYellow, kYellow));
}

TEST_F(AfterMailTest, ManyAreasKeepTheirColumnsPast255AndScrollOnlyTheReportRegion) {
  // 257 entries: an 8-bit count of areas wraps, the parity of the rows must not.
  std::vector<AreaPlan> areas;
  // Runs from 100 to 356, which gives 257 areas whose folder names all have the same length.
  for (int k = 100; k < 357; ++k) areas.push_back(Counted("A" + std::to_string(k), "N", 1));
  Populate(board, areas);
  std::remove((board.gt + "/gtmdir.bbs").c_str());  // stop with the report still on screen
  RunResult r = RunTabul(board, AfterMail({"c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  const std::string pair = "    1 N" + Spaces(38) + "1 N";
  EXPECT_EQ(RowText(r.dump, 1).rfind("Message Traffic Report of incoming EchoMail  ", 0), 0u);
  EXPECT_EQ(RowText(r.dump, 25).substr(0, 19), Repeat(kShade, 19));
  // Of the 128 full rows the last 20 are still visible, on rows 2 to 21; the title above and the
  // status line below have not moved.
  for (int row = 2; row <= 21; ++row)
    EXPECT_TRUE(RowIs(r.dump, row, pair, kYellow, kYellow)) << row;
  // The last, odd entry stands alone; the stop's own line end closes it.
  EXPECT_TRUE(RowIs(r.dump, 22, "    1 N", kYellow, kYellow));
  EXPECT_TRUE(RowIs(r.dump, 23, "Error:  File error:  C:\\GT\\gtmdir.bbs", kYellow, kYellow));
  EXPECT_TRUE(RowsBlank(r.dump, 24, 24, kYellow));

  // An empty file, unlike a missing one, lets the run finish without a netmail area, so the
  // complete bulletin can be checked as well.
  WriteFile(board.gt + "/gtmdir.bbs", "");
  ASSERT_EQ(RunTabul(board, AfterMail()).exitCode, 0);
  std::string plain = Plain(board);
  // 257 entries make 128 pairs and one entry left over, and with a count of 1 for each the total
  // is 257.
  std::vector<std::string> want(128, pair);
  want.insert(want.end(), {"    1 N", "", TotalLine("257", SignOff(plain)), ""});
  EXPECT_EQ(Body(plain), want);
}

TEST_F(AfterMailTest, NetmailNameBytesReachBothBulletinsUnchanged) {
  // Mixes control characters, an escape sequence, DEL and bytes above 127 to show that a netmail
  // name is neither filtered nor translated on its way to the files and the screen.
  const std::string name = "Net\x01\x1B[5m\x7F\x80\xB1\xFF";
  AreaPlan netmail{"NET", name, 104, 1, {"100.HMN"}};
  Populate(board, {}, &netmail);
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(Body(Plain(board)).front(), "    4 " + name);
  EXPECT_NE(Colour(board).find(std::string(kBoldYellow) + " " + name + "\r\n"), std::string::npos);
  EXPECT_EQ(RowText(r.dump, 1), "    4 " + name);
}

struct Unmarked {
  const char* label;
  std::string dir;  // the area without a marker
};

void PrintTo(const Unmarked& c, std::ostream* os) {
  *os << c.label;
}

class UnmarkedTest : public BoardTest, public ::testing::WithParamInterface<Unmarked> {};

// Compares two complete runs: one on a board where an area has no marker, and one on a board where
// that area is not listed. Equal output shows that the skipped area neither adds to the total nor
// shifts the following entries to the other column.
TEST_P(UnmarkedTest, ReportEqualsTheReportOfTheListWithoutThatArea) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const std::string unmarked = GetParam().dir;
  std::vector<AreaPlan> all = {Counted("A", "Alpha", 1), Counted("B", "Beta", 2),
                               Counted("C", "Gamma", 3), Counted("D", "Delta", 4)};
  AreaPlan netmail = Counted("NET", "", 5);
  // Copied before the markers are cleared below, so the reference list keeps the other areas as
  // they were.
  std::vector<AreaPlan> without;
  for (AreaPlan a : all)
    if (a.dir != unmarked) without.push_back(a);

  // The area stays on the board, with a control file but no marker.
  for (AreaPlan& a : all)
    if (a.dir == unmarked) a.markers.clear();
  if (unmarked == "NET") netmail.markers.clear();
  Populate(board, all, &netmail);
  RunPlan plan = AfterMail();
  // Both runs use this plan, which gives them the same title; with the real clock the two could
  // fall into different minutes.
  plan.fakeTime = "2003-04-05 06:07:00";
  RunResult r = RunTabul(board, plan);
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board), colour = Colour(board);

  Board reference = MakeBoard();
  // For the netmail case the reference keeps all four echomail areas and has no netmail area
  // instead.
  Populate(reference, unmarked == "NET" ? all : without, unmarked == "NET" ? nullptr : &netmail);
  RunResult want = RunTabul(reference, plan);
  EXPECT_EQ(plain, ReadFile(reference.gt + "/NEWS"));
  EXPECT_EQ(colour, ReadFile(reference.gt + "/NEWS.CBS"));
  // Text and colours of all 25 rows are compared, so a difference that shows on the screen alone
  // is found too.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(r.dump.text[row - 1], want.dump.text[row - 1]) << "row " << row;
    EXPECT_EQ(r.dump.attr[row - 1], want.dump.attr[row - 1]) << "row " << row;
  }
  RemoveBoard(reference);
}

INSTANTIATE_TEST_SUITE_P(Places, UnmarkedTest,
                         ::testing::Values(Unmarked{"First", "A"}, Unmarked{"EvenPlace", "B"},
                                           Unmarked{"OddPlace", "C"}, Unmarked{"LastEchomail", "D"},
                                           Unmarked{"Netmail", "NET"}),
                         LabelName());

struct MarkerName {
  const char* label;
  std::string marker;
  std::string count;  // of an area whose high message number is 30000
};

void PrintTo(const MarkerName& c, std::ostream* os) {
  *os << c.label;
}

class MarkerNameTest : public BoardTest, public ::testing::WithParamInterface<MarkerName> {};

TEST_P(MarkerNameTest, CountIsTheHighNumberLessTheMarkersNumber) {
  // The high number is 30000 in each case and a single marker varies, so the count depends on the
  // marker's name alone: 29990 gives 10, 30007 gives -7, and a name that is not a number counts as
  // 0.
  Populate(board, {{"A", "Alpha", 30000, 1, {GetParam().marker}}});
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  std::string count = GetParam().count;
  std::string entry = Spaces(5 - static_cast<int>(count.size())) + count + " Alpha";
  // A count of six characters fills the column completely and takes no leading blanks.
  if (count.size() > 5) entry = count + " Alpha";
  EXPECT_EQ(Body(plain),
            std::vector<std::string>({entry, "", TotalLine(count, SignOff(plain)), ""}));
}

// The numbers that marker names stand for have their table beside MarkerNumber; these rows
// prove the search (letter case of the extension included) and the count's 16 bits.
INSTANTIATE_TEST_SUITE_P(Names, MarkerNameTest,
                         ::testing::Values(MarkerName{"Plain", "29990.HMN", "10"},
                                           MarkerName{"Greater", "30007.HMN", "-7"},
                                           MarkerName{"NotANumber", "ABC.HMN", "30000"},
                                           MarkerName{"LowerCaseExtension", "20000.hmn", "10000"},
                                           // 30000 + 32768 wraps at 16 bits.
                                           MarkerName{"CountWraps", "-32768.HMN", "-2768"}),
                         LabelName());

TEST_F(AfterMailTest, OfSeveralMarkersTheFirstInDirectoryOrderCounts) {
  TABUL_SKIP_ON_WINDOWS_BUILD("the order of a folder's entries differs between the hosts");
  Populate(board, {{"A", "Alpha", 1000, 1, {"990.HMN", "900.HMN", "500.HMN", "999.HMN"}}});
  // Directory order is the host's: read it as the program will meet it.
  std::string first;
  DIR* d = opendir(AreaFolder(board, "A").c_str());
  ASSERT_NE(d, nullptr);
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // Passes over the control file and the dot entries and stops at the first marker, which is the
    // one the report has to use.
    if (n.size() > 4 && n.substr(n.size() - 4) == ".HMN") {
      first = n;
      break;
    }
  }
  closedir(d);
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  // std::stoi stops at the dot, so 990.HMN gives a count of 10 and 500.HMN a count of 500.
  std::string count = std::to_string(1000 - std::stoi(first));
  EXPECT_EQ(Body(Plain(board)).front(),
            Spaces(5 - static_cast<int>(count.size())) + count + " Alpha");
}

TEST_F(AfterMailTest, EmptyColoursLeaveOnlyTheResetInTheColourBulletin) {
  Populate(board, {Counted("A", "Alpha", 3), Counted("B", "Beta", 4), Counted("C", "Gamma", 5)});
  // Neither key line sets a colour of the report, so both sequences stay empty.
  WriteFile(board.gt + "/GT.CNF", Lines({"Board configuration", "XF=1", "YB=2"}));
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  std::string signOff = SignOff(plain);
  std::string want = plain;
  // With empty colours the two bulletins differ by the reset alone, which stands directly after
  // the sign-off.
  want.insert(want.find(signOff) + signOff.size(), kAnsiReset);
  EXPECT_EQ(Colour(board), want);
}

struct Colours {
  const char* label;
  std::vector<std::string> gtCnf;  // the lines after the first
  std::string w, h;
};

void PrintTo(const Colours& c, std::ostream* os) {
  *os << c.label;
}

class ColoursTest : public BoardTest, public ::testing::WithParamInterface<Colours> {};

TEST_P(ColoursTest, ColourBulletinCarriesTheSequencesOfGtCnf) {
  Populate(board, {});
  // An empty netmail list and no echomail areas leave the shortest possible report, whose six
  // lines are easy to index: the colour line, the title, two blank lines, the total and a closing
  // blank line.
  WriteFile(board.gt + "/gtmdir.bbs", "");
  std::vector<std::string> cnf = {"Board configuration"};
  cnf.insert(cnf.end(), GetParam().gtCnf.begin(), GetParam().gtCnf.end());
  WriteFile(board.gt + "/GT.CNF", Lines(cnf));
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> lines = SplitLines(Colour(board));
  ASSERT_EQ(lines.size(), 6u);
  const std::string& w = GetParam().w;
  const std::string& h = GetParam().h;
  EXPECT_EQ(lines[0], w) << "the first line holds only the names' colour";
  std::string signOff = SignOff(Plain(board));
  // Shows the order of the sequences in the total line: names' colour for the label, counts'
  // colour for the number, names' colour again before the 14 blanks, counts' colour for the
  // sign-off and then the reset.
  EXPECT_EQ(lines[4], w + kLabel + h + "0" + w + Spaces(14) + h + signOff + kAnsiReset);
}

const std::string E = "\x1b";

// The parsing of GT.CNF has its table beside ReadColorConfig; these rows prove that both
// colours, in either form of sequence, reach the colour bulletin.
INSTANTIATE_TEST_SUITE_P(GtCnfEntries, ColoursTest,
                         ::testing::Values(Colours{"BrightOnBlack",
                                                   {"WF=14", "WB=0", "HF=15", "HB=0"},
                                                   E + "[1m" + E + "[33m",
                                                   E + "[1m" + E + "[37m"},
                                           Colours{"OnBlueAndNormalWeight",
                                                   {"WF=14", "WB=1", "HF=1", "HB=0"},
                                                   E + "[14;44m",
                                                   E + "[0m" + E + "[34m"},
                                           Colours{"NoEntries", {"XF=14", "XB=0"}, "", ""}),
                         LabelName());

TEST_F(AfterMailTest, FirstLineOfGtCnfIsNeverAKeyLine) {
  Populate(board, {});
  // The foreground entry stands on the first line, which is skipped; the background entry that
  // remains gives no sequence by itself, so the first line of the colour bulletin is empty.
  WriteFile(board.gt + "/GT.CNF", Lines({"WF=14", "WB=0"}));
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(SplitLines(Colour(board))[0], "");
}

TEST_F(AfterMailTest, MissingGtCnfStopsWithTheSysopLineInEitherMode) {
  Populate(board, {Counted("A", "Alpha", 1)});
  std::remove((board.gt + "/GT.CNF").c_str());
  // The configuration is needed in both modes, so either run stops with exit code 1, one bell and
  // the same message on row 3. The plan names no new files, not even an error log.
  for (const char* mode : {"AFTERMAIL", "BEFOREMAIL"}) {
    SCOPED_TRACE(mode);
    RunResult r = RunTabul(board, Plan({"GT15", mode, "ROUTING.BBS", "C:\\GT\\NEWS"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(RowIs(r.dump, 3, "SYSOP:  File NOT found:  C:\\GT\\GT.CNF", kYellow));
    EXPECT_TRUE(RowsBlank(r.dump, 4, 25));
    EXPECT_EQ(r.dump.bells, 1);
  }
}

class UnopenableGtCnfTest : public BoardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnopenableGtCnfTest, FolderOrFifoInPlaceOfGtCnfStopsThroughTheErrorLog) {
  Populate(board, {Counted("A", "Alpha", 1)});
  std::remove((board.gt + "/GT.CNF").c_str());
  if (GetParam()) TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoFifos);
  // Something with the right name exists in both variants, so this stop differs from that of a
  // missing file: it is written to the error log and its leading line end puts it on row 4.
  // Opening a FIFO for reading normally waits for a writer, so the run must stop without getting
  // caught there.
  if (GetParam())
    mkfifo((board.gt + "/GT.CNF").c_str(), 0644);
  else
    MakeDir(board.gt + "/GT.CNF");
  RunResult r = RunTabul(board, AfterMail({"c/GT/tabul.err"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(RowsBlank(r.dump, 3, 3));
  EXPECT_TRUE(RowIs(r.dump, 4, "Error:  File error:  C:\\GT\\GT.CNF", kYellow));
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  C:\\GT\\GT.CNF\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnopenableGtCnfTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Fifo" : "Folder"; });

TEST_F(AfterMailTest, RepeatedRunWithoutBeforeMailWritesTheSameReport) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  AreaPlan netmail = Counted("NET", "", 5);
  Populate(board, {Counted("A", "Alpha", 3), Counted("B", "Beta", 4)}, &netmail);
  RunPlan first = AfterMail();
  // The title holds the minute of the run, so the same faked time is needed for the two reports to
  // be equal.
  first.fakeTime = "2004-05-06 07:08:00";
  ASSERT_EQ(RunTabul(board, first).exitCode, 0);
  std::string plain = Plain(board), colour = Colour(board);
  // Both bulletins are replaced by the same bytes and no marker is touched.
  RunPlan second = first;
  second.created = {};
  ASSERT_EQ(RunTabul(board, second).exitCode, 0);
  EXPECT_EQ(Plain(board), plain);
  EXPECT_EQ(Colour(board), colour);
}

TEST_F(AfterMailTest, ExistingLongerBulletinsAreEmptiedFirst) {
  Populate(board, {Counted("A", "Alpha", 3)});
  // The names differ in letter case from the one on the command line. The run must find these
  // files and reuse them, which is why they are expected as changed and under their old spelling.
  WriteFile(board.gt + "/news", std::string(5000, 'x'));
  WriteFile(board.gt + "/NEWS.cbs", std::string(5000, 'y'));
  RunPlan plan = AfterMail({});
  plan.changed = {"c/GT/news", "c/GT/NEWS.cbs"};
  ASSERT_EQ(RunTabul(board, plan).exitCode, 0);
  std::string plain = ReadFile(board.gt + "/news");
  // Ten equal letters in a row do not occur in the report, so finding them would mean that old
  // contents were left behind the new text.
  EXPECT_EQ(plain.find("xxxxxxxxxx"), std::string::npos);
  EXPECT_EQ(Body(plain).front(), "    3 Alpha");
  EXPECT_EQ(ReadFile(board.gt + "/NEWS.cbs").find("yyyyyyyyyy"), std::string::npos);
}

TEST_F(AfterMailTest, PlainBulletinThatCannotBeCreatedStopsBeforeTheColourOne) {
  Populate(board, {Counted("A", "Alpha", 3)});
  // The folder of the bulletin does not exist, which is DOS error 3, path not found; the same
  // number becomes the exit code.
  RunResult r = RunTabul(board, Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\NOPE\\NEWS"}));
  EXPECT_EQ(r.exitCode, 3);
  // The stop happens in the one-row title window; the report takes that row rather than
  // being scrolled away by its line end.
  EXPECT_EQ(std::vector<int>({r.dump.windowTop, r.dump.windowBottom}), std::vector<int>({1, 1}));
  EXPECT_EQ(RowText(r.dump, 1), "Runtime error 003 at BeginBulletins.");
}

TEST_F(AfterMailTest, ColourBulletinThatCannotBeCreatedLeavesThePlainOneAsItWas) {
  Populate(board, {Counted("A", "Alpha", 3)});
  WriteFile(board.gt + "/NEWS", "yesterday");
  WriteFile(board.gt + "/NEWS.CBS", "old");
  // Makes the colour bulletin read-only, so opening it for writing ends in error 5, access denied.
  // The plain bulletin must still hold its old text afterwards, so it may not be emptied before
  // the colour one has been opened.
  chmod((board.gt + "/NEWS.CBS").c_str(), 0444);
  RunResult r = RunTabul(board, AfterMail({}));
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_EQ(Plain(board), "yesterday");
  EXPECT_EQ(ReadFile(board.gt + "/NEWS.CBS"), "old");
}

TEST_F(AfterMailTest, FailedBulletinWriteStopsWithRuntimeError101) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoSizeLimit);
  // A plain bulletin of some 8,000 bytes, over a limit that leaves room for the screen dump.
  std::vector<AreaPlan> areas;
  // Gives 100 rows of 62 characters and CR LF. In the colour bulletin four sequences of 9 bytes
  // come on top, so its rows alone need 10,000 bytes, well above the limit of 7,000.
  for (int k = 100; k < 300; ++k)
    areas.push_back(Counted("A" + std::to_string(k), "Area number " + std::to_string(k), 1));
  Populate(board, areas);
  RunPlan plan = AfterMail({});
  plan.fileSizeLimit = 7000;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 101);
  // The row of the message depends on how far the report had scrolled, so all 25 rows are
  // searched.
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown = shown || RowText(r.dump, row).rfind("Runtime error 101 at ", 0) == 0;
  EXPECT_TRUE(shown) << "the runtime error line is on the screen";
}

TEST_F(AfterMailTest, NameTooLongForTheColourJoinIsCutInTheColourBulletinOnly) {
  // gtmdir.bbs lines are read up to 255 characters: "NM~C:N " and a 248-character name.
  std::string name = std::string(240, 'n') + "ABCDEFGH";
  Populate(board, {});
  WriteControlFile(board.c + "/N/MESSAGE.CTL", 103, 1);
  WriteFile(board.c + "/N/100.HMN", "");
  // The path has a drive but no leading backslash, and it still has to lead to the folder N
  // created under the drive above.
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~C:N " + name}));
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  EXPECT_EQ(Body(plain).front(), "    3 " + name);
  // colorW, the space and the name joined hold 255 characters: the name's last 3 are lost.
  std::string entry =
      "    " + std::string(kBoldWhite) + "3" + kBoldYellow + " " + name.substr(0, 245);
  EXPECT_NE(Colour(board).find("\r\n" + entry + "\r\n"), std::string::npos);
  // The screen shows it whole, over four rows.
  std::string shown = RowText(r.dump, 1, false) + RowText(r.dump, 2, false) +
                      RowText(r.dump, 3, false) + RowText(r.dump, 4);
  EXPECT_EQ(shown, "    3 " + name);
}

struct RoundTrip {
  const char* label;
  std::string dir, dosDir;
  int base;
  std::string marker;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.label;
}

class RoundTripTest : public BoardTest, public ::testing::WithParamInterface<RoundTrip> {};

// Runs both modes one after the other on the same board, so the marker that the first one writes
// is the one that the second one reads. The count must come out as 3 for every starting number,
// the smallest 16-bit value included: -32765 less -32768 is 3.
TEST_P(RoundTripTest, AfterMailCountsTheRecordsAddedSinceBeforeMail) {
  const RoundTrip& c = GetParam();
  Populate(board, {});
  AddArea(board, {c.dir, "", c.base, 1});
  // The routing list is written by hand because the folder can be nested; it gives the area the
  // name Round.
  WriteRouting(board, {c.dosDir + " ,;Round"});
  // Netmail starts at 1 and receives nothing between the runs, so its marker is 1.HMN and its
  // count 0.
  AddArea(board, {"NET", "", 1, 1});
  WriteFile(board.gt + "/gtmdir.bbs", Lines({"NM~C:\\GT\\MSG\\NET"}));
  ASSERT_EQ(RunTabul(board, Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"},
                                 {AreaRel(c.dir, c.marker), AreaRel("NET", "1.HMN")}))
                .exitCode,
            0);
  // The import: three more records in the control file.
  WriteControlFile(AreaFolder(board, c.dir) + "/MESSAGE.CTL", c.base, 4);
  RunResult r = RunTabul(board, AfterMail());
  ASSERT_EQ(r.exitCode, 0);
  std::string plain = Plain(board);
  EXPECT_EQ(Body(plain), std::vector<std::string>({"    3 Round" + Spaces(34) + "0 Netmail", "",
                                                   TotalLine("3", SignOff(plain)), ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Markers, RoundTripTest,
    ::testing::Values(RoundTrip{"Ordinary", "A", "C:\\GT\\MSG\\A", 500, "500.HMN"},
                      RoundTrip{"BelowMinus9999", "A", "C:\\GT\\MSG\\A", -12345, "-12345.HMN"},
                      RoundTrip{"Smallest", "A", "C:\\GT\\MSG\\A", -32768, "-32768.HMN"},
                      RoundTrip{
                          "LongMarkerPath", std::string(30, 'D') + "/" + std::string(30, 'E'),
                          "C:\\GT\\MSG\\" + std::string(30, 'D') + "\\" + std::string(30, 'E'), 7,
                          "7.HMN"}),
    LabelName());

struct TitleDate {
  const char* label;
  const char* fakeTime;
  const char* ending;
};

void PrintTo(const TitleDate& c, std::ostream* os) {
  *os << c.label;
}

class TitleDateTest : public BoardTest, public ::testing::WithParamInterface<TitleDate> {};

TEST_P(TitleDateTest, TitleEndsInTheStartDateAndTime) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  RunPlan plan = AfterMail();
  plan.fakeTime = GetParam().fakeTime;
  RunResult r = RunTabul(board, plan);
  ASSERT_EQ(r.exitCode, 0);
  std::string title =
      std::string("Message Traffic Report of incoming EchoMail  ") + GetParam().ending;
  EXPECT_EQ(SplitLines(Plain(board))[1], title);
  EXPECT_EQ(SplitLines(Colour(board))[1], title);
}

// In the second case the year 2000 appears as the single digit 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, TitleDateTest,
    // The title's formats have their table beside BuildReportTitle; these rows prove that the
    // clock's date and time reach both bulletins.
    ::testing::Values(TitleDate{"SingleDigitMonthAndHour", "1996-03-07 09:05:00", "3/07/96  9:05"},
                      TitleDate{"Millennium", "2000-01-01 00:00:00", "1/01/0  0:00"}),
    LabelName());

}  // namespace
}  // namespace harness
