// tabul --serve alone: requests written as the DOS side writes them, answered in place.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/dos_batch.h"
#include "tests/harness.h"

namespace harness {
namespace {

using std::chrono::milliseconds;

const char kCommandsRun[] =
    "this board's server runs TABUL GT15 BEFOREMAIL ROUTING.BBS; TABUL GT15 AFTERMAIL "
    "ROUTING.BBS C:\\GT\\BULL\\NEWS; TABUL --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS";

struct Server {
  pid_t pid = -1;
  std::string log;     // its standard error
  std::string folder;  // the request folder on the host
};

// Starts the server on the board, as the service starts it, and waits until it serves.
Server StartServer(const Board& board, std::map<std::string, std::string> extra = {}) {
  Server s;
  MakeDir(board.root + "/.harness");
  s.log = board.root + "/.harness/serve.log";
  s.folder = board.gt + "/TABUL";
  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"},
                                            {"HOME", board.root},
                                            {"TZ", "UTC"},
                                            {"TABUL_DRIVE_C", board.c},
                                            {"LOGDIR", board.root + "/log"}};
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && ProgramIsWindows())
    env["WINEPREFIX"] = prefix;
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> strings;
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& e : strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = Program();
  std::string word = "--serve";
  char* argv[] = {program.data(), word.data(), nullptr};
  s.pid = fork();
  if (s.pid == 0) {
    setsid();
    if (chdir(board.root.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int err = open(s.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(err, 1);
    dup2(err, 2);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  for (int i = 0; i < 600 && ReadFile(s.log).find("serves ") == std::string::npos; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_NE(ReadFile(s.log).find("serves "), std::string::npos) << ReadFile(s.log);
  return s;
}

// Ends the server with `signal` and gives its exit code (-1: it did not end within 30 s).
int StopServer(Server* s, int signal = SIGTERM) {
  if (s->pid <= 0) return -1;
  kill(s->pid, signal);
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    if (waitpid(s->pid, &status, WNOHANG) == s->pid) {
      s->pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(s->pid, SIGKILL);
  waitpid(s->pid, nullptr, 0);
  s->pid = -1;
  return -1;
}

// A test whose server is stopped however it ends.
struct ServeTest : BoardTest {
  Server server;
  void TearDown() override {
    if (server.pid > 0) StopServer(&server, SIGKILL);
    BoardTest::TearDown();
  }
  void Start(std::map<std::string, std::string> extra = {}) {
    server = StartServer(board, std::move(extra));
  }
};

// Writes a request as the DOS side does: its wait and its command tail into ID.TMP, renamed
// to ID.REQ. Returns the request's path.
std::string Ask(const Server& s, const std::string& id, const std::string& tail, int wait = 120) {
  std::string tmp = s.folder + "/" + id + ".TMP", req = s.folder + "/" + id + ".REQ";
  WriteFile(tmp, std::to_string(wait) + "\r\n" + tail + "\r\n");
  EXPECT_EQ(rename(tmp.c_str(), req.c_str()), 0);
  return req;
}

struct Answer {
  bool ok = false;
  int code = -1, row = 0, column = 0;
  std::string cells;  // 4000 bytes, character and attribute of each cell
  std::string Row(int r) const {
    std::string text;
    for (int c = 0; c < 80; ++c) text += cells[static_cast<std::size_t>(((r - 1) * 80 + c) * 2)];
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The rows one after the other, a row of 80 characters going on in the next.
  std::string Text() const {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += Row(r) + (Row(r).size() == 80 ? "" : "\n");
    return all;
  }
};

// The answer in `path` once it is whole; not ok when none came within `seconds`.
Answer AwaitAnswer(const std::string& path, int seconds = 60) {
  Answer a;
  const std::string id = path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 5);
  for (int i = 0; i < seconds * 100; ++i) {
    std::string bytes = Exists(path) ? ReadFile(path) : "";
    if (bytes.size() == 18 + 4000 + 6 + id.size() && bytes.starts_with("ANSWER ") &&
        bytes.ends_with("END " + id + "\r\n")) {
      a.ok = std::sscanf(bytes.c_str(), "ANSWER %d %d %d", &a.code, &a.row, &a.column) == 3;
      a.cells = bytes.substr(18, 4000);
      return a;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  ADD_FAILURE() << "no answer in " << path;
  return a;
}

// Waits until the server's log holds `text`; false after `seconds`.
bool AwaitLog(const Server& s, const std::string& text, int seconds = 60) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (ReadFile(s.log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

// Every file under `dir` and its bytes, the request folder left out.
void Snapshot(const std::string& dir, const std::string& skip,
              std::map<std::string, std::string>* files) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    if (path == skip) continue;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      Snapshot(path, skip, files);
    else
      (*files)[path] = ReadFile(path);
  }
  closedir(d);
}

std::map<std::string, std::string> BoardFiles(const Board& board) {
  std::map<std::string, std::string> files;
  Snapshot(board.c, board.gt + "/TABUL", &files);
  return files;
}

void SampleBoard(const Board& board) {
  AreaPlan netmail{"NET", "", 7, 1, {"7.HMN"}};
  Populate(board, {{"A", "Alpha", 40, 3, {"39.HMN"}}, {"B", "Beta", 20, 1, {"20.HMN"}}}, &netmail);
  MakeDir(board.gt + "/BULL");
}

// Holds the board's lock, as a run in hand does, until it goes out of scope.
struct BoardLock {
  int fd = -1;
  explicit BoardLock(const Board& board) {
    fd = open(board.gt.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot lock the board";
  }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~BoardLock() { Release(); }
};

// Waits until `path` reads as a running request; false after `seconds`.
bool AwaitRunning(const std::string& path, int seconds = 30) {
  for (int i = 0; i < seconds * 1000; ++i) {
    if (Exists(path) && ReadFile(path).starts_with("RUNNING ")) return true;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return false;
}

TEST_F(ServeTest, ANightIsAnsweredWithEachRunsScreenAndCode) {
  SampleBoard(board);
  Start();
  EXPECT_EQ(Entries(board.gt + "/TABUL"), std::vector<std::string>{});
  struct stat st {};
  ASSERT_EQ(stat(server.folder.c_str(), &st), 0);
  if (!ProgramIsWindows()) {
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // Windows keeps an ACL instead
  }

  Answer before = AwaitAnswer(Ask(server, "1ABC0001", "gt15 beforemail routing.bbs"));
  EXPECT_EQ(before.code, 0);
  EXPECT_TRUE(Exists(AreaFolder(board, "A") + "/42.HMN"));
  EXPECT_NE(before.Text().find("Alpha"), std::string::npos) << before.Text();
  // The screen is the run's own: the same as the one a run by hand leaves.
  RunPlan again = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  again.mayTouch = {"c/GT/MSG/*"};
  RunResult byHand = RunTabul(board, again);
  std::string handCells;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      handCells += byHand.dump.text[r][static_cast<std::size_t>(c)];
      handCells += byHand.dump.attr[r][static_cast<std::size_t>(c)];
    }
  EXPECT_EQ(before.cells, handCells);
  EXPECT_EQ(before.row, byHand.dump.cursorRow);
  EXPECT_EQ(before.column, byHand.dump.cursorColumn);

  Answer after =
      AwaitAnswer(Ask(server, "1ABC0002", "GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS"));
  EXPECT_EQ(after.code, 0);
  EXPECT_TRUE(Exists(board.gt + "/BULL/NEWS"));
  EXPECT_TRUE(Exists(board.gt + "/BULL/NEWS.CBS"));
  EXPECT_NE(after.Text().find("Total Messages Received:  0"), std::string::npos) << after.Text();

  Answer check =
      AwaitAnswer(Ask(server, "1ABC0003", "--CHECK GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS"));
  EXPECT_EQ(check.code, 0);
  EXPECT_NE(check.Text().find("TaBuL v.08 checks the run"), std::string::npos) << check.Text();

  const int stopped = StopServer(&server);
  if (!ProgramIsWindows()) {
    EXPECT_EQ(stopped, 0);  // Wine itself ends on SIGTERM
  }
  std::string log = ReadFile(server.log);
  EXPECT_NE(log.find("1ABC0001.REQ gt15 beforemail routing.bbs: exit 0 in "), std::string::npos)
      << log;
  EXPECT_NE(log.find("1ABC0002.REQ GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS: exit 0"),
            std::string::npos)
      << log;
  if (!ProgramIsWindows()) {
    EXPECT_NE(log.find("stopped by signal 15"), std::string::npos) << log;
  }
}

TEST_F(ServeTest, RefusedAndUnreadableRequestsGet64AndLeaveTheBoardAsItWas) {
  SampleBoard(board);
  Start();
  const auto before = BoardFiles(board);
  struct Case {
    std::string bytes;  // the whole request file
    std::string asked;  // what the answer's line names
  } cases[] = {
      {"120\r\nGT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF\r\n",
       "TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF"},
      {"120\r\nGT15 AFTERMAIL ROUTING.BBS /etc/passwd\r\n",
       "TABUL GT15 AFTERMAIL ROUTING.BBS /etc/passwd"},
      {"120\r\nGT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS P\r\n",
       "TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS P"},
      {"120\r\nGT15 BEFOREMAIL ROUTING.BBS;rm -rf /\r\n",
       "TABUL GT15 BEFOREMAIL ROUTING.BBS;rm -rf /"},
      {"120\r\n--history 7 C:\\GT\\GT.CNF\r\n", "TABUL --history 7 C:\\GT\\GT.CNF"},
      {"120\r\nGTPATH=C:\\ GT15 BEFOREMAIL ROUTING.BBS\r\n",
       "TABUL GTPATH=C:\\ GT15 BEFOREMAIL ROUTING.BBS"},
      {"120\r\n\r\n", "TABUL : "},
      {"120\r\nGT15 BEFOREMAIL ROUTING.BBS\xDB\r\n", "TABUL GT15 BEFOREMAIL ROUTING.BBS\\xDB"},
      {std::string("120\r\nGT15 BEFOREMAIL\0 ROUTING.BBS\r\n", 34), "a request holding a byte"},
      {"120\r\nGT15 BEFOREMAIL\x7F ROUTING.BBS\r\n", "a request holding a byte"},
      {"GT15 BEFOREMAIL ROUTING.BBS\r\n", "a request without its wait"},
      {"0\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n", "a request without its wait"},
      {"120\r\n" + std::string(1100, 'X') + "\r\n", "a request of more than 1 KiB"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string id = "1REF" + std::to_string(10 + n++);
    std::string path = server.folder + "/" + id + ".REQ";
    WriteFile(server.folder + "/" + id + ".TMP", c.bytes);
    ASSERT_EQ(rename((server.folder + "/" + id + ".TMP").c_str(), path.c_str()), 0);
    Answer a = AwaitAnswer(path);
    EXPECT_EQ(a.code, 64) << Printable(c.bytes);
    std::string text = a.Text();
    EXPECT_TRUE(text.starts_with("TaBuL on the host refused " + c.asked)) << text;
    EXPECT_NE(text.find(kCommandsRun), std::string::npos) << text;
    EXPECT_EQ(a.Row(a.row), "");  // the cursor on the row after the line
    EXPECT_NE(a.Row(a.row - 1), "");
  }
  // Nothing but a plain file is read or written: a link, a FIFO and a folder are left alone
  // (Wine shows a link as the file it leads to, and has no FIFOs).
  if (!ProgramIsWindows()) {
    WriteFile(board.root + "/elsewhere", "120\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n");
    ASSERT_EQ(symlink((board.root + "/elsewhere").c_str(), (server.folder + "/1LINK.REQ").c_str()),
              0);
    ASSERT_EQ(mkfifo((server.folder + "/1FIFO.REQ").c_str(), 0600), 0);
  }
  MakeDir(server.folder + "/1DIR.REQ");
  // A name that anything may have made reaches the log without its control bytes (Windows
  // allows none in a name).
  if (!ProgramIsWindows()) {
    const std::string odd = server.folder + "/\x1B[2J\x07.REQ";
    WriteFile(odd, "120\r\nGT15 BEFOREMAIL ROUTING.BBS \x9B\r\n");
    EXPECT_EQ(AwaitAnswer(odd).code, 64);
    ASSERT_TRUE(AwaitLog(server, "\\x1B[2J\\x07.REQ refused GT15 BEFOREMAIL ROUTING.BBS \\x9B"))
        << Printable(ReadFile(server.log));
    EXPECT_EQ(ReadFile(server.log).find('\x1B'), std::string::npos);
  }
  if (!ProgramIsWindows()) {
    ASSERT_TRUE(AwaitLog(server, "1FIFO.REQ refused a request that cannot be read"));
    ASSERT_TRUE(AwaitLog(server, "1LINK.REQ refused a request that cannot be read"));
    EXPECT_EQ(ReadFile(board.root + "/elsewhere"), "120\r\nGT15 BEFOREMAIL ROUTING.BBS\r\n");
  }
  EXPECT_EQ(BoardFiles(board), before);
  // The server goes on: the next good request is answered.
  Answer good = AwaitAnswer(Ask(server, "1GOOD", "GT15 BEFOREMAIL ROUTING.BBS"));
  EXPECT_EQ(good.code, 0);
  EXPECT_TRUE(Exists(AreaFolder(board, "A") + "/42.HMN"));
}

TEST_F(ServeTest, OnlyTheCommandsTheSettingsNameRunWithTheirWords) {
  SampleBoard(board);
  MakeDir(board.c + "/BBS");
  Start({{"TABUL_SERVE_COMMANDS", "afterMail"},
         {"BULLETIN", "C:\\BBS\\TODAY"},
         {"TABUL_SERVE", "C:\\BBS\\REQUESTS"}});
  server.folder = board.c + "/BBS/REQUESTS";
  Answer refused = AwaitAnswer(Ask(server, "1N1", "GT15 BEFOREMAIL ROUTING.BBS"));
  EXPECT_EQ(refused.code, 64);
  EXPECT_NE(refused.Text().find("this board's server runs TABUL GT15 AFTERMAIL ROUTING.BBS "
                                "C:\\BBS\\TODAY\n"),
            std::string::npos)
      << refused.Text();
  EXPECT_FALSE(Exists(AreaFolder(board, "A") + "/42.HMN"));
  Answer after = AwaitAnswer(Ask(server, "1N2", "GT15 AFTERMAIL ROUTING.BBS c:\\bbs\\today"));
  EXPECT_EQ(after.code, 0);
  // The run took the setting's own spelling.
  EXPECT_TRUE(Exists(board.c + "/BBS/TODAY"));
}

TEST_F(ServeTest, AStoppedRunIsAnsweredWithItsCodeAndItsScreenKept) {
  SampleBoard(board);
  RemoveBoard(board);  // no GT home at all: the run stops at once
  board = MakeBoard();
  std::filesystem::remove_all(board.gt);
  MakeDir(board.c);
  Start({{"TABUL_SERVE", "C:\\REQUESTS"}});
  server.folder = board.c + "/REQUESTS";
  Answer a = AwaitAnswer(Ask(server, "1STOP", "GT15 BEFOREMAIL ROUTING.BBS"));
  EXPECT_EQ(a.code, 1);
  EXPECT_NE(a.Text().find("SYSOP:  File NOT found:  C:\\GT\\GT.CNF"), std::string::npos)
      << a.Text();
  ASSERT_TRUE(AwaitLog(server, "its screen is kept in "));
  std::vector<std::string> kept = Entries(board.root + "/log");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].starts_with("screen.") && kept[0].ends_with(".before")) << kept[0];
}

TEST_F(ServeTest, ARequestWhoseCallerHasGivenUpIsNeverRun) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsLockIsAMutex);
  SampleBoard(board);
  Start({{"TABUL_LOCK_WAIT", "60"}});
  BoardLock lock(board);
  // The first run waits for the lock; meanwhile the others wait in the server.
  std::string first = Ask(server, "1W1", "GT15 BEFOREMAIL ROUTING.BBS");
  ASSERT_TRUE(AwaitRunning(first));
  std::string withdrawn = Ask(server, "1W2", "GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS");
  // Its caller waits 11 s, and 2 of them have gone: less than 10 s are left at its start.
  std::string late =
      Ask(server, "1W3", "--check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS", 11);
  struct timeval past[2] = {{time(nullptr) - 2, 0}, {time(nullptr) - 2, 0}};
  ASSERT_EQ(utimes(late.c_str(), past), 0);
  std::this_thread::sleep_for(milliseconds(1500));  // the server has seen both
  ASSERT_EQ(unlink(withdrawn.c_str()), 0);
  lock.Release();
  EXPECT_EQ(AwaitAnswer(first).code, 0);
  ASSERT_TRUE(AwaitLog(
      server, "1W2.REQ GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS: withdrawn by its caller"))
      << ReadFile(server.log);
  ASSERT_TRUE(
      AwaitLog(server, "1W3.REQ --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS: not run"))
      << ReadFile(server.log);
  EXPECT_FALSE(Exists(board.gt + "/BULL/NEWS"));
  // The late one is left as its caller wrote it, for the caller to take back.
  EXPECT_EQ(ReadFile(late), "11\r\n--check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS\r\n");

  // One withdrawn just as the server marks it running: the caller had looked at it just before.
  std::string racing = Ask(server, "1W4", "GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS");
  ASSERT_TRUE(AwaitRunning(racing));
  ASSERT_EQ(unlink(racing.c_str()), 0);
  ASSERT_TRUE(AwaitLog(
      server, "1W4.REQ GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS: withdrawn by its caller"))
      << ReadFile(server.log);
  EXPECT_FALSE(Exists(board.gt + "/BULL/NEWS"));
  EXPECT_FALSE(Exists(racing));
}

TEST_F(ServeTest, ARequestLeftRunningByAKilledServerIsAnsweredWith70) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsLockIsAMutex);
  SampleBoard(board);
  Start();
  std::string path;
  {
    BoardLock lock(board);
    path = Ask(server, "1K1", "GT15 BEFOREMAIL ROUTING.BBS");
    ASSERT_TRUE(AwaitRunning(path));
    EXPECT_EQ(StopServer(&server, SIGKILL), 128 + SIGKILL);
  }
  Start();
  Answer a = AwaitAnswer(path);
  EXPECT_EQ(a.code, 70);
  EXPECT_EQ(a.Row(1), "the run was cut short on the host; see its log");
  EXPECT_EQ(a.row, 2);
  EXPECT_TRUE(AwaitLog(server, "1K1.REQ left running by an earlier server: exit 70"));
}

// An answer that no caller took (its DOS session died) does not stay in the request folder for
// ever; one just written stays for its caller.
TEST_F(ServeTest, AnAnswerNoCallerTookIsRemovedOnceEveryWaitHasRunOut) {
  SampleBoard(board);
  Start();
  const std::string old =
      Ask(server, "1OLD", "--CHECK GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS");
  ASSERT_TRUE(AwaitAnswer(old).ok);
  const std::string kept =
      Ask(server, "1NEW", "--CHECK GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS");
  ASSERT_TRUE(AwaitAnswer(kept).ok);
  StopServer(&server);
  const timeval longAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(old.c_str(), longAgo), 0);
  Start();
  EXPECT_TRUE(AwaitLog(server, "1OLD.REQ: its caller never took the answer; removed"));
  EXPECT_FALSE(Exists(old));
  EXPECT_TRUE(Exists(kept));
}

TEST_F(ServeTest, ARunWaitsForTheBoardsLockAsARunDoes) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsLockIsAMutex);
  SampleBoard(board);
  Start({{"TABUL_LOCK_WAIT", "1"}});
  BoardLock lock(board);
  Answer busy = AwaitAnswer(Ask(server, "1L1", "GT15 BEFOREMAIL ROUTING.BBS"));
  EXPECT_EQ(busy.code, 1);
  EXPECT_NE(busy.Text().find("SYSOP:  Another TaBuL run is still working on C:\\GT\\"),
            std::string::npos)
      << busy.Text();
  EXPECT_FALSE(Exists(AreaFolder(board, "A") + "/42.HMN"));
  std::string next = Ask(server, "1L2", "GT15 BEFOREMAIL ROUTING.BBS");
  ASSERT_TRUE(AwaitRunning(next));
  lock.Release();
  EXPECT_EQ(AwaitAnswer(next).code, 0);
  EXPECT_TRUE(Exists(AreaFolder(board, "A") + "/42.HMN"));
}

TEST_F(ServeTest, SigtermIsPassedToTheRunWhoseAnswerIsWrittenBeforeTheServerEnds) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoSignals);
  SampleBoard(board);
  Start({{"TABUL_LOCK_WAIT", "60"}});
  BoardLock lock(board);
  std::string path = Ask(server, "1T1", "GT15 BEFOREMAIL ROUTING.BBS");
  ASSERT_TRUE(AwaitRunning(path));
  std::this_thread::sleep_for(milliseconds(500));  // the run is waiting for the lock
  EXPECT_EQ(StopServer(&server, SIGTERM), 0);
  Answer a = AwaitAnswer(path, 1);
  EXPECT_EQ(a.code, 143);
  EXPECT_NE(a.Text().find("Waiting for another TaBuL run on C:\\GT\\"), std::string::npos)
      << a.Text();
  EXPECT_FALSE(Exists(AreaFolder(board, "A") + "/42.HMN"));
  EXPECT_NE(ReadFile(server.log).find("1T1.REQ GT15 BEFOREMAIL ROUTING.BBS: exit 143"),
            std::string::npos);
}

TEST_F(ServeTest, ARequestFolderRemovedWhileServingIsMadeAgain) {
  SampleBoard(board);
  Start();
  EXPECT_EQ(AwaitAnswer(Ask(server, "1R1", "GT15 BEFOREMAIL ROUTING.BBS")).code, 0);
  std::filesystem::remove_all(server.folder);
  ASSERT_TRUE(AwaitLog(server, "is gone; it is made again"));
  for (int i = 0; i < 500 && !Exists(server.folder); ++i)
    std::this_thread::sleep_for(milliseconds(10));
  ASSERT_TRUE(Exists(server.folder));
  EXPECT_EQ(AwaitAnswer(Ask(server, "1R2", "GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS")).code,
            0);
}

TEST_F(ServeTest, AHundredRequestsAtOnceAreEachAnsweredOnceInTheHostsOrder) {
  SampleBoard(board);
  // All there before the server's first look.
  server.folder = board.gt + "/TABUL";
  MakeDir(server.folder);
  std::vector<std::string> paths;
  std::map<std::string, std::string> kindOf;
  for (int i = 0; i < 100; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "1H%03d", i);
    const char* tail = i % 3 == 0   ? "GT15 BEFOREMAIL ROUTING.BBS"
                       : i % 3 == 1 ? "--check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS"
                                    : "GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF";
    paths.push_back(Ask(server, id, tail));
    kindOf[std::string(id) + ".REQ"] = tail;
  }
  // The host's times, the last written first: the order is the host's, never the names'.
  std::map<std::string, long long> timeOf;
  const time_t base = time(nullptr) - 1;
  for (int i = 0; i < 100; ++i) {
    struct timespec when[2] = {{base, (99 - i) * 1000000L}, {base, (99 - i) * 1000000L}};
    ASSERT_EQ(utimensat(AT_FDCWD, paths[static_cast<std::size_t>(i)].c_str(), when, 0), 0);
    const std::string& path = paths[static_cast<std::size_t>(i)];
    timeOf[path.substr(path.rfind('/') + 1)] = base * 1000000000LL + (99 - i) * 1000000L;
  }
  Start();
  for (const std::string& path : paths) {
    Answer a = AwaitAnswer(path);
    std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(a.code, kindOf[name].find("GT.CNF") != std::string::npos ? 64 : 0) << name;
  }
  StopServer(&server);
  // One line for each; the two runs were made once each and shared by the rest of their kind.
  std::vector<std::string> order;
  int shared = 0;
  std::string log = ReadFile(server.log);
  for (std::size_t at = 0; (at = log.find("tabul --serve: 1H", at)) != std::string::npos; ++at) {
    std::string line = log.substr(at, log.find('\n', at) - at);
    order.push_back(line.substr(15, 9));
    if (line.find("(shares the answer of ") != std::string::npos) ++shared;
  }
  ASSERT_EQ(order.size(), 100u) << log;
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), 100u);
  EXPECT_EQ(shared, 33 + 32);
  // In the order of the files' times: the refusals at once, then each run with those that
  // share it, the run whose first request came first before the other.
  std::vector<long long> refused, firsts;
  std::string lastKind;
  for (const std::string& name : order) {
    if (kindOf[name].find("GT.CNF") != std::string::npos) {
      refused.push_back(timeOf[name]);
    } else if (kindOf[name] != lastKind) {
      firsts.push_back(timeOf[name]);
      lastKind = kindOf[name];
    }
  }
  EXPECT_TRUE(std::is_sorted(refused.begin(), refused.end()));
  ASSERT_EQ(firsts.size(), 2u);
  EXPECT_LE(firsts[0], firsts[1]);
  EXPECT_EQ(order[33].substr(0, 5), "1H099");
  EXPECT_EQ(order[33 + 34].substr(0, 5), "1H097");
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

TEST_F(ServeTest, AServerThatCannotServeSaysWhyInOneLine) {
  SampleBoard(board);
  Start();
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int code;
    std::string line;
  } cases[] = {
      {{"--serve", "now"}, {}, 64, "tabul: --serve takes no words after it"},
      {{"--SERVE"},
       {{"TABUL_SERVE_COMMANDS", "BEFOREMAIL SHELL"}},
       1,
       "tabul --serve: TABUL_SERVE_COMMANDS holds 'SHELL'"},
      {{"--serve"},
       {{"TABUL_SERVE", "D:\\TABUL"}},
       1,
       "tabul --serve: the request folder D:\\TABUL cannot be made (DOS error 3)"},
      {{"--served"}, {}, 64, "tabul: unknown option '--served'"},
      // Last, since Windows leaves it out: the runs before it keep their numbers on both builds.
      {{"--serve"}, {}, 1, "tabul --serve: another tabul --serve already serves C:\\GT\\TABUL\n"},
  };
  for (const Case& c : cases) {
    if (c.code == 1 && c.line.find("another") != std::string::npos && ProgramIsWindows())
      continue;  // the lock of a Windows server is a mutex, which the harness's run shares
    RunPlan plan = Plan(c.args);
    plan.env = c.env;
    plan.expectDump = false;
    plan.printsOnStandardError = true;
    RunResult r = RunTabul(board, plan);
    EXPECT_EQ(r.exitCode, c.code) << c.args[0];
    EXPECT_TRUE(r.err.starts_with(c.line)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace harness

namespace harness {
namespace {

// Runs the DOS batch `dosName` in DOSBox through scripts/dos-batch with drive C: mounted.
int RunDosBatch(const Board& board, const std::string& dosName, std::string* messages) {
  return harness::RunDosBatch("TABUL_DRIVE_C=" + ShellQuote(board.c), dosName, messages,
                              "DOS_BATCH_TIMEOUT=120");
}

// The cells of a screen dump as video memory holds them.
std::string VideoOf(const Dump& dump) {
  std::string cells;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      cells += dump.text[r][static_cast<std::size_t>(c)];
      cells += dump.attr[r][static_cast<std::size_t>(c)];
    }
  return cells;
}

std::string VideoRow(const std::string& cells, int row) {
  std::string text;
  for (int c = 0; c < 80; ++c) text += cells[static_cast<std::size_t>(((row - 1) * 80 + c) * 2)];
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A running board's night, played in DOSBox while the server runs on the host: the event batch
// calls TABUL before and after an import that DOS does, and then meets a stop, a refusal and a
// server that is not there. Two emulators then call at once.
TEST_F(ServeTest, TheBoardsOwnEventBatchCallsTaBuLThroughTheServer) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kNotTheProgram);
  std::string said;
  WriteFile(board.c + "/PROBE.BAT", "echo ok> C:\\PROBE.TXT\r\n");
  int probe = RunDosBatch(board, "C:\\PROBE.BAT", &said);
  const char* ci = std::getenv("CI");
  if (probe == 77 && !(ci && std::string(ci) == "true")) GTEST_SKIP() << said;
  ASSERT_EQ(probe, 0) << said;

  AreaPlan netmail{"NET", "", 7, 1, {"7.HMN"}};
  Populate(board, {{"A", "Alpha", 40, 3, {"39.HMN"}}, {"B", "Beta", 20, 1, {"20.HMN"}}}, &netmail);
  MakeDir(board.gt + "/BULL");
  MakeDir(board.c + "/NOSERVE");
  WriteFile(board.c + "/IN/R3.BIN", std::string(3 * 128, '\x01'));
  WriteFile(board.c + "/TABUL.COM",
            ReadFile(std::string(TABUL_INSTALL_BUILD_DIR) + "/dos/TABUL.COM"));
  WriteFile(board.c + "/ERRLEVEL.COM",
            ReadFile(std::string(TABUL_INSTALL_BUILD_DIR) + "/dos/ERRLEVEL.COM"));
  // The BeforeMail screen that the night's first call is to show, from a copy of the board.
  Board copy = MakeBoard();
  std::filesystem::remove_all(copy.c);
  std::filesystem::copy(board.c, copy.c, std::filesystem::copy_options::recursive);
  RunPlan before = Plan({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  before.mayTouch = {"c/GT/MSG/*"};
  const std::string beforeScreen = VideoOf(RunTabul(copy, before).dump);
  RemoveBoard(copy);

  const std::string history = board.root + "/history/traffic.csv";
  Start({{"HISTORY", history}});
  const std::string gtCnf = ReadFile(board.gt + "/GT.CNF");
  WriteFile(
      board.c + "/NIGHT.BAT",
      Lines({"SET TABUL_VIDEO=C:\\V1.BIN", "CALL TABUL GT15 BEFOREMAIL ROUTING.BBS",
             "C:\\ERRLEVEL C:\\L1.TXT", "COPY /B C:\\GT\\MSG\\A\\MESSAGE.CTL+C:\\IN\\R3.BIN",
             "SET TABUL_VIDEO=C:\\V2.BIN",
             "CALL TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS", "C:\\ERRLEVEL C:\\L2.TXT",
             "TYPE C:\\GT\\BULL\\NEWS > C:\\T1.TXT", "TYPE C:\\GT\\BULL\\NEWS.CBS > C:\\T2.TXT",
             // The bulletin folder gone: the run stops with runtime error 003.
             "DEL C:\\GT\\BULL\\NEWS", "DEL C:\\GT\\BULL\\NEWS.CBS", "RMDIR C:\\GT\\BULL",
             "SET TABUL_VIDEO=C:\\V3.BIN",
             "CALL TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS", "C:\\ERRLEVEL C:\\L3.TXT",
             // Another bulletin: refused.
             "SET TABUL_VIDEO=C:\\V4.BIN", "CALL TABUL GT15 AFTERMAIL ROUTING.BBS C:\\GT\\GT.CNF",
             "C:\\ERRLEVEL C:\\L4.TXT",
             // No server serves this folder.
             "SET TABUL=C:\\NOSERVE", "SET TABUL_WAIT=3", "SET TABUL_VIDEO=C:\\V5.BIN",
             "CALL TABUL GT15 BEFOREMAIL ROUTING.BBS > C:\\NOANSWER.TXT",
             "C:\\ERRLEVEL C:\\L5.TXT"}));
  auto started = std::chrono::steady_clock::now();
  int rc = RunDosBatch(board, "C:\\NIGHT.BAT", &said);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(rc, 75) << said;
  const std::string log = ReadFile(server.log);

  EXPECT_EQ(ReadFile(board.c + "/L1.TXT"), "0\r\n") << log;
  EXPECT_EQ(ReadFile(board.c + "/V1.BIN"), beforeScreen);
  EXPECT_EQ(ReadFile(board.c + "/L2.TXT"), "0\r\n") << log;
  // What DOS typed is the host's bulletin, byte for byte, made in the same night.
  EXPECT_FALSE(Exists(board.gt + "/BULL"));
  std::string typed = ReadFile(board.c + "/T1.TXT"), typedColour = ReadFile(board.c + "/T2.TXT");
  EXPECT_NE(typed.find("Message Traffic Report"), std::string::npos) << typed;
  EXPECT_NE(typed.find("    3 Alpha"), std::string::npos) << typed;
  EXPECT_NE(typedColour.find("\x1B["), std::string::npos);
  const std::string video2 = ReadFile(board.c + "/V2.BIN");
  ASSERT_EQ(video2.size(), 4000u);
  bool found = false;
  for (int row = 1; row <= 25; ++row)
    if (VideoRow(video2, row).find("Total Messages Received:  3") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
  EXPECT_NE(ReadFile(history).find("Alpha"), std::string::npos);

  EXPECT_EQ(ReadFile(board.c + "/L3.TXT"), "3\r\n");
  const std::string video3 = ReadFile(board.c + "/V3.BIN");
  found = false;
  for (int row = 1; row <= 25; ++row)
    if (VideoRow(video3, row).starts_with("Runtime error 003")) found = true;
  EXPECT_TRUE(found) << Printable(video3);
  EXPECT_NE(log.find("its screen is kept in "), std::string::npos) << log;

  EXPECT_EQ(ReadFile(board.c + "/L4.TXT"), "64\r\n");
  EXPECT_TRUE(VideoRow(ReadFile(board.c + "/V4.BIN"), 1)
                  .starts_with("TaBuL on the host refused TABUL GT15 AFTERMAIL ROUTING.BBS C:"));
  EXPECT_EQ(ReadFile(board.gt + "/GT.CNF"), gtCnf);

  EXPECT_EQ(ReadFile(board.c + "/L5.TXT"), "75\r\n");
  EXPECT_EQ(ReadFile(board.c + "/NOANSWER.TXT"),
            "TaBuL does not answer: is tabul --serve running on the host?\r\n");
  EXPECT_FALSE(Exists(board.c + "/V5.BIN"));
  EXPECT_EQ(Entries(board.c + "/NOSERVE"), std::vector<std::string>{});  // taken back
  EXPECT_EQ(Entries(server.folder), std::vector<std::string>{});         // every answer taken
  EXPECT_LT(seconds, 100);

  // Two emulators on the same drives call at once, each from a node of its own.
  for (int node : {1, 2})
    WriteFile(board.c + "/NODE" + std::to_string(node) + ".BAT",
              Lines({"SET TABUL_NODE=" + std::to_string(node),
                     "SET TABUL_VIDEO=C:\\N" + std::to_string(node) + ".BIN",
                     "CALL TABUL --check GT15 AFTERMAIL ROUTING.BBS C:\\GT\\BULL\\NEWS",
                     "C:\\ERRLEVEL C:\\N" + std::to_string(node) + ".TXT"}));
  std::string said2;
  std::thread other([&] { RunDosBatch(board, "C:\\NODE2.BAT", &said2); });
  RunDosBatch(board, "C:\\NODE1.BAT", &said);
  other.join();
  for (int node : {1, 2}) {
    // The bulletin folder is gone: the check says the run would stop.
    EXPECT_EQ(ReadFile(board.c + "/N" + std::to_string(node) + ".TXT"), "1\r\n") << said << said2;
    EXPECT_TRUE(VideoRow(ReadFile(board.c + "/N" + std::to_string(node) + ".BIN"), 1)
                    .starts_with("TaBuL v.08 checks the run"));
  }
  EXPECT_EQ(Entries(server.folder), std::vector<std::string>{});
}

}  // namespace
}  // namespace harness
