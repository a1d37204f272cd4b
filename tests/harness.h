// Whole-program test harness: small board installations in a temporary folder, a run of the
// built binary on one of them without a terminal, and the screen dump it leaves.
#ifndef TABUL_TESTS_HARNESS_H_
#define TABUL_TESTS_HARNESS_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/colours.h"
#include "testsupport/host_files.h"
#include "testsupport/param_label.h"
#include "testsupport/screen_dump.h"
#include "testsupport/temp_folder.h"

namespace harness {

// Temporary folders, host files, colours and the dump reader are the test support's.
using namespace testsupport;

/// A temporary installation. The run's current directory is `root`; drive C: is `c`;
/// the GT home "C:\GT" is `gt`. The harness keeps its own files in root/.harness, which
/// the file checks leave out.
struct Board {
  std::string root;
  std::string c;
  std::string gt;
};

/// A message area of a made-up board: its folder c/GT/MSG/<dir>, its display name, a control
/// file whose high message number is base + records - 1, and marker files already present.
struct AreaPlan {
  std::string dir;
  std::string name;
  int base = 1;
  int records = 1;
  std::vector<std::string> markers = {};
};

/// Makes a fresh temporary folder with c/GT; fails the test when it cannot.
Board MakeBoard();
/// Removes the whole folder, read-only entries included.
void RemoveBoard(const Board& board);

/// `n` spaces.
std::string Spaces(int n);
/// `s` `n` times over.
std::string Repeat(const std::string& s, int n);
/// Replaces every `from` in *s by `to`.
void ReplaceAll(std::string* s, const std::string& from, const std::string& to);
/// Each line followed by CR LF.
std::string Lines(const std::vector<std::string>& lines);
/// The DOS path of an area folder: "C:\GT\MSG\" + dir.
std::string AreaPath(const std::string& dir);
/// A routing file line for an area: its DOS path, a node number, "," and ";" + name.
std::string RoutingLine(const std::string& dir, const std::string& name);
/// The host folder of an area: c/GT/MSG/<dir>.
std::string AreaFolder(const Board& board, const std::string& dir);
/// The path of an area's folder or file relative to the board's root, as the file checks
/// name it: "c/GT/MSG/<dir>" or "c/GT/MSG/<dir>/<file>".
std::string AreaRel(const std::string& dir, const std::string& file = "");

/// Makes the area's folder, its control file (`controlName`) and its markers.
void AddArea(const Board& board, const AreaPlan& area,
             const std::string& controlName = "MESSAGE.CTL");
/// The routing file c/GT/ROUTING.BBS: a comment, "MESSAGE DISTRIBUTION", `lines`, "END".
void WriteRouting(const Board& board, const std::vector<std::string>& lines);
/// A whole board: GT.CNF (kGtCnf), ROUTING.BBS listing `areas`, every area folder, and
/// gtmdir.bbs with a local area line and, when `netmail` is given, its "~" line naming it
/// by `netmail->name` (no name given when that is empty).
void Populate(const Board& board, const std::vector<AreaPlan>& areas,
              const AreaPlan* netmail = nullptr);

/// How to start the program, and which files the run may create, remove or change (paths
/// relative to the board's root, "/"-separated). Every other file must be left alone.
struct RunPlan {
  std::vector<std::string> args;
  std::string argv0;  ///< empty: the binary's path
  std::string gtPath = "C:\\GT";
  bool setGtPath = true;                   ///< false: GTPATH not in the environment
  std::map<std::string, std::string> env;  ///< added to the environment
  std::set<std::string> unsetEnv;          ///< taken out of the environment
  std::string fakeTime;                    ///< e.g. "1996-03-07 09:05:00": run under faketime
  std::set<std::string> created, removed, changed;
  /// Files whose names match one of these patterns (WildcardMatch's "*" and "?", over the whole
  /// path) may be created, removed or changed or not: a run stopped at a moment of its choosing.
  std::set<std::string> mayTouch;
  /// When given, started instead of the binary, with "@COMMAND@" standing for a shell script
  /// that runs the binary with its arguments; its standard output is then not checked.
  std::vector<std::string> wrapper;
  long fileSizeLimit = 0;  ///< when above 0, the largest file the run may write (RLIMIT_FSIZE)
  bool expectDump = true;  ///< false: the run is not to leave a dump where the harness looks
  bool printsOnStandardOutput = false;  ///< --help, --version, --check: the answer goes there
  bool printsOnStandardError = false;   ///< an unknown option, --history: complaints go there
  /// A Windows build is started from a line of a batch file, its path then `args` joined by
  /// single spaces, as a sysop types it: the tail then reaches it as typed, not as Wine quotes
  /// separate arguments. Arguments must hold nothing that the batch file reads (% ^ & | < > ").
  bool typedOnWindows = false;
};

struct RunResult {
  int exitCode = -1;  ///< -1 when the process did not exit by itself
  int signal = 0;
  std::string out, err;
  Dump dump;
  long maxRssKiB = 0;
};

/// Runs the binary on the board: in a new session (no controlling terminal), current
/// directory the board's root, an environment of only PATH, HOME, TZ=UTC, GTPATH,
/// TABUL_DRIVE_C, TABUL_SCREEN_DUMP and `plan.env` (and WINEPREFIX, when set, for a Windows
/// build), standard input /dev/null. Fails the test
/// when the process writes to standard output or error, leaves no readable dump (or the
/// dump's temporary file), runs longer than two minutes, or when the files under the root
/// differ from before other than by exactly `plan.created`, `plan.removed` and `plan.changed`.
RunResult RunTabul(const Board& board, const RunPlan& plan,
                   std::source_location where = std::source_location::current());
struct RunState;
/// A run started by StartTabul and not yet finished.
struct RunHandle {
  int pid = -1;  ///< the process, for signals; -1 once finished
  std::shared_ptr<RunState> state;
};
/// Starts what RunTabul runs and returns at once. Runs started at the same time on one board
/// pass the first one's handle as `sameStartAs`: they then keep their dumps apart and all
/// compare the files with the board as it was when the first one started.
RunHandle StartTabul(const Board& board, const RunPlan& plan,
                     const RunHandle* sameStartAs = nullptr);
/// Waits for the run and checks it as RunTabul does.
RunResult FinishTabul(RunHandle* handle,
                      std::source_location where = std::source_location::current());

/// A RunPlan with these arguments and the files the run is to create.
RunPlan Plan(std::vector<std::string> args, std::set<std::string> created = {});

/// `s` quoted for the shell.
std::string ShellQuote(const std::string& s);
/// True when /usr/bin/faketime is there.
bool HaveFaketime();
/// The program under test: $TABUL_TEST_PROGRAM when it is set and not empty (such as the Wine
/// wrapper of a Windows build), otherwise this build's own binary.
const std::string& Program();
/// True when the program under test is a Windows build: TABUL_TEST_PROGRAM names a file ending
/// in ".exe" or "-wine" (the build's Wine wrapper).
bool ProgramIsWindows();
/// The host path `path` as the program under test writes it: a Windows build under Wine
/// names it on drive Z: in backslashes.
std::string ShownPath(const std::string& path);
/// Skips the test, giving `reason`, when the program under test is a Windows build (decided
/// at run time, unlike the unit tests' TABUL_SKIP_ON_WINDOWS of testsupport/host_skips.h).
#define TABUL_SKIP_ON_WINDOWS_BUILD(reason)                                        \
  do {                                                                             \
    if (::harness::ProgramIsWindows()) GTEST_SKIP() << "on Windows: " << (reason); \
  } while (0)
/// The reasons that several skips on Windows share.
inline constexpr char kWindowsHasNoFifos[] = "Windows has no FIFOs";
inline constexpr char kWindowsHasNoLinks[] =
    "symbolic links in a board, to devices or of other users: Windows has neither";
inline constexpr char kWindowsHasNoTerminal[] =
    "no controlling terminal or pseudo-terminal; the console is CONOUT$";
inline constexpr char kWindowsHasNoUsers[] =
    "a run as another user, and POSIX permission bits: Wine's prefix serves its owner alone, "
    "and Windows keeps ACLs instead";
inline constexpr char kWindowsLockIsAMutex[] =
    "the test holds the board's lock with flock; a Windows run's lock is a named mutex";
inline constexpr char kWindowsHasNoSizeLimit[] =
    "no file size limit; under Wine the limit ends Wine itself";
inline constexpr char kWindowsHasNoSignals[] =
    "POSIX signals: a Windows run gets console events instead (platform/core/signals_win_test.cpp)";
inline constexpr char kNotTheProgram[] =
    "tests the Linux install or the sources, not the program under test";

/// A test with its own board, removed afterwards.
struct BoardTest : ::testing::Test {
  Board board;
  void SetUp() override { board = MakeBoard(); }
  void TearDown() override { RemoveBoard(board); }
};

}  // namespace harness

#endif  // TABUL_TESTS_HARNESS_H_
