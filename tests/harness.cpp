// The whole-program harness: fixture boards, a run of the binary, what it left.
#include "tests/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace harness {

namespace {

// Start opens the output files inside this folder, so MakeBoard makes it up front. Walk leaves it
// out of snapshots, otherwise each run would seem to create its own dump and output files.
constexpr const char kHarnessDir[] = ".harness";
constexpr int kRunSeconds = 120;

// One entry of a snapshot of the board: its kind, permission bits and, for files, bytes.
struct Entry {
  char kind;  // 'f' file, 'd' folder, 'p' FIFO, 'l' link, 'o' other
  // Masked with 07777, so a chmod alone makes two entries differ.
  unsigned mode;
  std::string bytes;
  // Times are not compared: a file rewritten with the same bytes and permissions counts as
  // unchanged.
  bool operator==(const Entry& o) const {
    return kind == o.kind && mode == o.mode && bytes == o.bytes;
  }
};
using Snapshot = std::map<std::string, Entry>;

// Adds everything below root/rel to *snap, keyed by its "/"-separated path relative to root. A
// folder gets an entry of its own before its contents, so empty folders are seen too; one that
// cannot be opened contributes that entry alone.
void Walk(const std::string& root, const std::string& rel, Snapshot* snap) {
  std::string dir = rel.empty() ? root : root + "/" + rel;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  // The names are gathered and the folder closed before the recursion, so only one folder is open
  // at a time however deep the tree is.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    // Skipped at the top level only; a folder of that name deeper in the board is recorded like
    // any other.
    if (rel.empty() && n == kHarnessDir) continue;
    names.push_back(n);
  }
  closedir(d);
  for (const std::string& n : names) {
    std::string r = rel.empty() ? n : rel + "/" + n;
    struct stat st;
    // lstat records a link as itself instead of following it, so the walk cannot loop or leave the
    // board. An entry that has vanished since it was listed is passed over.
    if (lstat((root + "/" + r).c_str(), &st) != 0) continue;
    Entry e{'o', static_cast<unsigned>(st.st_mode & 07777), {}};
    // Only regular files are read; opening a FIFO here would block until something wrote to it.
    if (S_ISREG(st.st_mode)) {
      e.kind = 'f';
      e.bytes = ReadFile(root + "/" + r);
    } else if (S_ISDIR(st.st_mode)) {
      e.kind = 'd';
    } else if (S_ISFIFO(st.st_mode)) {
      e.kind = 'p';
    } else if (S_ISLNK(st.st_mode)) {
      e.kind = 'l';
    }
    (*snap)[r] = e;
    if (e.kind == 'd') Walk(root, r, snap);
  }
}

Snapshot TakeSnapshot(const std::string& root) {
  Snapshot s;
  Walk(root, "", &s);
  return s;
}

// A set iterates in sorted order, so equal sets give equal text, and a failed comparison shows
// both lists whole: a and b give "{a, b}", an empty set gives "{}".
std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& x : s) out += (out.empty() ? "" : ", ") + x;
  return "{" + out + "}";
}

// The host's own files, which no run may change, whatever a test expects.
bool IsHostFile(const std::string& path) {
  // Without a "/" rfind returns npos, and npos + 1 wraps to 0, which takes the whole path. The
  // name is then upper-cased, so "c/GT/gtmdir.bbs" is caught by ".BBS".
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto endsWith = [&](const char* tail) {
    std::size_t n = std::strlen(tail);
    return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
  };
  return name == "GT.CNF" || endsWith(".BBS") || endsWith(".CTL");
}

// Whether `path` matches `pattern`, "*" any run of characters and "?" one.
bool Matches(std::string_view pattern, std::string_view path) {
  if (pattern.empty()) return path.empty();
  // A "*" first stands for nothing, then takes one character and tries again. It crosses "/" as
  // well. With "a*c" against "abc": "c" fails on "bc", the star takes "b", and "c" matches "c".
  if (pattern[0] == '*')
    return Matches(pattern.substr(1), path) || (!path.empty() && Matches(pattern, path.substr(1)));
  return !path.empty() && (pattern[0] == '?' || pattern[0] == path[0]) &&
         Matches(pattern.substr(1), path.substr(1));
}

// Sorts every path that differs between the snapshots into created, removed or changed, then
// demands exactly the plan's sets. A planned file that the run did not touch therefore fails the
// test just as an unplanned one does.
void CheckFiles(const Snapshot& before, const Snapshot& after, const RunPlan& plan) {
  std::set<std::string> created, removed, changed;
  for (const auto& [path, entry] : after) {
    auto it = before.find(path);
    if (it == before.end())
      created.insert(path);
    else if (!(it->second == entry))
      changed.insert(path);
  }
  for (const auto& [path, entry] : before)
    if (!after.count(path)) removed.insert(path);
  // Matching paths leave all three sets before anything is checked, so they are neither required
  // nor reported.
  for (const std::string& pattern : plan.mayTouch)
    for (std::set<std::string>* touched : {&created, &removed, &changed})
      std::erase_if(*touched, [&](const std::string& path) { return Matches(pattern, path); });
  // Created files are not looked at here: the rule protects what was there before the run. Changed
  // and removed paths both come from `before`, so at() finds each of them.
  for (const std::set<std::string>* touched : {&changed, &removed})
    for (const std::string& path : *touched)
      if (IsHostFile(path) && before.at(path).kind == 'f') ADD_FAILURE() << "host file " << path;
  EXPECT_EQ(Join(created), Join(plan.created)) << "files created by the run";
  EXPECT_EQ(Join(removed), Join(plan.removed)) << "files removed by the run";
  EXPECT_EQ(Join(changed), Join(plan.changed)) << "files changed by the run";
}

}  // namespace

Board MakeBoard() {
  Board b;
  b.root = MakeTempFolder("board");
  // Going on with an empty root would make the folders at "/c/GT" on the host itself.
  if (b.root.empty()) return b;
  b.c = b.root + "/c";
  b.gt = b.c + "/GT";
  MakeDir(b.gt);
  MakeDir(b.root + "/" + kHarnessDir);
  return b;
}

void RemoveBoard(const Board& board) {
  RemoveTree(board.root);
}

// `n` must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Zero or a negative `n` gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again: "a" to "aa" turns "aba" into "aabaa". `from` must not be empty, since an empty string is
// found at every position and the loop would not end.
void ReplaceAll(std::string* s, const std::string& from, const std::string& to) {
  for (std::size_t p = s->find(from); p != std::string::npos; p = s->find(from, p + to.size()))
    s->replace(p, from.size(), to);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string AreaPath(const std::string& dir) {
  return "C:\\GT\\MSG\\" + dir;
}

// For example, "A" and "Alpha" give "C:\GT\MSG\A 1:100/1 ,;Alpha".
std::string RoutingLine(const std::string& dir, const std::string& name) {
  return AreaPath(dir) + " 1:100/1 ,;" + name;
}

std::string AreaFolder(const Board& board, const std::string& dir) {
  return board.gt + "/MSG/" + dir;
}

std::string AreaRel(const std::string& dir, const std::string& file) {
  return "c/GT/MSG/" + dir + (file.empty() ? "" : "/" + file);
}

// The folder has to come first, as the control file and the markers go into it. The markers are
// written without any bytes.
void AddArea(const Board& board, const AreaPlan& area, const std::string& controlName) {
  std::string folder = AreaFolder(board, area.dir);
  MakeDir(folder);
  WriteControlFile(folder + "/" + controlName, area.base, area.records);
  for (const std::string& m : area.markers) WriteFile(folder + "/" + m, "");
}

void WriteRouting(const Board& board, const std::vector<std::string>& lines) {
  std::vector<std::string> all = {"; routing of a test board", "MESSAGE DISTRIBUTION"};
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back("END");
  WriteFile(board.gt + "/ROUTING.BBS", Lines(all));
}

// One pass over `areas` makes both the folders and the routing lines, so the two agree. The
// netmail area gets a folder and a gtmdir.bbs line but no routing line. A test that wants a broken
// board deletes or overwrites files after this call.
void Populate(const Board& board, const std::vector<AreaPlan>& areas, const AreaPlan* netmail) {
  WriteFile(board.gt + "/GT.CNF", kGtCnf);
  std::vector<std::string> lines;
  for (const AreaPlan& a : areas) {
    AddArea(board, a);
    lines.push_back(RoutingLine(a.dir, a.name));
  }
  WriteRouting(board, lines);
  std::vector<std::string> dirs = {"01 C:\\GT\\MSG\\LOCAL Local Messages"};
  if (netmail) {
    AddArea(board, *netmail);
    // Folder "NET" without a name gives "NM~C:\GT\MSG\NET"; with the name "Mail" a space and
    // "Mail" follow.
    dirs.push_back("NM~" + AreaPath(netmail->dir) +
                   (netmail->name.empty() ? "" : " " + netmail->name));
  }
  WriteFile(board.gt + "/gtmdir.bbs", Lines(dirs));
}

// Nothing is special to the shell between single quotes except the quote itself, which is written
// by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'. An empty string
// becomes '', which still counts as an argument.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

bool HaveFaketime() {
  // The same path that RunCommand starts, so a true answer holds for the run as well.
  return access("/usr/bin/faketime", X_OK) == 0;
}

const std::string& Program() {
  // The environment is read once, at the first call; changing the variable later in the same
  // process has no effect.
  static const std::string program = [] {
    const char* chosen = std::getenv("TABUL_TEST_PROGRAM");
    return std::string(chosen && *chosen ? chosen : TABUL_BINARY);
  }();
  return program;
}

bool ProgramIsWindows() {
  const std::string& p = Program();
  auto endsWith = [&](std::string_view end) {
    return p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
  };
  return endsWith(".exe") || endsWith("-wine");
}

RunPlan Plan(std::vector<std::string> args, std::set<std::string> created) {
  RunPlan plan;
  plan.args = std::move(args);
  plan.created = std::move(created);
  return plan;
}

namespace {

// The harness's own files of one run, in root/.harness.
struct RunFiles {
  std::string dump, out, err, script, batch;
};

// `tag` keeps the files of runs at the same time on one board apart.
RunFiles FilesOf(const Board& board, const std::string& tag = "") {
  // The tag goes before ".cmd" but at the end of the other names: ".1" gives "screen.dump.1" and
  // "command.1.cmd", so the batch file keeps the extension that cmd goes by.
  const std::string own = board.root + "/" + kHarnessDir + "/";
  return {own + "screen.dump" + tag, own + "stdout" + tag, own + "stderr" + tag,
          own + "command.sh" + tag, own + "command" + tag + ".cmd"};
}

// The run's whole environment, "NAME=VALUE" each.
std::vector<std::string> RunEnvironment(const Board& board, const RunPlan& plan,
                                        const RunFiles& files) {
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"},
                                            {"HOME", board.root},
                                            {"TZ", "UTC"},
                                            {"TABUL_DRIVE_C", board.c},
                                            {"TABUL_SCREEN_DUMP", files.dump}};
  if (plan.setGtPath) env["GTPATH"] = plan.gtPath;
  // A Windows build runs in the Wine prefix that the tests were given (scripts/test --windows
  // boots it once), never in a prefix that Wine would make for each run.
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && ProgramIsWindows())
    env["WINEPREFIX"] = prefix;
#ifdef TABUL_SANITIZED
  // faketime preloads its library ahead of the sanitizer's runtime.
  if (!plan.fakeTime.empty()) env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
#endif
  // The plan comes after the defaults and may override any of them, and the removals come last, so
  // a name in both `env` and `unsetEnv` ends up absent.
  for (const auto& [k, v] : plan.env) env[k] = v;
  for (const std::string& k : plan.unsetEnv) env.erase(k);
  std::vector<std::string> strings;
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  return strings;
}

// What is started: the binary itself, faketime before it, or the plan's wrapper around a
// script that starts it.
struct Command {
  std::string exe;
  std::vector<std::string> argv;
};

// The Windows name under Wine, whose drive Z: is the root, of the host path `path`.
std::string WinePath(std::string path) {
  // For example, "/tmp/board/x" becomes "Z:\tmp\board\x".
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return "Z:" + path;
}

Command RunCommand(const RunPlan& plan, const RunFiles& files) {
  // The first case that applies wins: typed on Windows, then the wrapper, then faketime, then the
  // plain binary. The first two ignore `fakeTime`, and `argv0` counts only for the plain binary.
  // On other builds `typedOnWindows` changes nothing.
  Command command{Program(), {}};
  if (plan.typedOnWindows && ProgramIsWindows()) {
    // tabul.exe beside its Wine wrapper, or the program itself.
    std::string exe = Program();
    // Drops the five characters of "-wine": "tabul-wine" becomes "tabul.exe".
    if (exe.ends_with("-wine")) exe = exe.substr(0, exe.size() - 5) + ".exe";
    std::string line = "@" + WinePath(exe);
    for (const std::string& a : plan.args) line += " " + a;
    // The last line hands the program's exit code on as that of cmd. The "@" signs keep cmd from
    // echoing the lines to standard output.
    WriteFile(files.batch, line + "\r\n@exit /b %errorlevel%\r\n");
    command.exe = TABUL_SOURCE_DIR "/scripts/wine-run";
    command.argv = {command.exe, "cmd", "/c", WinePath(files.batch)};
    return command;
  }
  if (!plan.wrapper.empty()) {
    // With exec the program takes the shell's place and process number, so signals and the exit
    // status pass directly between it and the wrapper.
    std::string line = "exec " + ShellQuote(Program());
    for (const std::string& a : plan.args) line += " " + ShellQuote(a);
    WriteFile(files.script, "#!/bin/sh\n" + line + "\n");
    chmod(files.script.c_str(), 0755);
    // execve does not search PATH, so the wrapper's first element must be a path that works from
    // the board's root.
    command.exe = plan.wrapper[0];
    for (const std::string& a : plan.wrapper)
      command.argv.push_back(a == "@COMMAND@" ? files.script : a);
    return command;
  }
  if (!plan.fakeTime.empty()) {
    command.exe = "/usr/bin/faketime";
    command.argv = {"faketime", plan.fakeTime, Program()};
  } else {
    // Only the name that the program sees as its own changes; `exe` still holds the real path.
    command.argv = {plan.argv0.empty() ? Program() : plan.argv0};
  }
  command.argv.insert(command.argv.end(), plan.args.begin(), plan.args.end());
  return command;
}

// How the started process ended.
struct Ending {
  bool started = false;
  // The raw wait status, which Collect takes apart into an exit code or a signal.
  int status = 0;
  struct rusage usage {};
};

// Starts the command in a new session (no controlling terminal) in the board's root, standard
// input /dev/null and the outputs into the run files; -1 when it cannot be started.
pid_t Start(const Board& board, const RunPlan& plan, Command command,
            std::vector<std::string> environment, const RunFiles& files) {
  // The pointers lead into the strings of `command` and `environment`, which are this function's
  // own copies and must not change before execve. Both lists end in a null pointer, as execve
  // requires, and are built before the fork so that the child need not allocate.
  std::vector<char*> argv, envp;
  for (std::string& s : command.argv) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : environment) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return -1;
  }
  if (pid == 0) {
    // The child also becomes the leader of a new process group, which lets Wait kill it together
    // with its descendants in that group.
    setsid();
    // _exit leaves the test process's buffered output and exit handlers, copied by the fork,
    // alone. 126 stands for a failed preparation and 127 for a failed execve; either reaches the
    // test as the exit code.
    if (chdir(board.root.c_str()) != 0) _exit(126);
    if (plan.fileSizeLimit > 0) {
      // Set in the child, so the tests themselves stay unlimited, and kept across execve. It
      // covers every file the run writes, its dump and outputs included.
      struct rlimit limit = {static_cast<rlim_t>(plan.fileSizeLimit),
                             static_cast<rlim_t>(plan.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    int in = open("/dev/null", O_RDONLY);
    int out = open(files.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(files.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(command.exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for the started process at most kRunSeconds.
Ending Wait(pid_t pid) {
  Ending ending;
  ending.started = true;
  bool done = false;
  // 120 * 1000 polls with a sleep of 1 ms after each make at least two minutes; the polling itself
  // comes on top. wait4 is used because it also delivers the resource usage that Collect reports.
  for (int waited = 0; waited < kRunSeconds * 1000; ++waited) {
    if (wait4(pid, &ending.status, WNOHANG, &ending.usage) == pid) {
      done = true;
      break;
    }
    usleep(1000);
  }
  if (!done) {
    // The group goes first, then the process by itself in case it has not reached setsid yet. The
    // wait4 after that blocks until the process is reaped, so `status` is filled in here too and
    // Collect reports the signal as well.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    wait4(pid, &ending.status, 0, &ending.usage);
    ADD_FAILURE() << "the run did not end within " << kRunSeconds << " seconds";
  }
  return ending;
}

// The exit, the outputs and the dump of an ended run, each checked against the plan.
RunResult Collect(const RunPlan& plan, const Ending& ending, const RunFiles& files) {
  RunResult result;
  if (WIFEXITED(ending.status)) result.exitCode = WEXITSTATUS(ending.status);
  if (WIFSIGNALED(ending.status)) {
    result.signal = WTERMSIG(ending.status);
    ADD_FAILURE() << "the run was ended by signal " << result.signal;
  }
  result.maxRssKiB = ending.usage.ru_maxrss;
  result.out = ReadFile(files.out);
  result.err = ReadFile(files.err);
  // Under a wrapper the output may be the wrapper's own, so neither stream is checked; the test
  // can still read both in the result.
  if (plan.wrapper.empty()) {
    if (!plan.printsOnStandardOutput) {
      EXPECT_EQ(result.out, "") << "the program wrote to standard output";
    }
    if (!plan.printsOnStandardError) {
      EXPECT_EQ(result.err, "") << "the program wrote to standard error";
    }
  }
  std::string why;
  // StartTabul removed any older dump, so one found here comes from this run.
  if (!plan.expectDump)
    EXPECT_FALSE(Exists(files.dump)) << "a dump where none was asked for";
  else if (!ParseDump(ReadFile(files.dump), &result.dump, &why))
    ADD_FAILURE() << "screen dump: " << why;
  EXPECT_FALSE(Exists(files.dump + ".TaBuL-new")) << "the dump's temporary file is left";
  EXPECT_FALSE(Exists(files.dump + ".TaBuL-room")) << "the dump's reserved room is left";
  return result;
}

// `bytes` with every `root` in it written "@ROOT@": runs on two boards read alike.
std::string WithoutRoot(std::string bytes, const std::string& root) {
  ReplaceAll(&bytes, root, "@ROOT@");
  return bytes;
}

// With TABUL_TEST_KEEP set, what a run left goes to KEEP/<test>/<run>/: its exit code, the
// dump, the names the run created, removed or changed and the bytes of the files among them,
// and its clock ("host" or the fixed time), so that the runs of two builds can be compared
// byte for byte (scripts/compare-windows).
void Keep(const Board& board, const RunPlan& plan, const Snapshot& before, const Snapshot& after,
          const RunResult& result, const RunFiles& files) {
  const char* keep = std::getenv("TABUL_TEST_KEEP");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Does nothing unless a folder was asked for and a test is running.
  if (!keep || !*keep || !test) return;
  // Counts the runs of each test within this process, so its first run goes to folder 1, its
  // second to 2.
  static std::map<std::string, int> runs;
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // The names of parameterised tests contain "/", which would split the folder:
  // "Logs/OldLogTest.X/Plain" becomes "Logs.OldLogTest.X.Plain".
  for (char& ch : name)
    if (ch == '/') ch = '.';
  const std::string dir = std::string(keep) + "/" + name + "/" + std::to_string(++runs[name]) + "/";
  std::string names;
  for (const auto& [path, entry] : after) {
    auto it = before.find(path);
    if (it != before.end() && it->second == entry) continue;
    names += (it == before.end() ? "created " : "changed ") + path + "\n";
    if (entry.kind == 'f') WriteFile(dir + "files/" + path, WithoutRoot(entry.bytes, board.root));
  }
  for (const auto& [path, entry] : before)
    if (!after.count(path)) names += "removed " + path + "\n";
  WriteFile(dir + "names", names);
  WriteFile(dir + "exit", std::to_string(result.exitCode) + "\n");
  WriteFile(dir + "clock", (plan.fakeTime.empty() ? "host" : plan.fakeTime) + "\n");
  if (Exists(files.dump)) WriteFile(dir + "dump", WithoutRoot(ReadFile(files.dump), board.root));
}

}  // namespace

// What FinishTabul needs from the start of the run. Board and plan are copies, so the caller's own
// may change or go away while the run is under way.
struct RunState {
  Board board;
  RunPlan plan;
  RunFiles files;
  Snapshot before;
};

RunHandle StartTabul(const Board& board, const RunPlan& plan, const RunHandle* sameStartAs) {
  // Numbers the runs that share a start, giving them the tags ".1", ".2" and so on; a run without
  // `sameStartAs` has no tag.
  static int together = 0;
  auto state = std::make_shared<RunState>();
  state->board = board;
  state->plan = plan;
  state->files = FilesOf(board, sameStartAs ? "." + std::to_string(++together) : "");
  // A dump left by an earlier run on this board would otherwise pass for this run's.
  unlink(state->files.dump.c_str());
  // Taken before the process starts, or files it makes early would seem to have been there
  // already. A run that joins another takes over that one's snapshot, because the first may
  // already have altered the board.
  state->before = sameStartAs ? sameStartAs->state->before : TakeSnapshot(board.root);
  RunHandle handle;
  handle.state = state;
  handle.pid = Start(board, plan, RunCommand(plan, state->files),
                     RunEnvironment(board, plan, state->files), state->files);
  return handle;
}

RunResult FinishTabul(RunHandle* handle, std::source_location where) {
  ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                               "whole-program run");
  // A failed fork was reported by Start, and a handle that is already finished has no process
  // left; both give a default result with exit code -1.
  if (handle->pid < 0 || !handle->state) return RunResult();
  const RunState& state = *handle->state;
  const Ending ending = Wait(handle->pid);
  // The process is reaped and the system may give its number to another one, so a later signal
  // through this handle must not use it.
  handle->pid = -1;
  RunResult result = Collect(state.plan, ending, state.files);
  // Only after Wait, when the process has ended and its last writes are in place.
  const Snapshot after = TakeSnapshot(state.board.root);
  CheckFiles(state.before, after, state.plan);
  Keep(state.board, state.plan, state.before, after, result, state.files);
  return result;
}

RunResult RunTabul(const Board& board, const RunPlan& plan, std::source_location where) {
  RunHandle handle = StartTabul(board, plan);
  return FinishTabul(&handle, where);
}

}  // namespace harness
