// Inputs and outputs that are devices: a text input linked to a device that never ends stops the
// run cleanly instead of reading for ever, one linked to a plain file that reads for ever is read
// up to its size, and a bulletin linked to a device is never written.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

struct DeviceCase {
  const char* label;
  const char* file;  // relative to the board's root; replaced by a link to `device`
  const char* device;
  std::vector<std::string> args;
  int exitCode;
  std::string shown;  // a line of the final screen
  std::set<std::string> created;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
  *os << c.label;
}

const std::vector<std::string> kBefore = {"GT15", "BEFOREMAIL", "ROUTING.BBS"};
const std::vector<std::string> kAfter = {"GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"};

constexpr char kRefusesReads[] = "/sys/class/net/lo/speed";

// A stopped AFTERMAIL leaves no bulletin behind: they are put in place only by a complete run.
const DeviceCase kDeviceCases[] = {
    {"ControlConfigIsZeroDevice",
     "c/GT/GT.CNF",
     "/dev/zero",
     kBefore,
     1,
     "Error:  File error:  C:\\GT\\GT.CNF",
     {"c/GT/tabul.err"}},
    // A plain file whose read the kernel refuses: as broken as one that does not open.
    {"ControlConfigRefusesReads",
     "c/GT/GT.CNF",
     kRefusesReads,
     kAfter,
     1,
     "Error:  File error:  C:\\GT\\GT.CNF",
     {"c/GT/tabul.err"}},
    {"RoutingFileIsZeroDevice",
     "c/GT/ROUTING.BBS",
     "/dev/zero",
     kAfter,
     1,
     "Error:  File error:  C:\\GT\\ROUTING.BBS",
     {"c/GT/tabul.err"}},
    {"NetmailDirectoryIsZeroDevice",
     "c/GT/gtmdir.bbs",
     "/dev/zero",
     kAfter,
     1,
     "Error:  File error:  C:\\GT\\gtmdir.bbs",
     {"c/GT/tabul.err"}},
    // /dev/full fails every write with 101: exit code 5 shows that nothing was written to it.
    {"BulletinIsFullDevice",
     "NEWS",
     "/dev/full",
     kAfter,
     5,
     "Runtime error 005 at BeginBulletins.",
     {}},
    {"ColourBulletinIsNullDevice",
     "NEWS.CBS",
     "/dev/null",
     kAfter,
     5,
     "Runtime error 005 at BeginBulletins.",
     {}},
    // A plain file of size 0 that gives bytes for ever: read up to its size, it is empty (the
    // default colours, no areas, no netmail area).
    {"ControlConfigReadsForEver",
     "c/GT/GT.CNF",
     "/proc/self/pagemap",
     kAfter,
     0,
     "Total Messages Received:  8              TaBuL - traffic counted, see you soon!",
     {"NEWS", "NEWS.CBS"}},
    {"RoutingFileReadsForEver",
     "c/GT/ROUTING.BBS",
     "/proc/self/pagemap",
     kAfter,
     0,
     "Total Messages Received:  2              TaBuL - traffic counted, see you soon!",
     {"NEWS", "NEWS.CBS"}},
    {"NetmailDirectoryReadsForEver",
     "c/GT/gtmdir.bbs",
     "/proc/self/pagemap",
     kAfter,
     0,
     "Total Messages Received:  6              TaBuL - traffic counted, see you soon!",
     {"NEWS", "NEWS.CBS"}},
};

class DeviceTest : public BoardTest, public ::testing::WithParamInterface<DeviceCase> {};
using DeviceCheckTest = ::testing::Test;

constexpr char kEndless[] = "/proc/self/pagemap";

TEST_P(DeviceTest, DevicesFailToOpenAndNoReadRunsForEver) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoLinks);
  const DeviceCase& c = GetParam();
  if (access(c.device, F_OK) != 0) GTEST_SKIP() << c.device << " is not there";
  AreaPlan netmail{"NET", "", 5, 1, {"3.HMN"}};
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}}, &netmail);
  // The board's own spelling of the file, whatever its letter case.
  std::filesystem::path target = std::filesystem::path(board.root) / c.file;
  for (const auto& e : std::filesystem::directory_iterator(target.parent_path())) {
    std::string a = e.path().filename().string(), b = target.filename().string();
    for (char& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : b) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (a == b) target = e.path();
  }
  std::filesystem::remove(target);
  std::filesystem::create_symlink(c.device, target);

  RunPlan plan = Plan(c.args, c.created);
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, c.exitCode);
  bool found = false;
  for (int row = 1; row <= 25; ++row) found = found || RowText(r.dump, row) == c.shown;
  EXPECT_TRUE(found) << "no row shows: " << c.shown;
  EXPECT_TRUE(std::filesystem::is_symlink(target)) << "the link stays";
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceTest, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The check reads as the run does: up to the size a file had when it was opened.
TEST_F(DeviceCheckTest, CheckEndsOnFilesThatReadForEver) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoLinks);
  if (access(kEndless, R_OK) != 0) GTEST_SKIP() << kEndless << " is not readable";
  struct {
    const char* file;
    int exitCode;
    std::string said;  // a line of the check's answer
  } const cases[] = {
      {"c/GT/GT.CNF", 0, "ok       GT.CNF: C:\\GT\\GT.CNF is ROOT/c/GT/GT.CNF"},
      {"c/GT/ROUTING.BBS", 2,
       "warning  the routing file has no line \"MESSAGE DISTRIBUTION\"; the run has no echomail "
       "areas and reports the netmail area alone"},
      {"c/GT/gtmdir.bbs", 2,
       "warning  gtmdir.bbs has no netmail line (one whose third character is \"~\"), or it names "
       "no folder; the report leaves the netmail area out"},
  };
  for (const auto& c : cases) {
    Board board = MakeBoard();
    AreaPlan netmail{"NET", "", 5, 1, {"3.HMN"}};
    Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}}, &netmail);
    std::filesystem::remove(board.root + "/" + c.file);
    std::filesystem::create_symlink(kEndless, board.root + "/" + c.file);
    RunPlan plan = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"});
    plan.printsOnStandardOutput = true;
    plan.expectDump = false;
    RunResult r = RunTabul(board, plan);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.file;
    std::string out = r.out;
    ReplaceAll(&out, board.root, "ROOT");
    EXPECT_NE(out.find("\n" + c.said), std::string::npos) << c.file << ":\n" << out;
    RemoveBoard(board);
  }
}

// The check says what the run meets: a GT.CNF that opens but cannot be read stops it.
TEST_F(DeviceCheckTest, CheckSaysAConfigWhoseReadFailsStopsTheRun) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoLinks);
  if (access(kRefusesReads, R_OK) != 0) GTEST_SKIP() << kRefusesReads << " is not there";
  Board board = MakeBoard();
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}});
  std::filesystem::remove(board.gt + "/GT.CNF");
  std::filesystem::create_symlink(kRefusesReads, board.gt + "/GT.CNF");
  RunPlan plan = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "NEWS"});
  plan.printsOnStandardOutput = true;
  plan.expectDump = false;
  RunResult r = RunTabul(board, plan);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("\nproblem  reading GT.CNF C:\\GT\\GT.CNF fails; the run stops with "
                       "\"File error:  C:\\GT\\GT.CNF\""),
            std::string::npos)
      << r.out;
  RemoveBoard(board);
}

// A stop asked for by a signal comes during a long read too, not once the read is over: the
// routing file, without its section, would take minutes to read through.
TEST_F(DeviceCheckTest, SignalDuringALongReadStopsTheRun) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoSignals);
  // Outside the board, whose files the harness reads before and after the run.
  const std::string outside = MakeTempFolder("sparse");
  const std::string sparse = outside + "/ROUTING.BBS";
  WriteFile(sparse, "");
  std::error_code error;
  std::filesystem::resize_file(sparse, std::uintmax_t{1} << 40, error);  // 1 TiB of holes
  if (error) {
    RemoveTree(outside);
    GTEST_SKIP() << "no sparse file of 1 TiB here: " << error.message();
  }
  Board board = MakeBoard();
  Populate(board, {{"A", "Alpha", 10, 1, {"4.HMN"}}});
  std::filesystem::remove(board.gt + "/ROUTING.BBS");
  std::filesystem::create_symlink(sparse, board.gt + "/ROUTING.BBS");
  RunPlan plan = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  RunHandle run = StartTabul(board, plan);
  usleep(500 * 1000);  // well into the read
  kill(run.pid, SIGTERM);
  RunResult r = FinishTabul(&run);
  EXPECT_EQ(r.exitCode, 143);
  RemoveBoard(board);
  RemoveTree(outside);
}

}  // namespace
}  // namespace harness
