// What a run leaves when it fails or is disturbed: bulletins whole or as they were, no write
// through another user's link, no name above a drive's root, signals, one run per board.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace harness {
namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 65533;
const char kTemp[] = ".TaBuL-new";
const char kWaiting[] = "Waiting for another TaBuL run on C:\\GT\\";
const char kGaveUp[] = "SYSOP:  Another TaBuL run is still working on C:\\GT\\";
const char kTitle[] =
    "Message Traffic Report of incoming EchoMail  3/07/96  9:05   TaBuL AfterMail";

// The board's lock, held by the test as another run would hold it.
struct HeldLock {
  int fd = -1;
  explicit HeldLock(const std::string& folder) {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not the run's to hold
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot lock " << folder;
  }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~HeldLock() { Release(); }
};

// Why runs as an unprivileged user cannot be made here; empty when they can.
std::string WhyNoUnprivilegedRun() {
  if (geteuid() != 0) return "only root can start a run as another user";
  if (access("/usr/bin/setpriv", X_OK) != 0) return "setpriv is not installed";
  std::string probe = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c " +
                      ShellQuote("test -x " + ShellQuote(TABUL_BINARY)) + " 2>/dev/null";
  if (std::system(probe.c_str()) != 0) return "the user nobody cannot run the built binary";
  return "";
}

// Opens the board to the user nobody, who may read everything and write the harness's folder.
void OpenToNobody(const Board& board, RunPlan* plan) {
  chmod(board.root.c_str(), 0755);
  chmod((board.root + "/.harness").c_str(), 0777);
  plan->wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                   "@COMMAND@"};
}

// A link at `path` to `target`, owned by `owner`.
void LinkAs(const std::string& target, const std::string& path, uid_t owner) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
}

// A process's state letter ('S' sleeping) and its parent, from /proc; 0 and 0 when gone.
struct ProcStat {
  char state = 0;
  int parent = 0;
};
ProcStat StatOf(int pid) {
  ProcStat st;
  std::string line = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = line.rfind(')');  // the name may hold anything up to it
  if (close == std::string::npos || close + 4 > line.size()) return st;
  st.state = line[close + 2];
  st.parent = std::atoi(line.c_str() + close + 4);
  return st;
}

// Waits until the run has the GT folder open (its lock) and sleeps (its wait for the lock).
bool WaitUntilWaitingForTheLock(const Board& board, int pid) {
  char* real = realpath(board.gt.c_str(), nullptr);
  std::string gt = real ? real : board.gt;
  std::free(real);
  const std::string proc = "/proc/" + std::to_string(pid);
  for (int tries = 0; tries < 20000; ++tries, usleep(500)) {
    bool open = false;
    if (DIR* d = opendir((proc + "/fd").c_str())) {
      while (dirent* e = readdir(d)) {
        char target[4096];
        ssize_t n = readlink((proc + "/fd/" + e->d_name).c_str(), target, sizeof target - 1);
        open = open || (n > 0 && std::string(target, static_cast<std::size_t>(n)) == gt);
      }
      closedir(d);
    }
    if (open && StatOf(pid).state == 'S') return true;
  }
  return false;
}

// The read system calls that process `pid` has made so far; -1 when that cannot be read.
long ReadCalls(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

// Waits until the run has begun its temporary plain bulletin and has had a moment more to put
// the status line on the screen: the areas are read (a 10,000-area board for far longer than
// that moment), then reported. With `reader`, the run's own process, the moment lasts until it
// has begun to read the areas, however slow its screen.
bool WaitUntilStaged(const std::string& temp, int pid, int reader = 0) {
  for (int tries = 0; tries < 200000; ++tries) {
    struct stat st;
    if (stat(temp.c_str(), &st) == 0) {
      usleep(20000);
      const long start = reader ? ReadCalls(reader) : -1;
      for (int i = 0; start >= 0 && i < 20000; ++i, usleep(50)) {
        const long now = ReadCalls(reader);
        if (now < 0 || now >= start + 200) break;
      }
      return true;
    }
    if (kill(pid, 0) != 0) return false;
    usleep(50);
  }
  return false;
}

// The run itself among the processes that `pid` started (script, its shell, the command
// script); `pid` when it does not show up.
int RunBelow(int pid) {
  char* real = realpath(TABUL_BINARY, nullptr);
  const std::string binary = real ? real : TABUL_BINARY;
  std::free(real);
  for (int tries = 0; tries < 4000; ++tries, usleep(500)) {
    std::map<int, int> parent;
    std::vector<int> runs;
    if (DIR* proc = opendir("/proc")) {
      while (dirent* e = readdir(proc)) {
        int p = std::atoi(e->d_name);
        if (p <= 0) continue;
        parent[p] = StatOf(p).parent;
        char exe[4096];
        ssize_t n =
            readlink(("/proc/" + std::string(e->d_name) + "/exe").c_str(), exe, sizeof exe - 1);
        if (n > 0 && std::string(exe, static_cast<std::size_t>(n)) == binary) runs.push_back(p);
      }
      closedir(proc);
    }
    for (int run : runs)
      for (int up = run; up > 1 && parent.count(up); up = parent[up])
        if (up == pid) return run;
  }
  return pid;
}

// The terminal's state after the last bytes that `typescript` recorded: what a sysop's
// terminal is left with. A fast run may never have the terminal scroll (it draws the screen its
// lines leave instead); whatever it set is reset at the end.
void ExpectTerminalReset(const std::string& typescript) {
  std::size_t regionSet = std::string::npos, regionReset = std::string::npos;
  std::size_t colourSet = std::string::npos, colourReset = std::string::npos;
  for (std::size_t at = typescript.find("\x1b["); at != std::string::npos;
       at = typescript.find("\x1b[", at + 1)) {
    const std::size_t end = typescript.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos) break;
    const std::string params = typescript.substr(at + 2, end - at - 2);
    if (typescript[end] == 'r') (params.empty() ? regionReset : regionSet) = at;
    if (typescript[end] == 'm') (params == "0" ? colourReset : colourSet) = at;
  }
  ASSERT_NE(colourSet, std::string::npos) << "the run drew nothing in colour";
  EXPECT_TRUE(regionSet == std::string::npos ||
              (regionReset != std::string::npos && regionReset > regionSet))
      << "scroll region left set";
  EXPECT_TRUE(colourReset != std::string::npos && colourReset > colourSet) << "colours left set";
}

// Waits until `path` exists, or the run `pid` has ended.
bool WaitUntilThere(const std::string& path, int pid) {
  for (int tries = 0; tries < 200000; ++tries) {
    if (Exists(path)) return true;
    if (kill(pid, 0) != 0) return false;
    usleep(50);
  }
  return false;
}

// The devices of the file systems that the tests mounted: the only ones they may fill up.
std::set<dev_t>& TestMounts() {
  static std::set<dev_t> mounts;
  return mounts;
}

dev_t DeviceOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// A small file system of the test's own at `folder` for the length of a test: a tmpfs with
// `options`, or with "ext2" a 1 MiB ext2 image with 1 KiB blocks mounted through a loop device
// (a folder of that file system keeps its entries in blocks, as a board's disk does). `why`
// says why there is none.
struct SmallFileSystem {
  std::string at, why;
  SmallFileSystem(const std::string& folder, const std::string& options, const std::string& image) {
    if (geteuid() != 0) {
      why = "only root may mount a file system";
      return;
    }
    if (options == "ext2") {
      const std::string mkfs = "/usr/sbin/mkfs.ext2";
      if (access(mkfs.c_str(), X_OK) != 0) {
        why = "mkfs.ext2 (e2fsprogs) is not installed";
        return;
      }
      const std::string command = mkfs + " -q -F -b 1024 -N 512 " + ShellQuote(image) +
                                  " 1024 >/dev/null 2>&1 && mount -o loop " + ShellQuote(image) +
                                  " " + ShellQuote(folder) + " 2>/dev/null";
      if (std::system(command.c_str()) != 0) {
        why = "this host lets no loop device be mounted";
        return;
      }
    } else if (mount("tabul-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why = std::string("this host lets no tmpfs be mounted: ") + std::strerror(errno);
      return;
    }
    at = folder;
    TestMounts().insert(DeviceOf(folder));
  }
  ~SmallFileSystem() {
    if (at.empty()) return;
    TestMounts().erase(DeviceOf(at));
    umount2(at.c_str(), MNT_DETACH);
  }
};

// Fills the file system of the test's own that holds `folder` with files of `bytes` each until
// it takes no more, then gives back whole files until at least `room` bytes are free.
void FillUp(const std::string& folder, long bytes, long room = 0) {
  ASSERT_TRUE(TestMounts().count(DeviceOf(folder))) << folder << " is not the test's to fill";
  std::vector<std::string> made;
  const std::string block(static_cast<std::size_t>(bytes), 'f');
  for (bool full = false; !full;) {
    const std::string path = folder + "/filler" + std::to_string(made.size());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) break;
    made.push_back(path);
    full = write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size());
    close(fd);
  }
  struct statfs fs;
  while (!made.empty() && statfs(folder.c_str(), &fs) == 0 &&
         static_cast<long>(fs.f_bavail * fs.f_bsize) < room) {
    std::remove(made.back().c_str());
    made.pop_back();
  }
}

// Makes empty files in the new folder `folder` of the test's own file system until it takes
// no more: no inode is left.
void FillInodes(const std::string& folder) {
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
  ASSERT_TRUE(TestMounts().count(DeviceOf(folder))) << folder << " is not the test's to fill";
  for (int n = 0; n < 100000; ++n) {
    int fd = open((folder + "/" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      ASSERT_EQ(errno, ENOSPC);
      return;
    }
    close(fd);
  }
  FAIL() << "the file system takes files without end";
}

// Fills the test's own disk that holds `folder`, then the folder's block of entries with short
// names until it takes no more: no longer name fits the folder then.
void FillFolder(const std::string& folder, const std::string& disk) {
  ASSERT_TRUE(TestMounts().count(DeviceOf(folder))) << folder << " is not the test's to fill";
  // One file takes every free block, so that no entry is left over for the names below.
  const std::string filler = disk + "/filler";
  int big = open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(big, 0) << filler;
  for (std::size_t chunk : {65536, 1024, 1}) {
    const std::string bytes(chunk, 'f');
    while (write(big, bytes.data(), chunk) == static_cast<ssize_t>(chunk)) {
    }
  }
  close(big);
  for (int n = 0; n < 4096; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "%02x", n);
    int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) break;
    close(fd);
  }
  const std::string longer = folder + "/123456789";
  int fd = open(longer.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) close(fd), std::remove(longer.c_str());
  ASSERT_LT(fd, 0) << "the folder still takes a longer name";
}

enum class Moment { kNone, kWaitingForTheLock, kBulletinsStaged, kFileThere };

struct Fault {
  std::string name;
  std::vector<std::string> args;
  std::function<void(const Board&, RunPlan*)> setup;
  int exitCode;
  std::map<int, std::string> screen;  ///< rows and their text; every other row blank
  std::set<std::string> created = {}, removed = {}, changed = {};
  std::function<void(const Board&)> after = nullptr;   ///< more about the files after the run
  std::function<void(const Board&)> during = nullptr;  ///< done at `moment`, before any signal
  long bells = 0;
  bool unprivileged = false;  ///< run as the user nobody
  bool asRoot = false;        ///< needs root to set up (links of other users)
  bool lockHeld = false;      ///< the test holds the board's lock during the run
  Moment moment = Moment::kNone;
  std::string there = {};    ///< kFileThere: the file, relative to the board's root
  int signal = 0;            ///< sent at `moment`
  int secondSignal = 0;      ///< sent right after it
  bool release = false;      ///< the lock is released at `moment`
  bool onTerminal = false;   ///< run on a terminal that script records
  bool realClock = false;    ///< no faketime (its wrapper process would take the signal)
  bool listed = false;       ///< only the rows in `screen` are checked (the rest is a long list)
  std::string mountAt = {};  ///< a small tmpfs mounted there (relative to the root) for the run
  std::string mountOptions = {};
  std::set<std::string> mayTouch = {};  ///< files that the run may or may not change

  Fault& Creates(std::set<std::string> files) { return created = std::move(files), *this; }
  Fault& Removes(std::set<std::string> files) { return removed = std::move(files), *this; }
  Fault& Changes(std::set<std::string> files) { return changed = std::move(files), *this; }
  Fault& Then(std::function<void(const Board&)> check) { return after = std::move(check), *this; }
  Fault& During(std::function<void(const Board&)> act) { return during = std::move(act), *this; }
  Fault& Bells(long n) { return bells = n, *this; }
  Fault& AsNobody() { return unprivileged = true, *this; }
  Fault& NeedsRoot() { return asRoot = true, *this; }
  Fault& WithTheLockHeld() { return lockHeld = true, *this; }
  Fault& Signal(Moment when, int number) { return moment = when, signal = number, *this; }
  Fault& SignalTwice(Moment when, int first, int second) {
    return moment = when, signal = first, secondSignal = second, *this;
  }
  Fault& When(std::string file) { return there = std::move(file), *this; }
  Fault& OnASmallFileSystem(std::string at, std::string options) {
    return mountAt = std::move(at), mountOptions = std::move(options), *this;
  }
  Fault& MayTouch(std::set<std::string> files) { return mayTouch = std::move(files), *this; }
  Fault& ReleaseTheLock(Moment when) { return moment = when, release = true, *this; }
  Fault& OnATerminal() { return onTerminal = true, *this; }
  Fault& OnlyTheseRows() { return listed = true, *this; }
  Fault& OnTheHostsClock() { return realClock = true, *this; }
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

const std::vector<std::string> kAfterMail = {"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"};
const std::vector<std::string> kBeforeMail = {"GT15", "BEFOREMAIL", "ROUTING.BBS"};

// The areas of a board of `count` folders "A0", "A1", ..., each with the marker 100.HMN.
std::vector<AreaPlan> MarkedAreas(int count) {
  std::vector<AreaPlan> areas;
  for (int k = 0; k < count; ++k)
    areas.push_back({"A" + std::to_string(k), "Area", 103, 1, {"100.HMN"}});
  return areas;
}

// Every area folder of MarkedAreas(count) holds exactly one marker, the old or the new.
void ExpectOneMarkerEach(const Board& board, int count) {
  for (int k = 0; k < count; ++k) {
    std::vector<std::string> markers;
    for (const std::string& name : Entries(AreaFolder(board, "A" + std::to_string(k))))
      if (name == "100.HMN" || name == "103.HMN")
        markers.push_back(name);
      else if (name != "MESSAGE.CTL")
        ADD_FAILURE() << "A" << k << " holds " << name;
    EXPECT_EQ(markers.size(), 1u) << "area A" << k;
  }
}

// A board with one area (count 3) and yesterday's bulletins.
void Yesterday(const Board& board) {
  Populate(board, {{"A", "Alpha", 103, 1, {"100.HMN"}}});
  WriteFile(board.gt + "/NEWS", "yesterday\r\n");
  WriteFile(board.gt + "/NEWS.CBS", "yesterday in colour\r\n");
}

void ExpectYesterday(const Board& board) {
  // Compared whole, but not printed: a report of thousands of areas says nothing more.
  EXPECT_TRUE(ReadFile(board.gt + "/NEWS") == "yesterday\r\n") << "the plain bulletin changed";
  EXPECT_TRUE(ReadFile(board.gt + "/NEWS.CBS") == "yesterday in colour\r\n")
      << "the colour bulletin changed";
  EXPECT_FALSE(Exists(board.gt + "/NEWS" + kTemp));
  EXPECT_FALSE(Exists(board.gt + "/NEWS.CBS" + kTemp));
}

// The plain bulletin of the one area's complete run.
void ExpectToday(const std::string& plain) {
  EXPECT_EQ(plain.substr(0, 2), "\r\n");
  EXPECT_NE(plain.find("\r\n    3 Alpha\r\n"), std::string::npos) << plain;
}

// The screen of a complete AFTERMAIL run on the one-area board.
const std::map<int, std::string> kAfterMailDone = {
    {1, "    3 Alpha"},
    {3, "Total Messages Received:  3              TaBuL - traffic counted, see you soon!"},
    {23, "4194304 bytes available at start."},
    {24, "4194304 bytes available when finished."}};

const std::string kStatus =
    Repeat("\xB1", 19) + " TaBuL - echomail traffic for GT boards " + Repeat("\xB1", 20);
const std::string kBeforeHeader =
    "High# Description                                              TaBuL BeforeMail";

// The screen of a BEFOREMAIL run with the area rows `shown`, and when `complete` its end.
std::map<int, std::string> BeforeMailRows(std::vector<std::string> shown, bool complete = false) {
  // A complete run's closing lines scroll the header away, and row 25 is cleared.
  std::map<int, std::string> rows;
  if (complete) {
    rows = {{23, "4194304 bytes available at start."},
            {24, "4194304 bytes available when finished."}};
  } else {
    rows = {{1, kBeforeHeader},
            {2, "~~~~~ ~~~~~~~~~~~"},
            {25, Repeat("\xB1", 21) + kStatus.substr(19, 40) + Repeat("\xB1", 18)}};
  }
  int row = complete ? 1 : 3;
  for (const std::string& s : shown) rows[row++] = s;
  return rows;
}

// The screen of a BEFOREMAIL run stopped with `text` on row `row`.
std::map<int, std::string> FrameWith(int row, const std::string& text) {
  std::map<int, std::string> rows = BeforeMailRows({});
  rows[row] = text;
  return rows;
}

// The screen of a BEFOREMAIL run stopped on area folder `path`.
std::map<int, std::string> InvalidPathBefore(const std::string& path) {
  std::map<int, std::string> rows = BeforeMailRows({});
  rows[4] = "Error:  Invalid message path:  " + path;
  rows[5] = "Invalid message path:  " + path;
  return rows;
}

std::vector<Fault> Faults() {
  const std::string gone = "Invalid message path:  C:\\GT\\MSG\\GONE";
  auto manyAreas = [](const Board& b, int count) {
    std::vector<std::string> lines;
    for (int k = 0; k < count; ++k) lines.push_back(RoutingLine("A", "Area " + std::to_string(k)));
    WriteRouting(b, lines);
  };
  auto plainBoard = [](const Board& b, RunPlan*) { Populate(b, {}); };
  auto yesterdaysBoard = [](const Board& b, RunPlan*) {
    Populate(b, {});
    Yesterday(b);
  };
  // Yesterday's bulletins and a report long enough to be stopped while it is written.
  auto bigReport = [=](std::string name, int code) {
    return Fault{std::move(name),
                 kAfterMail,
                 [=](const Board& b, RunPlan*) {
                   Yesterday(b);
                   manyAreas(b, 10000);
                 },
                 code,
                 {{25, kStatus}}}
        .Then(ExpectYesterday)
        .OnTheHostsClock()
        .OnlyTheseRows();
  };
  static const AreaPlan net{"NET", "", 7, 1};
  const std::map<int, std::string> beforeMailFrame = BeforeMailRows({});
  static const AreaPlan netMarked{"NET", "", 7, 1, {"7.HMN"}};
  auto refusingFolder = [](const Board& b, RunPlan*) {
    Yesterday(b);
    chmod((b.gt + "/NEWS").c_str(), 0666);
    chmod((b.gt + "/NEWS.CBS").c_str(), 0666);
  };
  // The dump's room is taken when the run starts: a disk that fills up during the run, to
  // `room` bytes left, still takes the dump at the stop.
  auto filledDuringTheRun = [](std::string name, long room) {
    return Fault{std::move(name), kBeforeMail,
                 [](const Board& b, RunPlan*) { Populate(b, MarkedAreas(3000), &net); }, 143,
                 BeforeMailRows({})}
        .Signal(Moment::kFileThere, SIGTERM)
        .When("c/GT/MSG/A0/103.HMN")
        .During([room](const Board& b) { FillUp(b.root + "/.harness", 4096, room); })
        .MayTouch({"c/GT/MSG/*/10?.HMN"})
        .Then([](const Board& b) { ExpectOneMarkerEach(b, 3000); })
        .OnASmallFileSystem(".harness", "size=64k")
        .OnlyTheseRows();
  };
  return {
      // Bulletins: whole or as they were.
      Fault{"StopAfterTheBulletinsBeganKeepsYesterdays",
            kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              WriteRouting(b, {RoutingLine("A", "Alpha"), RoutingLine("GONE", "Gone")});
            },
            1,
            {{1, kTitle}, {3, "    3 Alpha"}, {4, "Error:  " + gone}, {5, gone}, {25, kStatus}}}
          .Creates({"c/GT/tabul.err"})
          .Then(ExpectYesterday)
          .Bells(2),
      Fault{"ShortControlFileKeepsYesterdays",
            kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              WriteControlFile(b.gt + "/MSG/A/MESSAGE.CTL", 1, 0, 10);
            },
            100,
            {{1, kTitle}, {3, "Runtime error 100 at ReadHighMessage."}, {25, kStatus}}}
          .Then(ExpectYesterday),
      Fault{
          "FullDiskKeepsYesterdays",
          kAfterMail,
          [=](const Board& b, RunPlan* plan) {
            Yesterday(b);
            manyAreas(b, 300);
            plan->fileSizeLimit = 7000;
          },
          101,
          {{1, kTitle},
           {21, "Total Messages Received:  900            TaBuL - traffic counted, see you soon!"},
           {23, "Runtime error 101 at RunAfterMail."},
           {25, kStatus}}}
          .Then(ExpectYesterday)
          .OnlyTheseRows(),
      bigReport("SignalWhileTheBulletinsAreWrittenKeepsYesterdays", 143)
          .Signal(Moment::kBulletinsStaged, SIGTERM),
      bigReport("TwoSignalsWhileTheBulletinsAreWrittenKeepYesterdays", 130)
          .SignalTwice(Moment::kBulletinsStaged, SIGINT, SIGTERM),
      // On a terminal the signals come while the run waits for the board's lock, with its
      // window and colour set: a moment that lasts, where the act after the plan is too quick
      // for a signal to be sure of meeting it on a busy machine.
      Fault{"SignalOnATerminalLeavesItReset", kAfterMail, yesterdaysBoard, 130, {{3, kWaiting}}}
          .Then(ExpectYesterday)
          .WithTheLockHeld()
          .OnATerminal()
          .Signal(Moment::kWaitingForTheLock, SIGINT),
      Fault{"TwoSignalsOnATerminalLeaveItReset", kAfterMail, yesterdaysBoard, 129, {{3, kWaiting}}}
          .Then(ExpectYesterday)
          .WithTheLockHeld()
          .OnATerminal()
          .SignalTwice(Moment::kWaitingForTheLock, SIGHUP, SIGTERM),
      Fault{"FullDiskKeepsTheScreenDump",
            kAfterMail,
            [=](const Board& b, RunPlan*) {
              Yesterday(b);
              manyAreas(b, 1000);
              // Room for the dump and more, not for the bulletins, which fill it while both are
              // still being written.
              FillUp(b.root + "/.harness", 4096, 20480);
            },
            101,
            {{1, kTitle}, {25, kStatus}}}
          .Then(ExpectYesterday)
          .OnASmallFileSystem("", "size=256k")
          .OnlyTheseRows(),
      // No inode left for the temporary bulletin: writing in place instead would empty the
      // bulletin on the same full disk.
      Fault{"NoInodeForTheTemporaryBulletinKeepsBothAsTheyWere",
            kAfterMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"A", "Alpha", 10, 1, {"4.HMN"}}});
              Yesterday(b);
              FillInodes(b.gt + "/FILL");
            },
            101,
            {{1, "Runtime error 101 at BeginBulletins."}}}
          .Then(ExpectYesterday)
          .OnASmallFileSystem("c/GT", "size=256k,nr_inodes=64")
          .OnlyTheseRows(),
      // A folder that refuses new files, on a disk without room for the new report: the room is
      // reserved in both bulletins before either is written, so both stay as they were.
      Fault{"FolderThatRefusesANewFileOnAFullDiskKeepsBothAsTheyWere",
            kAfterMail,
            [=](const Board& b, RunPlan* plan) {
              Populate(b, {});
              refusingFolder(b, plan);
              manyAreas(b, 1000);
              FillUp(b.gt, 4096);
            },
            101,
            {{23, "Runtime error 101 at RunAfterMail."}, {25, kStatus}}}
          .Then(ExpectYesterday)
          .OnASmallFileSystem("c/GT", "size=512k,mode=0755")
          .OnTheHostsClock()
          .OnlyTheseRows()
          .AsNobody(),
      // Nowhere to keep the report until the end: the bulletins are never written in place at
      // once, so a stop cannot leave them cut short.
      Fault{"FolderThatRefusesANewFileWithNoTemporaryFolderKeepsBothAsTheyWere",
            kAfterMail,
            [=](const Board& b, RunPlan* plan) {
              refusingFolder(b, plan);
              plan->env["TMPDIR"] = b.root + "/.harness/no-such-folder";
            },
            5,
            {{1, "Runtime error 005 at BeginBulletins."}}}
          .Then(ExpectYesterday)
          .OnlyTheseRows()
          .AsNobody(),
      filledDuringTheRun("DiskFilledDuringTheRunStillTakesTheDump", 0),
      filledDuringTheRun("DiskFilledDuringTheRunToAFewKiBStillTakesTheDump", 4096),

      // Markers: replaced, never lost.
      Fault{"MarkerOfTheSameLengthInAFullFolderIsReplaced", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"A", "Alpha", 103, 1, {"100.HMN"}}}, &netMarked);
              FillFolder(AreaFolder(b, "A"), b.gt + "/MSG");
            },
            0, BeforeMailRows({"  102 Alpha", "    6 Netmail"}, true)}
          .Creates({"c/GT/MSG/A/103.HMN"})
          .Removes({"c/GT/MSG/A/100.HMN"})
          .OnASmallFileSystem("c/GT/MSG", "ext2"),
      // A folder whose block of names is full on a full disk: the name of the same length takes
      // the old one's room, a longer one cannot be made and the old marker stays.
      Fault{"LongerMarkerThanAFullFolderTakesIsAFileErrorWithTheOldOneInPlace", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"A", "Alpha", 10000, 1, {"1.HMN"}}}, &netMarked);
              FillFolder(AreaFolder(b, "A"), b.gt + "/MSG");
            },
            1, FrameWith(4, "Error:  File error:  C:\\GT\\MSG\\A\\10000.HMN")}
          .Creates({"c/GT/tabul.err"})
          .OnASmallFileSystem("c/GT/MSG", "ext2"),
      Fault{"MarkersInAFolderTheRunMayNotChangeStay", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"B", "Beta", 20, 1, {"2.HMN", "3.HMN"}}});
            },
            5, FrameWith(3, "Runtime error 005 at MarkArea.")}
          .AsNobody(),
      Fault{"LoneMarkerInAFolderTheRunMayNotChangeStays", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"B", "Beta", 20, 1, {"3.HMN"}}});
            },
            5, FrameWith(3, "Runtime error 005 at MarkArea.")}
          .AsNobody(),
      Fault{"TwoSignalsWhileMarkingLeaveEveryAreaOneMarker", kBeforeMail,
            [](const Board& b, RunPlan*) { Populate(b, MarkedAreas(3000), &net); }, 130,
            beforeMailFrame}
          .SignalTwice(Moment::kFileThere, SIGINT, SIGTERM)
          .When("c/GT/MSG/A0/103.HMN")
          .MayTouch({"c/GT/MSG/*/10?.HMN"})
          .Then([](const Board& b) { ExpectOneMarkerEach(b, 3000); })
          .OnlyTheseRows(),
      Fault{"CompleteRunKeepsPermissionsOwnerAndOtherCaseName", kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              std::rename((b.gt + "/NEWS").c_str(), (b.gt + "/news").c_str());
              chmod((b.gt + "/news").c_str(), 0640);
              ASSERT_EQ(chown((b.gt + "/news").c_str(), kNobody, kNobody), 0);
            },
            0, kAfterMailDone}
          .Changes({"c/GT/news", "c/GT/NEWS.CBS"})
          .Then([](const Board& b) {
            struct stat st;
            ASSERT_EQ(stat((b.gt + "/news").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(st.st_uid, kNobody);
            EXPECT_EQ(st.st_gid, kNobody);
            ExpectToday(ReadFile(b.gt + "/news"));
          })
          .NeedsRoot(),
      Fault{"NewBulletinGets0666LessTheUmask", kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              std::remove((b.gt + "/NEWS").c_str());
            },
            0, kAfterMailDone}
          .Creates({"c/GT/NEWS"})
          .Changes({"c/GT/NEWS.CBS"})
          .Then([](const Board& b) {
            struct stat st;
            ASSERT_EQ(stat((b.gt + "/NEWS").c_str(), &st), 0);
            mode_t mask = umask(0);
            umask(mask);
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
          }),
      Fault{"FolderThatRefusesANewFileGetsTheBulletinsInPlace", kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              chmod((b.gt + "/NEWS").c_str(), 0666);
              chmod((b.gt + "/NEWS.CBS").c_str(), 0666);
            },
            0, kAfterMailDone}
          .Changes({"c/GT/NEWS", "c/GT/NEWS.CBS"})
          .Then([](const Board& b) { ExpectToday(ReadFile(b.gt + "/NEWS")); })
          .AsNobody(),
      Fault{"FolderThatRefusesTheReplacementGetsTheBulletinsCopiedInPlace", kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              chmod(b.gt.c_str(), 01777);  // anyone may add files, only owners replace them
              chmod((b.gt + "/NEWS").c_str(), 0666);
              chmod((b.gt + "/NEWS.CBS").c_str(), 0666);
            },
            0, kAfterMailDone}
          .Changes({"c/GT/NEWS", "c/GT/NEWS.CBS"})
          .Then([](const Board& b) {
            ExpectToday(ReadFile(b.gt + "/NEWS"));
            EXPECT_FALSE(Exists(b.gt + "/NEWS" + kTemp));
            EXPECT_FALSE(Exists(b.gt + "/NEWS.CBS" + kTemp));
          })
          .AsNobody(),
      Fault{"FolderThatRefusesANewFileWithOneBulletinMissingLeavesTheOther",
            kAfterMail,
            [=](const Board& b, RunPlan* plan) {
              refusingFolder(b, plan);
              std::remove((b.gt + "/NEWS.CBS").c_str());
            },
            5,
            {{1, "Runtime error 005 at BeginBulletins."}}}
          .Then([](const Board& b) {
            EXPECT_EQ(ReadFile(b.gt + "/NEWS"), "yesterday\r\n");
            EXPECT_FALSE(Exists(b.gt + "/NEWS.CBS"));
          })
          .AsNobody(),
      Fault{"StopInAFolderThatRefusesANewFileLeavesBothBulletinsAsTheyWere",
            kAfterMail,
            [=](const Board& b, RunPlan* plan) {
              refusingFolder(b, plan);
              WriteRouting(b, {RoutingLine("A", "Alpha"), RoutingLine("GONE", "Gone")});
            },
            1,
            // The log cannot be written, so its message goes with it; the bell stays.
            {{2, ""}, {3, "    3 Alpha" + gone}, {4, ""}, {25, kStatus}}}
          .Then(ExpectYesterday)
          .Bells(1)
          .OnTheHostsClock()
          .OnlyTheseRows()
          .AsNobody(),
      Fault{"BulletinTheRunMayNotWriteIsNotReplacedThroughItsFolder",
            kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              chmod(b.gt.c_str(), 0777);
            },
            5,
            {{1, "Runtime error 005 at BeginBulletins."}}}
          .Then(ExpectYesterday)
          .AsNobody(),

      // Links on the way out.
      Fault{"BulletinLinkOfAnotherUserIsRefused",
            kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              WriteFile(b.root + "/outside/victim", "not the board's");
              std::remove((b.gt + "/NEWS").c_str());
              LinkAs(b.root + "/outside/victim", b.gt + "/NEWS", kOtherUser);
            },
            5,
            {{1, "Runtime error 005 at BeginBulletins."}}}
          .Then([](const Board& b) {
            EXPECT_FALSE(Exists(b.root + "/outside/victim" + std::string(kTemp)));
          })
          .NeedsRoot(),
      Fault{"OwnBulletinLinkIsReplacedAtItsTargetAndStays", kAfterMail,
            [](const Board& b, RunPlan*) {
              Yesterday(b);
              WriteFile(b.c + "/BULL/today", "old\r\n");
              std::remove((b.gt + "/NEWS").c_str());
              ASSERT_EQ(symlink("../BULL/today", (b.gt + "/NEWS").c_str()), 0);
            },
            0, kAfterMailDone}
          .Changes({"c/BULL/today", "c/GT/NEWS.CBS"})
          .Then([](const Board& b) {
            char target[64] = {};
            EXPECT_GT(readlink((b.gt + "/NEWS").c_str(), target, sizeof target - 1), 0);
            EXPECT_STREQ(target, "../BULL/today");
            ExpectToday(ReadFile(b.c + "/BULL/today"));
          }),
      Fault{"ErrorLogLinkOfAnotherUserIsLeftAlone", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {});
              std::remove((b.gt + "/gtmdir.bbs").c_str());
              LinkAs(b.gt + "/GT.CNF", b.gt + "/tabul.err", kOtherUser);
            },
            1, BeforeMailRows({})}
          .NeedsRoot(),
      Fault{"MarkerLinkOfAnotherUserIsErasedNotFollowed", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"A", "Alpha", 103, 1, {}}}, &net);
              WriteFile(b.root + "/outside/victim", "not the board's");
              LinkAs(b.root + "/outside/victim", AreaFolder(b, "A") + "/103.HMN", kOtherUser);
            },
            0, BeforeMailRows({"  102 Alpha", "    6 Netmail"}, true)}
          .Creates({"c/GT/MSG/NET/7.HMN"})
          .Changes({"c/GT/MSG/A/103.HMN"})
          .Then([](const Board& b) {
            struct stat st;
            ASSERT_EQ(lstat((AreaFolder(b, "A") + "/103.HMN").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_size == 0) << "a marker of its own";
          })
          .NeedsRoot(),

      // ".." stays on its drive.
      Fault{"DotDotAboveTheDriveRootNamesNoArea", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {});
              WriteControlFile(b.root + "/outside/area/MESSAGE.CTL", 7, 1);
              WriteFile(b.root + "/outside/area/5.HMN", "");
              WriteRouting(b, {"C:\\..\\outside\\area 1:100/1 ,;Escaped"});
            },
            1, InvalidPathBefore("C:\\..\\outside\\area")}
          .Creates({"c/GT/tabul.err"})
          .Bells(2),
      Fault{"DotDotInTheNetmailPathNamesNoArea", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {});
              WriteControlFile(b.root + "/outside/net/MESSAGE.CTL", 7, 1);
              WriteFile(b.gt + "/gtmdir.bbs", Lines({"NM~C:\\GT\\..\\..\\outside\\net Net"}));
            },
            1, InvalidPathBefore("C:\\GT\\..\\..\\outside\\net")}
          .Creates({"c/GT/tabul.err"})
          .Bells(2),
      Fault{"DotDotThatEndsOnTheDriveRootNamesNoArea", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {});
              WriteControlFile(b.c + "/MESSAGE.CTL", 7, 1);
              WriteRouting(b, {"C:\\GT\\.. 1:100/1 ,;Root"});
            },
            1, InvalidPathBefore("C:\\GT\\..")}
          .Creates({"c/GT/tabul.err"})
          .Bells(2),
      Fault{"DotDotWithinTheDriveIsTakenByName", kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {{"A", "Alpha", 103, 1, {"100.HMN"}}}, &net);
              WriteRouting(b, {"C:\\GT\\MSG\\.\\NONE\\..\\A 1:100/1 ,;Alpha"});
            },
            0, BeforeMailRows({"  102 Alpha", "    6 Netmail"}, true)}
          .Creates({"c/GT/MSG/A/103.HMN", "c/GT/MSG/NET/7.HMN"})
          .Removes({"c/GT/MSG/A/100.HMN"}),

      // One run per board.
      Fault{"RunThatFindsTheBoardLockedGivesUpAfterItsWait",
            kBeforeMail,
            [](const Board& b, RunPlan* plan) {
              Populate(b, {});
              plan->env["TABUL_LOCK_WAIT"] = "1";
            },
            1,
            {{3, kWaiting}, {4, kGaveUp}}}
          .WithTheLockHeld()
          .Bells(1),
      Fault{"RunThatFindsTheBoardLockedGoesOnOnceItIsFree", kBeforeMail,
            [](const Board& b, RunPlan*) { Populate(b, {}, &net); }, 0,
            BeforeMailRows({"    6 Netmail"}, true)}
          .Creates({"c/GT/MSG/NET/7.HMN"})
          .WithTheLockHeld()
          .ReleaseTheLock(Moment::kWaitingForTheLock),
      Fault{"SigtermWhileWaitingForTheLock", kBeforeMail, plainBoard, 143, {{3, kWaiting}}}
          .WithTheLockHeld()
          .Signal(Moment::kWaitingForTheLock, SIGTERM),
      Fault{"SigintWhileWaitingForTheLock", kBeforeMail, plainBoard, 130, {{3, kWaiting}}}
          .WithTheLockHeld()
          .Signal(Moment::kWaitingForTheLock, SIGINT),
      Fault{"GtHomeThatCannotBeOpenedForTheLockStopsTheRun",
            kBeforeMail,
            [](const Board& b, RunPlan*) {
              Populate(b, {});
              chmod(b.gt.c_str(), 0311);
            },
            1,
            {{3, "SYSOP:  The GT home cannot be opened to lock it:  C:\\GT\\"}}}
          .Bells(1)
          .AsNobody(),
      Fault{"SighupWhileWaitingForTheLock", kBeforeMail, plainBoard, 129, {{3, kWaiting}}}
          .WithTheLockHeld()
          .Signal(Moment::kWaitingForTheLock, SIGHUP),

      // The screen dump.
      Fault{"DumpPastAFileSizeLimitIsNotLeftCutShort",
            kBeforeMail,
            [](const Board& b, RunPlan* plan) {
              Populate(b, {}, &net);
              plan->fileSizeLimit = 1024;
              plan->expectDump = false;
            },
            0,
            {}}
          .Creates({"c/GT/MSG/NET/7.HMN"}),
  };
}

class FaultTest : public BoardTest, public ::testing::WithParamInterface<Fault> {};

// What of the fault, as set up on the board and in the plan, a Windows run cannot meet; empty
// when it can meet all of it.
std::string WhyNotOnWindows(const Fault& f, const Board& board, const RunPlan& plan) {
  if (f.unprivileged) return kWindowsHasNoUsers;
  if (f.lockHeld) return kWindowsLockIsAMutex;
  if (f.onTerminal) return kWindowsHasNoTerminal;
  if (f.signal) return kWindowsHasNoSignals;
  if (plan.fileSizeLimit > 0) return kWindowsHasNoSizeLimit;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.root, error))
    if (entry.is_symlink()) return kWindowsHasNoLinks;
  if (f.asRoot) return kWindowsHasNoUsers;  // files of other users
  return "";
}

TEST_P(FaultTest, ScreenExitCodeAndFilesAfterTheRun) {
  const Fault& f = GetParam();
  if (f.asRoot && geteuid() != 0) GTEST_SKIP() << "only root can make links of other users";
  std::string why = f.unprivileged ? WhyNoUnprivilegedRun() : "";
  if (!why.empty()) GTEST_SKIP() << why;
  bool fixClock = f.args == kAfterMail && !f.realClock;
  if (fixClock && !HaveFaketime()) GTEST_SKIP() << "faketime is not installed";
  RunPlan plan = Plan(f.args, f.created);
  plan.removed = f.removed;
  plan.changed = f.changed;
  plan.mayTouch = f.mayTouch;
  if (fixClock) plan.fakeTime = "1996-03-07 09:05:00";
  std::unique_ptr<SmallFileSystem> small;
  if (!f.mountOptions.empty()) {
    if (ProgramIsWindows()) GTEST_SKIP() << "on Windows: the test mounts a tmpfs on the host";
    const std::string at = board.root + "/" + f.mountAt;
    MakeDir(at);
    small = std::make_unique<SmallFileSystem>(at, f.mountOptions, board.root + "/.harness/fs.img");
    if (!small->why.empty()) GTEST_SKIP() << small->why;
    // What the mount hid, again.
    MakeDir(board.gt);
    MakeDir(board.root + "/.harness");
  }
  f.setup(board, &plan);
  if (ProgramIsWindows()) {
    const std::string why = WhyNotOnWindows(f, board, plan);
    if (!why.empty()) GTEST_SKIP() << "on Windows: " << why;
  }
  if (f.unprivileged) OpenToNobody(board, &plan);
  const std::string typescript = board.root + "/.harness/typescript";
  if (f.onTerminal) {
    if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script is not installed";
    plan.wrapper = {"/usr/bin/script", "-q", "-e", "-c", "@COMMAND@", typescript};
  }

  HeldLock* lock = f.lockHeld ? new HeldLock(board.gt) : nullptr;
  RunHandle run = StartTabul(board, plan);
  // Under a terminal the run is found first, so that the signal follows its moment at once.
  const int target = f.signal && f.onTerminal ? RunBelow(run.pid) : run.pid;
  if (f.moment == Moment::kWaitingForTheLock) {
    EXPECT_TRUE(WaitUntilWaitingForTheLock(board, target));
  } else if (f.moment == Moment::kBulletinsStaged) {
    EXPECT_TRUE(WaitUntilStaged(board.gt + "/NEWS" + kTemp, run.pid,
                                f.onTerminal && target != run.pid ? target : 0));
  } else if (f.moment == Moment::kFileThere) {
    EXPECT_TRUE(WaitUntilThere(board.root + "/" + f.there, run.pid));
  }
  if (f.during) f.during(board);
  if (f.signal) kill(target, f.signal);
  if (f.secondSignal) kill(target, f.secondSignal);
  if (f.release) lock->Release();
  RunResult r = FinishTabul(&run);
  delete lock;

  EXPECT_EQ(r.exitCode, f.exitCode);
  if (f.after) f.after(board);
  if (f.onTerminal) ExpectTerminalReset(ReadFile(typescript));
  if (!plan.expectDump) return;
  for (int row = 1; row <= 25; ++row) {
    auto want = f.screen.find(row);
    if (f.listed && want == f.screen.end()) continue;
    EXPECT_EQ(RowText(r.dump, row), want == f.screen.end() ? "" : want->second) << "row " << row;
  }
  EXPECT_EQ(r.dump.bells, f.bells);
  if (HasFailure())
    for (int row = 1; row <= 25; ++row) std::printf("%2d|%s\n", row, RowText(r.dump, row).c_str());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return info.param.name; });

// Where the bulletins' folder refuses new files, --check says that the report waits elsewhere
// and goes into the bulletin at the end; a bulletin it cannot make there is a problem.
TEST_F(BoardTest, CheckSaysWhereTheReportWaitsForAFolderThatRefusesNewFiles) {
  TABUL_SKIP_ON_WINDOWS_BUILD(kWindowsHasNoUsers);
  const std::string why = WhyNoUnprivilegedRun();
  if (!why.empty()) GTEST_SKIP() << why;
  Yesterday(board);
  chmod((board.gt + "/NEWS").c_str(), 0666);
  RunPlan plan = Plan({"--check", "GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  plan.printsOnStandardOutput = true;
  plan.expectDump = false;
  OpenToNobody(board, &plan);
  RunResult r = RunTabul(board, plan);
  EXPECT_NE(
      r.out.find("note     bulletin C:\\GT\\NEWS: its folder takes no new file, so the report "
                 "waits in a temporary file of the host's and is copied into the bulletin at "
                 "the end of a complete run\n"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("problem  bulletin C:\\GT\\NEWS.CBS"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("bulletin C:\\GT\\NEWS.CBS: its folder"), std::string::npos) << r.out;
  // With nowhere to keep the report, the run stops before it writes, and the check says so.
  plan.env["TMPDIR"] = board.root + "/.harness/no-such-folder";
  r = RunTabul(board, plan);
  EXPECT_NE(r.out.find("problem  bulletin C:\\GT\\NEWS: its folder takes no new file, and the "
                       "host's folder for temporary files takes none either; the run stops with "
                       "\"Runtime error 005 at BeginBulletins.\"\n"),
            std::string::npos)
      << r.out;
}

// Runs started together on one board take turns: each ends as it would alone.
TEST_F(BoardTest, RunsStartedTogetherOnOneBoardEachComplete) {
  std::vector<AreaPlan> areas;
  for (int k = 0; k < 200; ++k)
    areas.push_back({"A" + std::to_string(k), "Area", 103, 1, {"100.HMN"}});
  AreaPlan net{"NET", "", 7, 1};
  Populate(board, areas, &net);
  RunPlan plan = Plan(kBeforeMail, {"c/GT/MSG/NET/7.HMN"});
  for (const AreaPlan& a : areas) {
    plan.created.insert(AreaRel(a.dir, "103.HMN"));
    plan.removed.insert(AreaRel(a.dir, "100.HMN"));
  }
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (trial > 0) {
      for (const AreaPlan& a : areas) {
        std::rename((AreaFolder(board, a.dir) + "/103.HMN").c_str(),
                    (AreaFolder(board, a.dir) + "/100.HMN").c_str());
      }
      std::remove((board.gt + "/MSG/NET/7.HMN").c_str());
    }
    RunHandle first = StartTabul(board, plan);
    RunHandle second = StartTabul(board, plan, &first);
    RunHandle third = StartTabul(board, plan, &first);
    // All have ended before any looks at the files.
    for (RunHandle* run : {&first, &second, &third}) {
      siginfo_t info;
      waitid(P_PID, static_cast<id_t>(run->pid), &info, WEXITED | WNOWAIT);
    }
    for (RunHandle* run : {&first, &second, &third}) {
      RunResult r = FinishTabul(run);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(RowText(r.dump, 24), "4194304 bytes available when finished.");
    }
  }
}

}  // namespace
}  // namespace harness
