// The traffic history: the lines a complete AFTERMAIL appends to TABUL_HISTORY, the runs that
// append none, a history that cannot be written, and `tabul --history` reading it back, sound
// whatever the history holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

// Runs the whole program on made-up boards and compares the history, the bulletins and the printed
// reports with texts written out here. AfterMail builds the plans that write a history and History
// those that read one; both set a fixed clock, so the dates in the expected texts are constants.
// NightBoard supplies the areas whose counts appear in kNightLines, and kWeek is a ready history
// shared by the report, bulletin and --check tests. Files that a plan does not list must stay as
// they were, so many tests prove that nothing was written merely by not naming the history.
constexpr char kHeader[] = "time,path,area,from,to,messages\n";
constexpr char kHistoryFile[] = "history.csv";  // in the board's root, the run's current folder
// The run's zone is UTC, so this is also the time recorded, without its seconds:
// "2026-12-25T03:15".
constexpr char kNight[] = "2026-12-25 03:15:00";

// The history lies under the board's root, where the file checks see it, so a caller must list it
// as created or changed whenever the run is to write it. The default plan allows no change to it.
RunPlan AfterMail(std::set<std::string> created, std::set<std::string> changed = {}) {
  RunPlan plan = Plan({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"}, std::move(created));
  plan.changed = std::move(changed);
  plan.env["TABUL_HISTORY"] = kHistoryFile;
  plan.fakeTime = kNight;
  return plan;
}

// Two echomail areas with markers, one without, and the netmail area, whose name from
// gtmdir.bbs holds a comma, quotes and code page 437 bytes (a control byte among them).
void NightBoard(const Board& board) {
  // The high message number is 1010 + 3 - 1 = 1012 and the marker stands at 1009, which makes 3
  // messages.
  const AreaPlan netmail{"NETMAIL", "Net, \"mail\" \x84\x01\xB1", 1010, 3, {"1009.HMN"}};
  // GENERAL runs from its marker 120 to 121 + 10 - 1 = 130, so 10 messages. "A,B" has its marker
  // at its high number 57, so 0 messages, and is still recorded. NEW has no marker and gets no
  // line.
  Populate(board,
           {{"GENERAL", "General_Chat", 121, 10, {"120.HMN"}},
            {"NEW", "Not_Marked_Yet", 1, 4},
            {"A,B", "Comma_Folder", 57, 1, {"57.HMN"}}},
           &netmail);
}

// A field with a comma or a quote is put in quotes, its own quotes doubled, and names are turned
// into UTF-8: byte 0x84 becomes C3 A4, 0x01 becomes E2 98 BA and 0xB1 becomes E2 96 92. The comma
// in the folder "A,B" also moves the start of that area's name: it is all that follows the first
// comma of its routing line, without the colon, comma and semicolon and with the underscore as a
// space.
const std::string kNightLines =
    "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General Chat,120,130,10\n"
    "2026-12-25T03:15,\"C:\\GT\\MSG\\A,B\",B 1100/1 Comma Folder,57,57,0\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL,\"Net, \"\"mail\"\" \xC3\xA4\xE2\x98\xBA\xE2\x96\x92\","
    "1009,1012,3\n";

struct Recording {
  const char* label;
  std::optional<std::string> before;  // the history before the run; none: not there
  std::string after;
  std::optional<std::string> journal;  // one left beside it by a run killed while appending
};

// GoogleTest finds this by the argument's type and prints a case by its label; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const Recording& c, std::ostream* os) {
  *os << c.label;
}

class RecordingTest : public BoardTest, public ::testing::WithParamInterface<Recording> {};

TEST_P(RecordingTest, CompleteRunAppendsItsAreasInReportOrder) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const Recording& c = GetParam();
  NightBoard(board);
  if (c.before) WriteFile(board.root + "/" + kHistoryFile, *c.before);
  RunPlan plan = c.before ? AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS"}, {kHistoryFile})
                          : AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS", kHistoryFile});
  // The run finds the journal under the history's lock: a whole one completes the killed
  // night in its place, one cut short is dropped; either way it is gone after the run.
  if (c.journal) {
    WriteFile(board.root + "/" + kHistoryFile + ".TaBuL-night", *c.journal);
    plan.removed = {std::string(kHistoryFile) + ".TaBuL-night"};
  }
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(board.root + "/" + kHistoryFile), c.after);
}

// Ends at message 120, where the GENERAL line of kNightLines begins.
const std::string kEarlier = "2026-12-24T03:15,C:\\GT\\MSG\\GENERAL,General Chat,110,120,10\n";

INSTANTIATE_TEST_SUITE_P(
    Appends, RecordingTest,
    ::testing::Values(
        Recording{"NewFileGetsTheHeader", std::nullopt, kHeader + kNightLines, std::nullopt},
        Recording{"EmptyFileGetsTheHeader", "", kHeader + kNightLines, std::nullopt},
        Recording{"LinesGoAfterTheLastOne", kHeader + kEarlier, kHeader + kEarlier + kNightLines,
                  std::nullopt},
        // A night cut short by a crash, or an editor that left no line end.
        Recording{"CutLineIsEndedFirst", kHeader + kEarlier + "2026-12-25T03:15,C:\\GT\\MSG\\GEN",
                  kHeader + kEarlier + "2026-12-25T03:15,C:\\GT\\MSG\\GEN\n" + kNightLines,
                  std::nullopt}),
    LabelName());

using HistoryTest = BoardTest;

// The history's example in --help, run as printed: on Linux "~/" is the running user's home
// (HOME); on Windows the "\\\\?\\" form is a Windows path, here Wine's drive C:.
TEST_F(HistoryTest, TheHelpsExampleWorksAsPrinted) {
  RunPlan help = Plan({"--help"});
  help.setGtPath = false;
  help.expectDump = false;
  help.printsOnStandardOutput = true;
  const std::string text = RunTabul(board, help).out;
  const std::size_t at = text.find("e.g. ", text.find("  TABUL_HISTORY "));
  ASSERT_NE(at, std::string::npos) << text;
  const std::string example = text.substr(at + 5, text.find(' ', at + 5) - at - 5);
  NightBoard(board);
  std::string file;
  std::set<std::string> created = {"c/GT/NEWS", "c/GT/NEWS.CBS"};
  RunPlan plan = AfterMail({});
  plan.env["TABUL_HISTORY"] = example;
  if (ProgramIsWindows()) {
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_TRUE(prefix && example.rfind("\\\\?\\C:\\", 0) == 0) << example;
    std::string rest = example.substr(7);
    for (char& ch : rest)
      if (ch == '\\') ch = '/';
    file = std::string(prefix) + "/drive_c/" + rest;
    ASSERT_EQ(std::system(("mkdir -p " + ShellQuote(file.substr(0, file.rfind('/')))).c_str()), 0);
    std::remove(file.c_str());
  } else {
    // A home of its own beside the board, so the board's files are the same on both hosts.
    ASSERT_EQ(example, "~/tabul/history.csv");
    char home[] = "/tmp/tabul-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    std::filesystem::create_directories(std::string(home) + "/tabul");
    plan.env["HOME"] = home;
    file = std::string(home) + "/tabul/history.csv";
  }
  plan.created = created;
  EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
  EXPECT_EQ(ReadFile(file), kHeader + kNightLines);
  if (ProgramIsWindows())
    std::remove(file.c_str());
  else
    std::filesystem::remove_all(
        file.substr(0, file.size() - std::string("/tabul/history.csv").size()));
}

TEST_F(HistoryTest, WithoutTheVariableNothingIsRecorded) {
  NightBoard(board);
  RunPlan plan = AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS"});
  plan.env.erase("TABUL_HISTORY");
  // A longer name that begins with the right one, so a lookup that compares only the start of the
  // name would create a history and fail the file checks.
  plan.env["TABUL_HISTORY_X"] = kHistoryFile;
  EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
  // Set but empty has to act like not set.
  plan.env["TABUL_HISTORY"] = "";
  // The second run has the same clock and the same areas, so it writes the same bytes again, and
  // the file checks see no difference. An empty set is thus right although bulletins are written.
  plan.created = {};  // the same bulletins once more
  EXPECT_EQ(RunTabul(board, plan).exitCode, 0);
}

TEST_F(HistoryTest, StopAppendsNothing) {
  NightBoard(board);
  // The last line has no line end. A run that had begun to append would have ended it first, so
  // the unchanged text shows that not even this step was taken.
  WriteFile(board.root + "/" + kHistoryFile, kHeader + kEarlier + "2026-12-25T03:15,cut");
  // Without this control file the run stops with exit code 1. It is removed before the run starts,
  // so the file checks do not count it as removed by the run, and AfterMail({}) demands that no
  // bulletin appears either.
  std::remove((AreaFolder(board, "NETMAIL") + "/MESSAGE.CTL").c_str());
  RunResult r = RunTabul(board, AfterMail({}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFile(board.root + "/" + kHistoryFile), kHeader + kEarlier + "2026-12-25T03:15,cut");
}

// Whether the run `pid` has come to wait for the board's lock: it holds the GT home open and
// sleeps.
bool WaitsForTheLock(const Board& board, int pid) {
  // The links under /proc give resolved paths, so the board's path is resolved too, in case the
  // temporary folder lies behind a link.
  const std::string gt = std::filesystem::canonical(board.gt).string();
  const std::string proc = "/proc/" + std::to_string(pid);
  // Gives up after 20000 sleeps of half a millisecond, at least ten seconds.
  for (int tries = 0; tries < 20000; ++tries, usleep(500)) {
    bool open = false;
    // With an error code, a folder that cannot be listed gives an empty loop and a link that
    // cannot be read an empty path. A process that has just ended, or a descriptor closed
    // meanwhile, then counts as no match.
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error))
      open = open || std::filesystem::read_symlink(fd.path(), error) == gt;
    const std::string stat = ReadFile(proc + "/stat");
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // last ")" is sought. The state letter is two characters on: in "123 (tabul) S 1" it is the S,
    // for a sleep that a signal can interrupt.
    const std::size_t paren = stat.rfind(')');
    if (open && paren != std::string::npos && stat.compare(paren + 2, 1, "S") == 0) return true;
  }
  return false;
}

// Runs `plan` while the test holds the board's lock, and ends it with SIGTERM once it waits.
RunResult TermWhileWaitingForTheBoard(const Board& board, const RunPlan& plan) {
  int lock = open(board.gt.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  RunHandle run = StartTabul(board, plan);
  EXPECT_TRUE(WaitsForTheLock(board, run.pid));
  kill(run.pid, SIGTERM);
  RunResult r = FinishTabul(&run);
  close(lock);
  return r;
}

TEST_F(HistoryTest, SignalAppendsNothing) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoSignals);
  NightBoard(board);
  WriteFile(board.root + "/" + kHistoryFile, kHeader + kEarlier + "2026-12-25T03:15,cut");
  RunPlan plan = AfterMail({});
  plan.fakeTime.clear();
  RunResult r = TermWhileWaitingForTheBoard(board, plan);
  EXPECT_EQ(r.exitCode, 143);
  EXPECT_EQ(ReadFile(board.root + "/" + kHistoryFile), kHeader + kEarlier + "2026-12-25T03:15,cut");
}

// A history path that cannot be appended to, and what has to be prepared for it.
struct Unwritable {
  const char* label;
  std::string name;  // TABUL_HISTORY
  // Called after the board is filled and before the run's first snapshot, so what it makes counts
  // as there before. It may also change the plan, as DiskFull does.
  std::function<void(const Board&, RunPlan*)> setup;
  // The reason to skip the case on a Windows build; null when it runs there too.
  const char* skipOnWindows;
};

void PrintTo(const Unwritable& c, std::ostream* os) {
  *os << c.label;
}

class UnwritableTest : public BoardTest, public ::testing::WithParamInterface<Unwritable> {};

// The bulletins are in place, the history as it was, and the run says which file failed.
TEST_P(UnwritableTest, KeepsTheBulletinsAndEndsWithAFileError) {
  const Unwritable& c = GetParam();
  if (c.skipOnWindows) TABUL_SKIP_ON_WINDOWS_BUILD(c.skipOnWindows);
  NightBoard(board);
  // The history is in neither set, so the file checks prove that it was neither made nor changed,
  // in bytes or in mode.
  RunPlan plan = AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS", "c/GT/tabul.err"});
  plan.env["TABUL_HISTORY"] = c.name;
  c.setup(board, &plan);
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  // 10 from GENERAL, 0 from "A,B" and 3 from NETMAIL.
  EXPECT_NE(ReadFile(board.gt + "/NEWS").find("Total Messages Received:  13 "), std::string::npos);
  const std::string line = "Error:  File error:  " + c.name;
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\n" + line + "\r\n");
  bool shown = false;
  // The message may stand on any of the 25 rows, but it must fill its row alone.
  for (int row = 1; row <= 25; ++row) shown = shown || RowText(r.dump, row) == line;
  EXPECT_TRUE(shown) << "the screen does not show " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UnwritableTest,
    ::testing::Values(
        Unwritable{"FolderMissing", "gone/history.csv", [](const Board&, RunPlan*) {}, nullptr},
        Unwritable{"ReadOnly", "history.csv",
                   [](const Board& b, RunPlan*) {
                     WriteFile(b.root + "/history.csv", std::string(kHeader) + kEarlier);
                     // After the write, since the test could not fill a file it had already made
                     // read-only. The mode is part of the snapshot, so the run must leave it at
                     // 0444 too.
                     chmod((b.root + "/history.csv").c_str(), 0444);
                   },
                   nullptr},
        Unwritable{"AFolder", "history.csv",
                   [](const Board& b, RunPlan*) { mkdir((b.root + "/history.csv").c_str(), 0755); },
                   nullptr},
        Unwritable{"Device", "/dev/null", [](const Board&, RunPlan*) {},
                   "a device is no host path there (NUL)"},
        // The append meets a full disk halfway and is cut back: not one line of it stays.
        Unwritable{"DiskFull", "history.csv",
                   [](const Board& b, RunPlan* plan) {
                     // A record is 59 bytes, so 20000 / 59 gives 338 copies. The size limit holds
                     // for each file of the run, and a history of this size leaves the bulletins
                     // and the dump enough room below it.
                     WriteFile(
                         b.root + "/history.csv",
                         kHeader + Repeat(kEarlier, 20000 / static_cast<int>(kEarlier.size())));
                     // Room for 100 bytes more. The first new record takes 59 and the second would
                     // end at 122, so the limit strikes in the middle of the second, with one
                     // whole record already written.
                     plan->fileSizeLimit =
                         static_cast<long>(ReadFile(b.root + "/history.csv").size()) + 100;
                   },
                   kWindowsHasNoSizeLimit}),
    LabelName());

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// A week of nights: a rerun night, a night without BEFOREMAIL, an area spelt in lower case
// and renamed, one that left the routing file, one without traffic, one before the period,
// and a line that is no record.
const std::string kWeek =
    std::string(kHeader) +
    "2026-12-10T03:15,C:\\GT\\MSG\\OLD,Old Area,1,2,1\n"
    "2026-12-17T03:15,C:\\GT\\MSG\\GENERAL,General Chat,100,105,5\n"
    "2026-12-20T03:15,C:\\GT\\MSG\\GONE,Left the Routing File,10,14,4\n"
    "2026-12-20T03:15,C:\\GT\\MSG\\GENERAL,General Chat,100,108,8\n"
    "2026-12-20T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\GENERAL,General Chat,108,118,10\n"
    "2026-12-24T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-24T09:40,C:\\GT\\MSG\\GENERAL,General Chat,108,121,13\n"
    "2026-12-24T09:40,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "this line is broken\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n"
    "2026-12-25T03:15,c:\\gt\\msg\\general,General Chat (renamed),108,125,17\n"
    "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL,\"Net, \"\"mail\"\" "
    "\xC3\xA4\xE2\x98\xBA\xE2\x96\x92\",1009,1012,3\n";
// Both ends of the period count: 7 days that end today run from 2026-12-19 to 2026-12-25.
constexpr char kToday[] = "2026-12-25 12:00:00";
const std::string kSkipped =
    "tabul: --history: line 11 of history.csv cannot be read and is skipped: it has fewer "
    "than 6 fields\n";

// Years of nights, read back no further than a year before the period: an area quiet since
// long ago, one whose previous record lies beyond that year, and two lines that are no record,
// one of them too old to be read.
const std::string kYearsBack = std::string(kHeader) +
                               "this line is broken too, but lies beyond what is read\n"
                               "2024-06-01T03:15,C:\\GT\\MSG\\OLD,Old Area,1,5,4\n"
                               "2025-01-01T03:15,C:\\GT\\MSG\\BACK,Back Again,10,20,10\n"
                               "2025-06-01T03:15,C:\\GT\\MSG\\OLD,Old Area,5,5,0\n"
                               "2026-01-10T03:15,C:\\GT\\MSG\\OLD,Old Area,5,5,0\n"
                               "2026-12-24T03:15,C:\\GT\\MSG\\GENERAL,General Chat,100,110,10\n"
                               "2026-12-24T03:15,C:\\GT\\MSG\\OLD,Old Area,5,5,0\n"
                               "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General Chat,110,117,7\n"
                               "this line is broken\n"
                               "2026-12-25T03:15,C:\\GT\\MSG\\OLD,Old Area,5,5,0\n"
                               "2026-12-25T03:15,C:\\GT\\MSG\\BACK,Back Again,10,25,15\n";

// The same with a night of January moved among December's by hand: read whole, as it stands.
std::string YearsOutOfOrder() {
  std::string lines = kYearsBack;
  const std::string moved = "2026-01-10T03:15,C:\\GT\\MSG\\OLD,Old Area,5,5,0\n";
  lines.erase(lines.find(moved), moved.size());
  lines.insert(lines.find("2026-12-24T03:15,C:\\GT\\MSG\\OLD"), moved);
  return lines;
}

// A plan for `tabul --history` with `words` as its arguments. It allows text on both outputs
// without demanding any, so a test has to compare r.out and r.err itself. No dump may appear, and
// the history must stay as it was.
RunPlan History(std::vector<std::string> words, std::set<std::string> created = {}) {
  words.insert(words.begin(), "--history");
  RunPlan plan = Plan(std::move(words), std::move(created));
  plan.env["TABUL_HISTORY"] = kHistoryFile;
  plan.fakeTime = kToday;
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  plan.printsOnStandardError = true;
  return plan;
}

// One call of --history: its arguments, the history it finds, and the exit code and texts it must
// give.
struct Reading {
  const char* label;
  std::vector<std::string> words;
  // Empty means that no history file is made at all.
  std::string history;
  std::map<std::string, std::string> env;
  int exitCode;
  std::string out, err;
};

void PrintTo(const Reading& c, std::ostream* os) {
  *os << c.label;
}

class ReadingTest : public BoardTest, public ::testing::WithParamInterface<Reading> {};

TEST_P(ReadingTest, PrintsTheTrafficOfThePeriod) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const Reading& c = GetParam();
  if (!c.env.count("LANG") && !c.out.empty())
    TABUL_SKIP_ON_WINDOWS_BUILD("standard output is UTF-8 in any locale there");
  if (!c.history.empty()) WriteFile(board.root + "/" + kHistoryFile, c.history);
  RunPlan plan = History(c.words);
  for (const auto& [name, value] : c.env) plan.env[name] = value;
  if (c.env.count("TABUL_HISTORY") && c.env.at("TABUL_HISTORY").empty())
    plan.env.erase("TABUL_HISTORY");
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.out, c.out);
  std::string err = r.err;
  ReplaceAll(&err, ShownPath(board.root), "ROOT");
  EXPECT_EQ(err, c.err);
}

const std::string kWeekAscii =
    "Message traffic of the last 7 days, 2026-12-19 to 2026-12-25\n"
    "Messages  Per day   Share  Last traffic  Days     Area\n"
    "       0      0.0    0.0%  none          dead     Quiet Area\n"
    "      20      2.9   74.1%  2026-12-25    _:___#-  General Chat (renamed)\n"
    "       3      0.4   11.1%  2026-12-25    ______#  Net, \"mail\" a?#\n"
    "       4      0.6   14.8%  2026-12-20    _#_____  Left the Routing File\n"
    "      27      3.9  in all, 4 areas\n"
    "No traffic in the last 7 days: Quiet Area\n";

INSTANTIATE_TEST_SUITE_P(
    Histories, ReadingTest,
    ::testing::Values(
        Reading{"WeekInAsciiWithAnUnreadableLine", {}, kWeek, {}, 2, kWeekAscii, kSkipped},
        Reading{"WeekInUtf8",
                {"7"},
                kWeek,
                {{"LANG", "C.UTF-8"}},
                2,
                "Message traffic of the last 7 days, 2026-12-19 to 2026-12-25\n"
                "Messages  Per day   Share  Last traffic  Days     Area\n"
                "       0      0.0    0.0%  none          dead     Quiet Area\n"
                "      20      2.9   74.1%  2026-12-25    ▁▃▁▁▁█▄  General Chat (renamed)\n"
                "       3      0.4   11.1%  2026-12-25    ▁▁▁▁▁▁█  Net, \"mail\" ä☺▒\n"
                "       4      0.6   14.8%  2026-12-20    ▁█▁▁▁▁▁  Left the Routing File\n"
                "      27      3.9  in all, 4 areas\n"
                "No traffic in the last 7 days: Quiet Area\n",
                kSkipped},
        Reading{"LastDay",
                {"1"},
                kWeek,
                {{"LANG", "C.UTF-8"}},
                2,
                "Message traffic of the last day, 2026-12-25\n"
                "Messages  Per day   Share  Last traffic  Days  Area\n"
                "       0      0.0    0.0%  none          dead  Quiet Area\n"
                "       4      4.0   57.1%  2026-12-25    █     General Chat (renamed)\n"
                "       3      3.0   42.9%  2026-12-25    █     Net, \"mail\" ä☺▒\n"
                "       7      7.0  in all, 3 areas\n"
                "No traffic in the last day: Quiet Area\n",
                kSkipped},
        // A history begun within the period: the averages count its 16 days, the days before
        // it stay blank, and an area without traffic is not yet dead. Five days a cell, the
        // last ending today, the first cut short.
        Reading{"SeventyDaysOfAYoungHistory",
                {"70"},
                kWeek,
                {{"LANG", "C.UTF-8"}},
                2,
                "Message traffic of the last 70 days to 2026-12-25 (history since 2026-12-10)\n"
                "Messages  Per day   Share  Last traffic  5 days each     Area\n"
                "       0      0.0    0.0%  none                    ▁▁▁▁  Quiet Area\n"
                "      25      1.6   75.8%  2026-12-25              ▁▁▅█  General Chat (renamed)\n"
                "       3      0.2    9.1%  2026-12-25              ▁▁▁█  Net, \"mail\" ä☺▒\n"
                "       4      0.2   12.1%  2026-12-20              ▁▁█▁  Left the Routing File\n"
                "       1      0.1    3.0%  2026-12-10              █▁▁▁  Old Area\n"
                "      33      2.1  in all, 5 areas\n",
                kSkipped},
        Reading{"ReadBackAYearBeforeThePeriod",
                {},
                kYearsBack,
                {},
                2,
                "Message traffic of the last 7 days, 2026-12-19 to 2026-12-25\n"
                "Messages  Per day   Share  Last traffic       Days     Area\n"
                "      17      2.4   53.1%  2026-12-25         _____#+  General Chat\n"
                "       0      0.0    0.0%  before 2025-12-19  dead     Old Area\n"
                "      15      2.1   46.9%  2026-12-25         ______#  Back Again\n"
                "      32      4.6  in all, 3 areas\n"
                "No traffic in the last 7 days: Old Area\n",
                "tabul: --history: line 3 from the end of history.csv cannot be read and is "
                "skipped: it has fewer than 6 fields\n"},
        Reading{"NightsOutOfOrderAreReadWhole",
                {},
                YearsOutOfOrder(),
                {},
                2,
                "Message traffic of the last 7 days, 2026-12-19 to 2026-12-25\n"
                "Messages  Per day   Share  Last traffic  Days     Area\n"
                "      17      2.4   77.3%  2026-12-25    _____#+  General Chat\n"
                "       0      0.0    0.0%  2024-06-01    dead     Old Area\n"
                "       5      0.7   22.7%  2026-12-25    ______#  Back Again\n"
                "      22      3.1  in all, 3 areas\n"
                "No traffic in the last 7 days: Old Area\n",
                "tabul: --history: line 2 of history.csv cannot be read and is skipped: it has "
                "fewer than 6 fields\n"
                "tabul: --history: line 10 of history.csv cannot be read and is skipped: it has "
                "fewer than 6 fields\n"},
        Reading{"OneNight",
                {},
                std::string(kHeader) +
                    "2026-12-25T03:15,C:\\GT\\MSG\\GENERAL,General Chat,100,119,19\n" +
                    "2026-12-25T03:15,C:\\GT\\MSG\\QUIET,Quiet Area,5,5,0\n",
                {{"LANG", "C.UTF-8"}},
                0,
                "Message traffic of the last 7 days to 2026-12-25 (history since 2026-12-25)\n"
                "Messages  Per day   Share  Last traffic  Days     Area\n"
                "      19     19.0  100.0%  2026-12-25          █  General Chat\n"
                "       0      0.0    0.0%  none                ▁  Quiet Area\n"
                "      19     19.0  in all, 2 areas\n",
                ""},
        // A period without records says so in one line, under no heading.
        Reading{"NothingInThePeriod",
                {"3"},
                std::string(kHeader) + "2026-12-10T03:15,C:\\GT\\MSG\\OLD,Old Area,1,2,1\n",
                {},
                0,
                "Message traffic of the last 3 days, 2026-12-23 to 2026-12-25\n"
                "No area has a record in the last 3 days.\n",
                ""},
        // Each of these holds one line, a record but for what makes it skipped.
        Reading{
            "ByteOrderMarkBeforeTheHeader",
            {"3"},
            "\xEF\xBB\xBF" + std::string(kHeader) + "2026-12-25T03:15,C:\\GT\\MSG\\A,Alpha,1,5,4\n",
            {},
            0,
            "Message traffic of the last 3 days to 2026-12-25 (history since 2026-12-25)\n"
            "Messages  Per day   Share  Last traffic  Days  Area\n"
            "       4      4.0  100.0%  2026-12-25      #   Alpha\n"
            "       4      4.0  in all, 1 area\n",
            ""},
        Reading{"FromBeyondThirtyTwoBits",
                {"3"},
                std::string(kHeader) + "2026-12-25T03:15,C:\\GT\\MSG\\A,Alpha,4294967296,5,4\n",
                {},
                2,
                "Message traffic of the last 3 days, 2026-12-23 to 2026-12-25\n"
                "No area has a record in the last 3 days.\n",
                "tabul: --history: line 2 of history.csv cannot be read and is skipped: its from "
                "field is out of range (beyond 4294967295 either "
                "way)\n"},
        // Ten counts that together would wrap 64 bits: each is skipped, nothing wraps.
        Reading{
            "EighteenDigitCounts",
            {"3"},
            kHeader + Repeat("2026-12-25T03:15,C:\\GT\\MSG\\A,Alpha,1,5,999999999999999999\n", 10),
            {},
            2,
            "Message traffic of the last 3 days, 2026-12-23 to 2026-12-25\n"
            "No area has a record in the last 3 days.\n",
            "tabul: --history: line 2 of history.csv cannot be read and is skipped: its messages "
            "field is out of range (beyond 4294967295 either "
            "way)\n"
            "tabul: --history: line 3 of history.csv cannot be read and is skipped: its "
            "messages field is out of range (beyond 4294967295 either way)\n"
            "tabul: --history: line 4 of history.csv cannot be read and is skipped: its "
            "messages field is out of range (beyond 4294967295 either way)\n"
            "tabul: --history: line 5 of history.csv cannot be read and is skipped: its "
            "messages field is out of range (beyond 4294967295 either way)\n"
            "tabul: --history: line 6 of history.csv cannot be read and is skipped: its "
            "messages field is out of range (beyond 4294967295 either way)\n"
            "tabul: --history: 10 lines of history.csv are skipped in all\n"},
        Reading{"DatedTomorrow",
                {"3"},
                std::string(kHeader) + "2026-12-26T00:00,C:\\GT\\MSG\\A,Alpha,1,5,4\n",
                {},
                2,
                "Message traffic of the last 3 days, 2026-12-23 to 2026-12-25\n"
                "No area has a record in the last 3 days.\n",
                "tabul: --history: line 2 of history.csv cannot be read and is skipped: it is "
                "dated 2026-12-26, after today\n"},
        Reading{"DatedYearNineThousand",
                {"3"},
                std::string(kHeader) + "9999-12-31T23:59,C:\\GT\\MSG\\A,Alpha,1,5,4\n",
                {},
                2,
                "Message traffic of the last 3 days, 2026-12-23 to 2026-12-25\n"
                "No area has a record in the last 3 days.\n",
                "tabul: --history: line 2 of history.csv cannot be read and is skipped: it is "
                "dated 9999-12-31, after today\n"},
        Reading{"NotSet",
                {},
                "",
                {{"TABUL_HISTORY", ""}},
                1,
                "",
                "tabul: --history: TABUL_HISTORY is not set: name a file there (such as "
                "~/tabul/history.csv) and every complete AFTERMAIL run adds its night to it\n"},
        Reading{"Missing",
                {},
                "",
                {},
                1,
                "",
                "tabul: --history: the history history.csv in the current folder (ROOT) is not "
                "there yet; AFTERMAIL starts it at its next complete run with TABUL_HISTORY set "
                "to it\n"},
        Reading{"DaysNotANumber",
                {"week"},
                kWeek,
                {},
                1,
                "",
                "tabul: --history: DAYS is a number of days from 1 to 3660, not week\n"},
        Reading{"DaysZero",
                {"0"},
                kWeek,
                {},
                1,
                "",
                "tabul: --history: DAYS is a number of days from 1 to 3660, not 0\n"},
        Reading{"DaysBeyondTenYears",
                {"3661"},
                kWeek,
                {},
                1,
                "",
                "tabul: --history: DAYS is a number of days from 1 to 3660, not 3661\n"},
        Reading{"TooManyWords",
                {"7", "C:\\GT\\WEEK", "more"},
                kWeek,
                {},
                64,
                "",
                "tabul: --history takes at most DAYS and BULLETIN: tabul --history [DAYS "
                "[BULLETIN]] (try 'tabul --help')\n"}),
    LabelName());

// A busy board's year and more: five-digit days, names longer than any row has room for,
// and quiet areas enough to fill several lines.
std::string BusyYears() {
  using namespace std::chrono;
  std::string lines = kHeader;
  const sys_days last = sys_days(year(2026) / December / 25);
  for (sys_days d = last - days(399); d <= last; d += days(1)) {
    const year_month_day ymd(d);
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02u-%02uT03:15", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    const int64_t day = d.time_since_epoch().count();
    for (int a = 0; a < 6; ++a) {
      const int64_t from = 1000 * a, messages = 10000 + 997 * a + (day % 13) * 700;
      lines += std::string(time) + ",C:\\GT\\MSG\\BUSY" + std::to_string(a) + ",Busy area " +
               std::to_string(a) + " " + std::string(60, 'b') + " \xE2\x98\xBA," +
               std::to_string(from) + "," + std::to_string(from + messages) + "," +
               std::to_string(messages) + "\n";
    }
    for (int a = 0; a < 12; ++a)
      lines += std::string(time) + ",C:\\GT\\MSG\\QUIET" + std::to_string(a) +
               ",Quiet area number " + std::to_string(a) + (a == 5 ? std::string(90, 'q') : "") +
               ",5,5,0\n";
  }
  return lines;
}

// The columns a line takes: one a character, whatever its bytes.
int Columns(const std::string& line) {
  int n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

struct TableWidth {
  const char* label;
  std::string days;
  const char* lang;
};

void PrintTo(const TableWidth& c, std::ostream* os) {
  *os << c.label;
}

class TableWidthTest : public BoardTest, public ::testing::WithParamInterface<TableWidth> {};

TEST_P(TableWidthTest, NoLineIsWiderThanEightyColumns) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const TableWidth& c = GetParam();
  if (std::string(c.lang) != "C.UTF-8")
    TABUL_SKIP_ON_WINDOWS_BUILD("standard output is UTF-8 in any locale there");
  WriteFile(board.root + "/" + kHistoryFile, BusyYears());
  RunPlan plan = History({c.days});
  plan.env["LANG"] = c.lang;
  RunResult r = RunTabul(board, plan);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string ellipsis = std::string(c.lang) == "C.UTF-8" ? "\xE2\x80\xA6" : "...";
  int rows = 0, dead = 0, cut = 0;
  for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = r.out.substr(at, end - at);
    EXPECT_LE(Columns(line), 80) << line;
    if (line.find("  Busy area ") != std::string::npos) {
      ++rows;
      cut += line.size() >= ellipsis.size() &&
             line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    }
    // Over a year before the shorter periods began, the history is not read: "before" then,
    // in a wider column that leaves less room for the names.
    if (line.find("  Quiet area numb") != std::string::npos && line.find(':') == line.npos)
      dead += line.find(std::stoi(c.days) < 35 ? "  before 2025-" : "  none          dead ") !=
              std::string::npos;
  }
  EXPECT_EQ(rows, 6) << r.out;
  EXPECT_EQ(cut, 6) << r.out;
  EXPECT_EQ(dead, 12) << r.out;
  // The quiet areas listed once each after the totals, over as many lines as they need.
  const std::size_t list = r.out.find("No traffic in the last " + c.days + " days: Quiet");
  ASSERT_NE(list, std::string::npos) << r.out;
  for (int a = 0; a < 12; ++a)
    EXPECT_NE(r.out.find("Quiet area number " + std::to_string(a), list), std::string::npos) << a;
  EXPECT_NE(r.out.find("Quiet area number 5qqq", list), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Periods, TableWidthTest,
                         ::testing::Values(TableWidth{"Week", "7", "C.UTF-8"},
                                           TableWidth{"Month", "30", "C.UTF-8"},
                                           TableWidth{"SixtyDays", "60", "C.UTF-8"},
                                           TableWidth{"Year", "365", "C.UTF-8"},
                                           TableWidth{"YearInAscii", "365", "C"}),
                         LabelName());

TEST_F(HistoryTest, WeeklyBulletinsInTheNightlyLayout) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile, kWeek);
  RunResult r = RunTabul(
      board, History({"7", "c:\\gt\\week.txt"}, {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kSkipped);
  const std::string plain = ReadFile(board.gt + "/WEEK");
  const std::string signOff = plain.substr(plain.rfind("\r\n\r\n") - 38, 38);
  EXPECT_EQ(plain, Lines({"", "Message Traffic Report of the last 7 days  12/25/26", "",
                          "    0 Quiet Area                            20 General Chat (renamed)",
                          "    3 Net, \"mail\" \x84?\xB1" + Spaces(24) + "4 Left the Routing File",
                          "", "Total Messages Received:  27" + Spaces(13) + signOff, ""}));
  const std::string w = kBoldYellow, h = kBoldWhite;
  EXPECT_EQ(ReadFile(board.gt + "/WEEK.CBS"),
            Lines({w, "Message Traffic Report of the last 7 days  12/25/26", "",
                   "    " + h + "0" + w + " Quiet Area" + Spaces(28) + h + "20" + w +
                       " General Chat (renamed)",
                   "    " + h + "3" + w + " Net, \"mail\" \x84?\xB1" + Spaces(24) + h + "4" + w +
                       " Left the Routing File",
                   "",
                   w + "Total Messages Received:  " + h + "27" + w + Spaces(13) + h + signOff +
                       kAnsiReset,
                   ""}));
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// One state of the history and what --check is to say about it.
struct Checked {
  const char* label;
  std::string name;  // TABUL_HISTORY
  std::function<void(const Board&)> setup;
  int exitCode;
  std::vector<std::string> lines;  // the history's lines of the report, ROOT for the board
};

void PrintTo(const Checked& c, std::ostream* os) {
  *os << c.label;
}

class CheckedTest : public BoardTest, public ::testing::WithParamInterface<Checked> {};

// --check tells whether the night can be recorded, and what the history holds: a history that
// cannot be written costs the record, not the bulletins, so it is a warning.
TEST_P(CheckedTest, CheckTellsWhatTheHistoryHoldsAndWhetherItCanBeWritten) {
  const Checked& c = GetParam();
  TABUL_SKIP_ON_WINDOWS_BUILD("the check names host paths in the host's own form");
  NightBoard(board);
  c.setup(board);
  RunPlan plan = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  plan.env["TABUL_HISTORY"] = c.name;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
  std::vector<std::string> got;
  for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = r.out.substr(at, end - at);
    if (line.find("history") == std::string::npos || line.find("checks the run") != line.npos)
      continue;
    ReplaceAll(&line, ShownPath(board.root), "ROOT");
    ReplaceAll(&line, "user " + std::string(getenv("USER") ? getenv("USER") : "root"), "user U");
    got.push_back(line);
  }
  EXPECT_EQ(got, c.lines) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Histories, CheckedTest,
    ::testing::Values(
        Checked{
            "NotThereYet",
            "history.csv",
            [](const Board&) {},
            2,
            {"ok       history: history.csv in the current folder (ROOT), not there yet; user U "
             "may create it"}},
        Checked{"RecordsAndAnUnreadableLine",
                "history.csv",
                [](const Board& b) { WriteFile(b.root + "/history.csv", kWeek); },
                2,
                {"ok       history: history.csv in the current folder (ROOT), there; user U may "
                 "add to it; 12 records from 2026-12-10 to 2026-12-25",
                 "note     history line 11 (4 from the end) cannot be read (it has fewer than 6 "
                 "fields); tabul --history skips it"}},
        Checked{"NamedAsTheColourBulletin",
                "c/GT/news.cbs",
                [](const Board& b) { WriteFile(b.gt + "/NEWS.CBS", kWeek); },
                1,
                {"problem  history c/GT/news.cbs is also the colour bulletin C:\\GT\\NEWS.CBS, "
                 "which would replace it; the run stops before writing anything with \"File "
                 "error:  c/GT/news.cbs\" (logged in tabul.err)"}},
        Checked{"NoHistory",
                "notes.txt",
                [](const Board& b) { WriteFile(b.root + "/notes.txt", "Dear diary,\r\n"); },
                2,
                {"warning  history notes.txt: its first line is \"Dear diary,\", not the header "
                 "\"time,path,area,from,to,messages\", so it is no history and the run adds "
                 "nothing to it; the run puts its bulletins in place, then ends with exit code 1 "
                 "and \"File error:  notes.txt\" (logged in tabul.err)"}},
        Checked{
            "FolderMissing",
            "gone/history.csv",
            [](const Board&) {},
            2,
            {"warning  history gone/history.csv: the folder gone is not there: the current folder "
             "(ROOT) holds no folder gone in any letter case; the run puts its bulletins in place, "
             "then ends with exit code 1 and \"File error:  "
             "gone/history.csv\" (logged in tabul.err)"}}),
    LabelName());

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// One night's week is that night's report: the same rows, fills and total in both bulletins,
// whatever the names (one long enough to wrap the screen row), under its own title.
TEST_F(HistoryTest, WeekOfOneNightIsThatNightsReportUnderItsOwnTitle) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const AreaPlan netmail{
      "NETMAIL", "Net " + std::string(70, 'n') + " \x84\x01", 1010, 3, {"1009.HMN"}};
  Populate(board,
           {{"GENERAL", "General_Chat", 121, 10, {"120.HMN"}},
            {"NEW", "Not_Marked_Yet", 1, 4},
            {"BIG", "Big", 1, 1234, {"1.HMN"}},
            {"LONG", std::string(60, 'L'), 57, 1, {"57.HMN"}},
            {"NEG", "Negative", 5, 1, {"9.HMN"}}},
           &netmail);
  RunResult night = RunTabul(board, AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS", kHistoryFile}));
  ASSERT_EQ(night.exitCode, 0);
  RunPlan week = History({"1", "C:\\GT\\WEEK"}, {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"});
  week.fakeTime = kNight;
  RunResult r = RunTabul(board, week);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* suffix : {"", ".CBS"}) {
    std::string nightly = ReadFile(board.gt + "/NEWS" + suffix);
    ReplaceAll(&nightly, "Message Traffic Report of incoming EchoMail  12/25/26  3:15",
               "Message Traffic Report of the last day  12/25/26");
    // The nightly bulletins keep the board's bytes; the weekly ones show a control byte as "?".
    ReplaceAll(&nightly, "\x84\x01", "\x84?");
    EXPECT_EQ(ReadFile(board.gt + "/WEEK" + suffix), nightly) << suffix;
  }
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// Areas no longer in the latest run follow the netmail area, whose name may be longer than a
// screen row: the next count is placed by the column the screen would have reached after the
// wrap, as the nightly report places its entries.
TEST_F(HistoryTest, WeeklyRowsFollowTheScreensColumnAfterALongName) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  const std::string name(90, 'N');
  WriteFile(board.root + "/" + kHistoryFile,
            std::string(kHeader) + "2026-12-24T03:15,C:\\GT\\MSG\\GONE,Gone,1,5,4\n" +
                "2026-12-25T03:15,C:\\GT\\MSG\\NETMAIL," + name + ",1,4,3\n");
  RunResult r = RunTabul(
      board, History({"7", "C:\\GT\\WEEK"}, {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 6 + 90 characters end on column 16 of the next screen row: 29 spaces to column 46.
  EXPECT_NE(ReadFile(board.gt + "/WEEK").find("\r\n    3 " + name + Spaces(29) + "4 Gone\r\n"),
            std::string::npos)
      << ReadFile(board.gt + "/WEEK");
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// ← ♪ ◙ • are the glyphs of ESC, CR, LF and BEL: in a bulletin they would be those bytes and
// clear or scroll the callers' screens. U+FFFE and U+FFFF are no XML characters at all.
TEST_F(HistoryTest, WeeklyBulletinsAndPageCarryNoControlBytes) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  const std::string glyphs = "\xE2\x86\x90[2J\xE2\x99\xAA\xE2\x97\x99\xE2\x80\xA2";  // ←[2J♪◙•
  const std::string noXml = "\xEF\xBF\xBE\xEF\xBF\xBF";  // U+FFFE U+FFFF
  WriteFile(board.root + "/" + kHistoryFile,
            std::string(kHeader) + "2026-12-25T03:15,C:\\GT\\MSG\\A,Bad" + glyphs + "Name,1,4,3\n" +
                "2026-12-25T03:15,C:\\GT\\MSG\\B,Odd" + noXml + "Name \xC3\xA4,1,3,2\n");
  RunResult r = RunTabul(
      board, History({"7", "C:\\GT\\WEEK"}, {"c/GT/WEEK", "c/GT/WEEK.CBS", "c/GT/WEEK.HTM"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string plain = ReadFile(board.gt + "/WEEK");
  const std::string colour = ReadFile(board.gt + "/WEEK.CBS");
  EXPECT_NE(plain.find("    3 Bad?[2J???Name"), std::string::npos) << plain;
  EXPECT_NE(plain.find("2 Odd??Name \x84"), std::string::npos) << plain;
  for (const std::string* bytes : {&plain, &colour}) {
    // Only the line ends and the colour sequences (ESC [ digits and ; then m) are ours.
    std::string rest = *bytes;
    ReplaceAll(&rest, "\r\n", "");
    for (std::size_t at; (at = rest.find("\x1B[")) != std::string::npos;) {
      const std::size_t m = rest.find_first_not_of("0123456789;", at + 2);
      if (m == std::string::npos || rest[m] != 'm') break;
      rest.erase(at, m + 1 - at);
    }
    for (char c : rest)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          << "byte " << int{static_cast<unsigned char>(c)} << " in " << rest;
  }
  const std::string page = ReadFile(board.gt + "/WEEK.HTM");
  EXPECT_EQ(page.find("\xEF\xBF\xBE"), std::string::npos);
  EXPECT_EQ(page.find("\xEF\xBF\xBF"), std::string::npos);
  EXPECT_NE(page.find("OddName \xC3\xA4"), std::string::npos);
  const std::string check = "python3 " +
                            ShellQuote(std::string(TABUL_SOURCE_DIR) + "/tests/page_check.py") +
                            " xml " + ShellQuote(board.gt + "/WEEK.HTM") + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << "WEEK.HTM is not well-formed XML";
}

// The week's bulletin holds no record dated after today, and shows none as its last traffic.
TEST_F(HistoryTest, FutureRecordNeverCounts) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile,
            kHeader + std::string("2026-12-25T03:15,C:\\GT\\MSG\\A,Alpha,1,5,4\n") +
                "9999-12-31T23:59,C:\\GT\\MSG\\A,Alpha,1,900,899\n");
  RunPlan plan = History({"7"});
  plan.env["LANG"] = "C.UTF-8";
  TABUL_SKIP_ON_WINDOWS_BUILD("standard output is UTF-8 in any locale there");
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("       4      4.0  100.0%  2026-12-25"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("9999"), std::string::npos) << r.out;
}

// --check warns of records dated after today and leaves them out of the days it names.
TEST_F(HistoryTest, CheckWarnsOfRecordsDatedAfterToday) {
  TABUL_SKIP_ON_WINDOWS_BUILD("the check names host paths in the host's own form");
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile,
            std::string(kHeader) + "2026-12-20T03:15,C:\\GT\\MSG\\A,Alpha,1,5,4\n" +
                "9999-12-31T23:59,C:\\GT\\MSG\\A,Alpha,1,900,899\n");
  RunPlan plan = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  plan.env["TABUL_HISTORY"] = kHistoryFile;
  RunResult r = RunTabul(board, plan);
  EXPECT_NE(r.out.find("1 record from 2026-12-20 to 2026-12-20"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("warning  1 record of the history is dated after today"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("note     history line 3 (1 from the end) cannot be read (it is dated "
                       "9999-12-31, after today)"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// The history is never a bulletin: named as one of the week's three, in any spelling or
// through a link, --history writes nothing and says so.
struct AsBulletin {
  const char* label;
  std::string file;  // the history, in the GT home
  std::string name;  // TABUL_HISTORY
  std::string bulletin;
  std::string link;  // when given, a link in the GT home to the history
  std::string err;
};

void PrintTo(const AsBulletin& c, std::ostream* os) {
  *os << c.label;
}

class HistoryAsBulletinTest : public BoardTest, public ::testing::WithParamInterface<AsBulletin> {};

TEST_P(HistoryAsBulletinTest, WeeklyBulletinsRefuseToReplaceTheHistory) {
  const AsBulletin& c = GetParam();
  if (!c.link.empty()) TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoLinks);
  Populate(board, {});
  const std::string history = std::string(kHeader) + kEarlier;
  WriteFile(board.gt + "/" + c.file, history);
  if (!c.link.empty()) {
    ASSERT_EQ(symlink(c.file.c_str(), (board.gt + "/" + c.link).c_str()), 0);
  }
  RunPlan plan = History({"7", c.bulletin});
  plan.env["TABUL_HISTORY"] = c.name;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(ReadFile(board.gt + "/" + c.file), history);
}

const char kKept[] = "; the bulletins are not written, the history is kept\n";

INSTANTIATE_TEST_SUITE_P(
    Names, HistoryAsBulletinTest,
    ::testing::Values(
        AsBulletin{"ThePlainOne", "HISTORY", "C:\\GT\\HISTORY", "C:\\GT\\HISTORY", "",
                   std::string("tabul: --history: the bulletin C:\\GT\\HISTORY is the history "
                               "C:\\GT\\HISTORY") +
                       kKept},
        AsBulletin{"TheColourOneAsAHostPath", "WEEK.CBS", "c/gt/week.cbs", "c:\\gt\\week.txt", "",
                   std::string("tabul: --history: the bulletin C:\\GT\\WEEK.CBS is the history "
                               "c/gt/week.cbs") +
                       kKept},
        AsBulletin{"ThePageThroughALink", "HISTORY", "C:\\GT\\HISTORY", "C:\\GT\\WEEK", "WEEK.HTM",
                   std::string("tabul: --history: the bulletin C:\\GT\\WEEK.HTM is the history "
                               "C:\\GT\\HISTORY") +
                       kKept}),
    LabelName());

// What an AFTERMAIL run does with a history that is one of its own outputs, or no history:
// nothing is written over it, and the run ends with the history's file error.
struct Guarded {
  const char* label;
  std::string history;  // TABUL_HISTORY
  std::string before;   // what that file holds
  std::function<void(const Board&, RunPlan*)> setup;
  std::set<std::string> created;  // besides tabul.err
  std::string after;              // empty: as before
};

void PrintTo(const Guarded& c, std::ostream* os) {
  *os << c.label;
}

class GuardedTest : public BoardTest, public ::testing::WithParamInterface<Guarded> {};

TEST_P(GuardedTest, HistoryIsOnlyEverAppendedTo) {
  const Guarded& c = GetParam();
  NightBoard(board);
  WriteFile(board.root + "/" + c.history, c.before);
  std::set<std::string> created = c.created;
  created.insert("c/GT/tabul.err");
  RunPlan plan = AfterMail(created);
  plan.env["TABUL_HISTORY"] = c.history;
  if (!c.after.empty()) plan.changed = {c.history};
  c.setup(board, &plan);
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  " + c.history + "\r\n");
  EXPECT_EQ(ReadFile(board.root + "/" + c.history), c.after.empty() ? c.before : c.after);
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kControlFile = std::string(128, '\0');

INSTANTIATE_TEST_SUITE_P(Histories, GuardedTest,
                         ::testing::Values(
                             // Before anything is written: yesterday's bulletins stay as they were.
                             Guarded{"NamedAsTheBulletin",
                                     "c/GT/NEWS",
                                     std::string(kHeader) + kEarlier,
                                     [](const Board&, RunPlan*) {},
                                     {},
                                     ""},
                             Guarded{"NamedAsTheColourBulletin",
                                     "c/GT/news.cbs",
                                     std::string(kHeader) + kEarlier,
                                     [](const Board&, RunPlan*) {},
                                     {},
                                     ""},
                             Guarded{"NamedAsTheScreenDump",
                                     "dump.txt",
                                     std::string(kHeader) + kEarlier,
                                     [](const Board& b, RunPlan* plan) {
                                       plan->env["TABUL_SCREEN_DUMP"] = b.root + "/dump.txt";
                                       plan->expectDump = false;
                                     },
                                     {},
                                     ""},
                             // After the bulletins: a file that is no history keeps its bytes.
                             Guarded{"AControlFile",
                                     "MESSAGE.CTL",
                                     kControlFile,
                                     [](const Board&, RunPlan*) {},
                                     {"c/GT/NEWS", "c/GT/NEWS.CBS"},
                                     ""},
                             Guarded{"AHeaderOnTheSecondLine",
                                     "notes.csv",
                                     "notes\n" + std::string(kHeader),
                                     [](const Board&, RunPlan*) {},
                                     {"c/GT/NEWS", "c/GT/NEWS.CBS"},
                                     ""},
                             Guarded{"ALongerFirstLine",
                                     "h.csv",
                                     "time,path,area,from,to,messages,more\n",
                                     [](const Board&, RunPlan*) {},
                                     {"c/GT/NEWS", "c/GT/NEWS.CBS"},
                                     ""}),
                         LabelName());

// An editor's byte-order mark before the header stays, and the night goes after the lines.
TEST_F(HistoryTest, ByteOrderMarkIsKeptAndTheNightAppended) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  NightBoard(board);
  WriteFile(board.root + "/" + kHistoryFile, kBom + kHeader + kEarlier);
  RunResult r = RunTabul(board, AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS"}, {kHistoryFile}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(board.root + "/" + kHistoryFile), kBom + kHeader + kEarlier + kNightLines);
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// A journal as a run writes it before its append: the history's length before, the bytes of
// the append, and the trailer with their FNV-1a checksum.
std::string Journal(std::size_t length, const std::string& append) {
  std::string j =
      "TaBuL-night " + std::to_string(length) + " " + std::to_string(append.size()) + "\n" + append;
  uint64_t h = 14695981039346656037ull;
  for (char c : j) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char trailer[32];
  std::snprintf(trailer, sizeof trailer, "end %016llx\n", static_cast<unsigned long long>(h));
  return j + trailer;
}

const std::string kJournalFile = std::string(kHistoryFile) + ".TaBuL-night";
// The night of a run killed while it appended, and the part of it that reached the history.
const std::string kKilledNight =
    "2026-12-24T09:40,C:\\GT\\MSG\\GENERAL,General Chat,110,123,13\n"
    "2026-12-24T09:40,C:\\GT\\MSG\\NETMAIL,Netmail,1000,1009,9\n";
const std::string kKilledPart = kKilledNight.substr(0, 70);

const std::string kBefore = std::string(kHeader) + kEarlier;
const std::string kWhole = Journal(kBefore.size(), kKilledNight);

INSTANTIATE_TEST_SUITE_P(
    Journals, RecordingTest,
    ::testing::Values(
        Recording{"KilledHalfwayThroughTheAppend", kBefore + kKilledPart,
                  kBefore + kKilledNight + kNightLines, kWhole},
        Recording{"KilledBeforeTheAppend", kBefore, kBefore + kKilledNight + kNightLines, kWhole},
        Recording{"KilledBeforeTheJournalWasRemoved", kBefore + kKilledNight,
                  kBefore + kKilledNight + kNightLines, kWhole},
        // Of a new history: the header is part of the night's append.
        Recording{"KilledAppendingToANewHistory", kHeader + std::string("2026-12-2"),
                  kHeader + kKilledNight + kNightLines, Journal(0, kHeader + kKilledNight)},
        // Cut before its append began: the history is as that run found it.
        Recording{"JournalWithoutItsTrailer", kBefore, kBefore + kNightLines,
                  kWhole.substr(0, kWhole.size() - 5)},
        Recording{"JournalWithAWrongChecksum", kBefore, kBefore + kNightLines,
                  kWhole.substr(0, kWhole.size() - 2) + "0\n"},
        // A hand edit cut the history below the journal's length: no place to put it back.
        Recording{"HistoryCutBelowTheJournal", kHeader, kHeader + kNightLines, kWhole}),
    LabelName());

// A reader never counts a night being appended: with a whole journal beside the history it
// stops at the journal's length, and leaves the journal for the next run.
TEST_F(HistoryTest, ReaderStopsAtAWholeJournalsLength) {
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  Populate(board, {});
  const std::string before = std::string(kHeader) + "2026-12-24T03:15,C:\\GT\\MSG\\A,Alpha,1,5,4\n";
  const std::string night = "2026-12-25T03:15,C:\\GT\\MSG\\A,Alpha,5,17,12\n";
  WriteFile(board.root + "/" + kHistoryFile, before + night.substr(0, 30));
  WriteFile(board.root + "/" + kJournalFile, Journal(before.size(), night));
  RunResult r = RunTabul(board, History({"3"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("       4      2.0  in all, 1 area\n"), std::string::npos) << r.out;
}

// A history locked by another run for longer than TABUL_LOCK_WAIT: the night's run ends with
// the history's file error after its bulletins, and --history with one line.
TEST_F(HistoryTest, HistoryLockedPastTheWait) {
  TABUL_SKIP_ON_WINDOWS_BUILD("the test locks the history with flock");
  NightBoard(board);
  WriteFile(board.root + "/" + kHistoryFile, kBefore);
  const int fd = open((board.root + "/" + kHistoryFile).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  RunPlan night = AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS", "c/GT/tabul.err"});
  night.env["TABUL_LOCK_WAIT"] = "0";
  night.fakeTime.clear();
  EXPECT_EQ(RunTabul(board, night).exitCode, 1);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  history.csv\r\n");
  RunPlan reading = History({});
  reading.env["TABUL_LOCK_WAIT"] = "0";
  reading.fakeTime.clear();
  RunResult r = RunTabul(board, reading);
  close(fd);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "tabul: --history: the history history.csv stays locked by another run adding its "
            "night (TABUL_LOCK_WAIT seconds waited); nothing is read\n");
  EXPECT_EQ(ReadFile(board.root + "/" + kHistoryFile), kBefore);
}

// --history with a bulletin waits for the board's lock before it reads: a signal there ends
// it with 128 + the signal's number, the old bulletins in place and no file of its own left.
TEST_F(HistoryTest, WeeklyBulletinsStopOnASignalWhileWaitingForTheBoard) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsLockIsAMutex);
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile, kBefore);
  WriteFile(board.gt + "/WEEK", "old");
  RunPlan plan = History({"7", "C:\\GT\\WEEK"});
  plan.fakeTime.clear();
  RunResult r = TermWhileWaitingForTheBoard(board, plan);
  EXPECT_EQ(r.exitCode, 143);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(board.gt + "/WEEK"), "old");
}

// A GT home that cannot be opened to lock it stops the weekly bulletins as it stops the runs.
TEST_F(HistoryTest, WeeklyBulletinsStopWhenTheGtHomeCannotBeLocked) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoUsers);
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  }
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile, kBefore);
  chmod((board.root + "/" + kHistoryFile).c_str(), 0644);
  chmod(board.root.c_str(), 0755);
  chmod((board.root + "/.harness").c_str(), 0777);
  chmod(board.gt.c_str(), 0311);
  RunPlan plan = History({"7", "C:\\GT\\WEEK"});
  plan.fakeTime.clear();
  if (geteuid() == 0)
    plan.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                    "@COMMAND@"};
  RunResult r = RunTabul(board, plan);
  chmod(board.gt.c_str(), 0755);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "tabul: --history: The GT home cannot be opened to lock it:  C:\\GT\\\n");
}

// --check --history DAYS BULLETIN tells what the weekly bulletins' run would meet: the
// history it reads and the three bulletins, one of them perhaps the history itself.
TEST_F(HistoryTest, CheckOfTheWeeklyBulletins) {
  TABUL_SKIP_ON_WINDOWS_BUILD("the check names host paths in the host's own form");
  Populate(board, {});
  WriteFile(board.root + "/" + kHistoryFile, kBefore);
  RunPlan plan = Plan({"--check", "--history", "7", "C:\\GT\\WEEK"});
  plan.expectDump = false;
  plan.printsOnStandardOutput = true;
  plan.env["TABUL_HISTORY"] = kHistoryFile;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const std::string& line :
       {"ok       history: history.csv in the current folder (" + board.root + "), 1 record; user ",
        std::string("ok       bulletin: C:\\GT\\WEEK is "),
        std::string("ok       bulletin: C:\\GT\\WEEK.CBS is "),
        std::string("ok       bulletin: C:\\GT\\WEEK.HTM is ")})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  plan.env["TABUL_HISTORY"] = "c/GT/week.cbs";
  rename((board.root + "/" + kHistoryFile).c_str(), (board.gt + "/WEEK.CBS").c_str());
  plan.changed = {};
  r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("problem  bulletin C:\\GT\\WEEK.CBS is the history c/GT/week.cbs; "
                       "--history writes no bulletin and ends with exit code 1"),
            std::string::npos)
      << r.out;
  // Names the board cannot list as written are warned of, as for the nightly bulletins.
  plan.args = {"--check", "--history", "7", "C:\\GT\\TRAFFICWEEK"};
  r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  for (const char* name : {"TRAFFICWEEK", "TRAFFICWEEK.CBS", "TRAFFICWEEK.HTM"})
    EXPECT_NE(r.out.find(std::string("\nwarning  bulletin C:\\GT\\") + name + ": " + name +
                         " is not a DOS name"),
              std::string::npos)
        << name << "\n"
        << r.out;
}

// A history on a full file system: --check and the run agree that the night cannot be added,
// and the run leaves the history as it was, and no journal.
TEST_F(HistoryTest, FullFileSystemCheckAgreesWithTheRun) {
  TABUL_SKIP_ON_WINDOWS_BUILD("a small file system is mounted for the test");
  if (!HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  const std::string full = board.root + "/full";
  mkdir(full.c_str(), 0755);
  if (std::system(
          ("mount -t tmpfs -o size=64k tmpfs " + ShellQuote(full) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "this user may not mount a small file system";
  struct Unmount {
    std::string at;
    ~Unmount() { std::system(("umount " + ShellQuote(at)).c_str()); }
  } unmount{full};
  NightBoard(board);
  // Its last block full too: the night needs a block of its own.
  const std::string history = kBefore + Repeat(kEarlier, 4096 / static_cast<int>(kEarlier.size()));
  const std::string filled = history + std::string(4096 - history.size() % 4096 - 1, 'x') + "\n";
  WriteFile(full + "/history.csv", filled);
  {
    const int fd = open((full + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  RunPlan check = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  check.expectDump = false;
  check.printsOnStandardOutput = true;
  check.env["TABUL_HISTORY"] = "full/history.csv";
  RunResult r = RunTabul(board, check);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("warning  history full/history.csv: its file system has 0 bytes left"),
            std::string::npos)
      << r.out;
  RunPlan night = AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS", "c/GT/tabul.err"});
  night.env["TABUL_HISTORY"] = "full/history.csv";
  EXPECT_EQ(RunTabul(board, night).exitCode, 1);
  EXPECT_EQ(ReadFile(board.gt + "/tabul.err"), "\r\nError:  File error:  full/history.csv\r\n");
  EXPECT_EQ(ReadFile(full + "/history.csv"), filled);
  EXPECT_FALSE(std::filesystem::exists(full + "/history.csv.TaBuL-night"));
}

// A writable history in a folder that takes no new file: the night goes in without a journal,
// and --check says what a kill while appending could then leave.
TEST_F(HistoryTest, HistoryInAFolderThatTakesNoJournal) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoUsers);
  std::vector<std::string> wrapper;
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "@COMMAND@"};
  }
  NightBoard(board);
  const std::string folder = board.root + "/kept";
  mkdir(folder.c_str(), 0755);
  WriteFile(folder + "/history.csv", kBefore);
  chmod((folder + "/history.csv").c_str(), 0666);
  chmod(folder.c_str(), 0555);
  std::system(("chmod -R a+rwX " + ShellQuote(board.root + "/c") + " " +
               ShellQuote(board.root + "/.harness"))
                  .c_str());
  chmod(board.root.c_str(), 0755);
  RunPlan check = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  check.expectDump = false;
  check.printsOnStandardOutput = true;
  check.env["TABUL_HISTORY"] = "kept/history.csv";
  check.wrapper = wrapper;
  RunResult r = RunTabul(board, check);
  EXPECT_NE(r.out.find("note     history kept/history.csv: user "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" may not create files in its folder, so the run appends without a "
                       "journal (kept/history.csv.TaBuL-night): a run killed while it appends "
                       "could then leave a part of a night"),
            std::string::npos)
      << r.out;
  RunPlan night = AfterMail({"c/GT/NEWS", "c/GT/NEWS.CBS"}, {"kept/history.csv"});
  night.env["TABUL_HISTORY"] = "kept/history.csv";
  night.wrapper = wrapper;
  EXPECT_EQ(RunTabul(board, night).exitCode, 0);
  chmod(folder.c_str(), 0755);
  // Run under another user, the run's clock is the host's: the night's time is its own.
  std::string after = ReadFile(folder + "/history.csv");
  for (std::size_t at = kBefore.size(); at < after.size(); at = after.find('\n', at) + 1)
    after.replace(at, 16, "2026-12-25T03:15");
  EXPECT_EQ(after, kBefore + kNightLines);
}

}  // namespace
}  // namespace harness
