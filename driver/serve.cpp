// tabul --serve: the request folder watched, each request run as a child run, answered in place.
#include "driver/serve.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "driver/serve_request.h"
#include "platform/core/environment.h"
#include "platform/core/signals.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/lock.h"
#include "platform/host/child_process.h"
#include "platform/host/host_fs.h"
#include "platform/host/standard_output.h"
#include "platform/host/temp_file.h"

namespace {

constexpr int kPollMs = 250;           // how often an idle server looks at the folder
constexpr int kRefreshMs = 5000;       // how often a running request shows the server alive
constexpr int kWithdrawGraceMs = 300;  // lets a withdrawal that read "not running" finish
constexpr int kKillAfterMs = 30000;    // a run that ignores the signal passed on this long
constexpr int kCutShortCode = 70;
constexpr int kRefusedCode = 64;
// An answer still there this long after it was written has no caller left: the longest wait
// has long run out, and the caller deletes what it takes.
constexpr int64_t kAnswerKeptNs = int64_t{2} * kServeWaitLimit * 1000000000;

void Log(const std::string& line) {
  (void)StandardErrorWrite("tabul --serve: " + line + "\n");
}

std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

bool EndsWithReq(const std::string& name) {
  if (name.size() < 5) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail == ".REQ";
}

std::string IdOf(const std::string& name) {
  std::string id = name.substr(0, name.size() - 4);
  for (char& c : id)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return id;
}

// The whole of a plain file, never through a link: false when it cannot be read, with
// *gone set when it is not there.
bool ReadPlain(const std::string& path, std::size_t limit, std::string* bytes, bool* gone) {
  *gone = false;
  bytes->clear();
  HostFile file = kNoHostFile;
  int err = HostOpen(path, HostOpenMode::kRead, &file, nullptr, true);
  if (err != 0) {
    *gone = err == 2;
    return false;
  }
  char buffer[4096];
  for (;;) {
    int got = 0;
    if (HostRead(file, buffer, sizeof buffer, &got) != 0) {
      (void)HostClose(file);  // only read
      return false;
    }
    if (got == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(got));
    if (bytes->size() > limit) break;
  }
  (void)HostClose(file);  // only read
  return true;
}

// Writes `bytes` over the content of the request file that is there, never making one and
// never through a link, so that a withdrawn request stays gone. Returns the DOS error.
int WriteInPlace(const std::string& path, const std::string& bytes) {
  HostFile file = kNoHostFile;
  int err = HostOpen(path, HostOpenMode::kReadWrite, &file, nullptr, true);
  if (err != 0) return err;
  err = HostWrite(file, bytes);
  if (err == 0) err = HostTruncate(file, static_cast<int64_t>(bytes.size()));
  int closed = HostClose(file);
  return err != 0 ? err : closed;
}

// WriteInPlace, tried again for a while where the file is there but would not open or take the
// bytes (access denied): the emulator may hold it open that moment on a host that shares files
// sparingly.
int WriteInPlaceSoon(const std::string& path, const std::string& bytes) {
  int err = WriteInPlace(path, bytes);
  for (int tries = 0; err == 5 && tries < 20; ++tries) {
    HostSleepMs(100);
    err = WriteInPlace(path, bytes);
  }
  return err;
}

bool Exists(const std::string& path) {
  HostEntry entry;
  return HostStat(path, &entry) == 0 && entry.exists;
}

// The mail event's stamp of a kept screen: its names sort as their nights do.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  char text[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", local);
  return text;
}

bool IsKeptScreen(const std::string& name) {
  if (name.size() < 23 || name.compare(0, 7, "screen.") != 0 || name[15] != '-') return false;
  for (std::size_t i = 7; i < 22; ++i)
    if (i != 15 && (name[i] < '0' || name[i] > '9')) return false;
  return name.compare(22, std::string::npos, ".before") == 0 ||
         name.compare(22, std::string::npos, ".after") == 0;
}

// Only the last 30 screens stay in LOGDIR, as the mail event keeps them.
void PruneScreens(const std::string& logDir) {
  HostDirStream* dir = nullptr;
  if (HostDirOpen(logDir, &dir) != 0) return;
  std::vector<std::string> kept;
  for (;;) {
    std::string_view name;
    HostKind kind = HostKind::kUnknown;
    bool more = false;
    if (HostDirNext(dir, &name, &kind, &more) != 0 || !more) break;
    if (IsKeptScreen(std::string(name))) kept.emplace_back(name);
  }
  HostDirClose(dir);
  std::sort(kept.rbegin(), kept.rend());
  // An old screen that stays is tried again with the next one.
  for (std::size_t i = 30; i < kept.size(); ++i) (void)HostErase(HostJoin(logDir, kept[i]));
}

// A leading "~/" is the running user's home, as in the mail event's settings.
std::string WithHome(const std::string& path) {
  if (path.compare(0, 2, "~/") != 0) return path;
  std::string home = EnvironmentGet("HOME");
  return home.empty() ? path : HostJoin(home, path.substr(2));
}

struct Request {
  std::string name, path;
  int64_t time = 0;   // the file's time on the host, ns
  uint64_t seen = 0;  // the order in which this server first saw it
  ServeRequest asked;
};

struct Job {
  ServeCommand command = ServeCommand::kNone;
  std::vector<Request> requests;  // the first, then those that share its answer
};

struct Server {
  ServeSettings settings;
  std::string folder;  // the request folder on the host
  std::string program;
  std::map<std::string, bool> known;        // names in the folder already taken in hand
  std::map<std::string, int64_t> answered;  // of those, answers not yet taken, and when written
  uint64_t seen = 0;
  std::vector<Job> queue;
  bool folderGone = false;
  bool firstScan = true;
};

// A name from the request folder as the log shows it: anything may have made it.
std::string Shown(const std::string& name) {
  return ServeShownWords({name});
}

void Answer(Server* s, const Request& r, int code, const ServeScreen& screen,
            const std::string& what, int64_t tookMs) {
  int err = WriteInPlaceSoon(r.path, ServeAnswer(code, screen, IdOf(r.name)));
  if (err == 0) s->answered[r.name] = HostNowNs();
  std::string line =
      Shown(r.name) + " " + what + ": exit " + std::to_string(code) + " in " + Seconds(tookMs);
  if (err == 2)
    line += "; the caller had gone, no answer written";
  else if (err != 0)
    line += "; the answer could not be written (DOS error " + std::to_string(err) + ")";
  Log(line);
}

void Refuse(Server* s, const Request& r, const std::string& lineText) {
  Answer(s, r, kRefusedCode, ServeScreenFromText(lineText + "\n"),
         "refused " + (r.asked.refusal.empty() ? ServeShownWords(r.asked.words) : r.asked.refusal),
         0);
}

// Looks at the folder once: new requests are refused at once or queued by the time the host
// gave them; one found running at the first look was cut short by an earlier server.
void Scan(Server* s) {
  HostDirStream* dir = nullptr;
  if (HostDirOpen(s->folder, &dir) != 0) {
    if (!s->folderGone) Log("the request folder " + s->folder + " is gone; it is made again");
    s->folderGone = true;
    (void)HostMakeFolders(s->folder);  // one not made is met by the next look
    return;
  }
  if (s->folderGone) Log("the request folder " + s->folder + " is there again");
  s->folderGone = false;
  std::vector<std::string> names;
  for (;;) {
    std::string_view name;
    HostKind kind = HostKind::kUnknown;
    bool more = false;
    if (HostDirNext(dir, &name, &kind, &more) != 0 || !more) break;
    if (kind != HostKind::kFolder && EndsWithReq(std::string(name))) names.emplace_back(name);
  }
  HostDirClose(dir);
  // Names gone from the folder are forgotten, so that a name used again is a new request.
  for (auto it = s->known.begin(); it != s->known.end();)
    it = std::find(names.begin(), names.end(), it->first) == names.end() ? s->known.erase(it)
                                                                         : std::next(it);
  const int64_t now = HostNowNs();
  for (auto it = s->answered.begin(); it != s->answered.end();) {
    if (!s->known.count(it->first)) {
      it = s->answered.erase(it);
    } else if (now - it->second > kAnswerKeptNs && HostErase(HostJoin(s->folder, it->first)) == 0) {
      Log(Shown(it->first) + ": its caller never took the answer; removed");
      s->known.erase(it->first);
      it = s->answered.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<Request> fresh;
  for (const std::string& name : names) {
    if (s->known.count(name)) continue;
    s->known[name] = true;
    Request r;
    r.name = name;
    r.path = HostJoin(s->folder, name);
    std::string bytes;
    bool gone = false;
    if (!ReadPlain(r.path, kServeRequestLimit, &bytes, &gone)) {
      if (gone) {
        s->known.erase(name);
        continue;
      }
      r.asked.refusal = "a request that cannot be read";
      Refuse(s, r, ServeRefusalLine(r.asked, s->settings));
      continue;
    }
    ServeFileState state = ServeFileStateOf(bytes);
    if (state == ServeFileState::kAnswered) {
      int64_t written = 0;
      if (HostFileTime(r.path, &written) == 0) s->answered[name] = written;
      continue;
    }
    if (state == ServeFileState::kRunning) {
      if (!s->firstScan) continue;
      Answer(s, r, kCutShortCode,
             ServeScreenFromText("the run was cut short on the host; see its log\n"),
             "left running by an earlier server", 0);
      continue;
    }
    if (HostFileTime(r.path, &r.time) != 0) continue;
    r.asked = ParseServeRequest(bytes);
    fresh.push_back(r);
  }
  s->firstScan = false;
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const Request& a, const Request& b) { return a.time < b.time; });
  for (Request& r : fresh) {
    r.seen = ++s->seen;
    ServeCommand command = r.asked.refusal.empty() ? MatchServeRequest(r.asked.words, s->settings)
                                                   : ServeCommand::kNone;
    if (command == ServeCommand::kNone) {
      Refuse(s, r, ServeRefusalLine(r.asked, s->settings));
      continue;
    }
    auto same = std::find_if(s->queue.begin(), s->queue.end(),
                             [command](const Job& j) { return j.command == command; });
    if (same != s->queue.end()) {
      same->requests.push_back(r);
      continue;
    }
    s->queue.push_back(Job{command, {r}});
  }
  std::stable_sort(s->queue.begin(), s->queue.end(), [](const Job& a, const Job& b) {
    return a.requests.front().time < b.requests.front().time;
  });
}

std::vector<std::string> ChildEnvironment(const ServeSettings& settings, const std::string& dump) {
  std::vector<std::string> env;
  for (const std::string& entry : EnvironmentAll()) {
    std::string name = entry.substr(0, entry.find('='));
    if (name == "TABUL_SCREEN_DUMP" || name == "TABUL_HISTORY" || name == "GTPATH" ||
        name == "LC_ALL")
      continue;
    env.push_back(entry);
  }
  env.push_back("GTPATH=" + settings.gtPath);
  env.push_back("TABUL_SCREEN_DUMP=" + dump);
  if (!settings.history.empty()) env.push_back("TABUL_HISTORY=" + settings.history);
#ifndef _WIN32
  env.push_back("LC_ALL=C.UTF-8");  // --check and --history answer in UTF-8, made CP437 here
#endif
  return env;
}

// One run of the program with `words`; the signal noted meanwhile is passed on to it. Returns
// its exit code, with its screen (runs) or what it printed (--check, --history) in *said.
int RunChild(Server* s, const std::vector<std::string>& words, std::string* dumpBytes,
             std::string* printed, std::vector<Request>* refreshed) {
  HostFile dumpFile = kNoHostFile, outFile = kNoHostFile;
  std::string dumpPath, outPath;
  if (HostCreateTempFile(&dumpFile, &dumpPath) != 0 ||
      HostCreateTempFile(&outFile, &outPath) != 0) {
    if (dumpFile != kNoHostFile) {
      (void)HostClose(dumpFile);  // empty, and given up: the failure above is told
      (void)HostErase(dumpPath);
    }
    *printed = "the server could not make its temporary files\n";
    return 1;
  }
  (void)HostClose(dumpFile);  // still empty: the run writes the dump by its name
  std::vector<std::string> args = {s->program};
  args.insert(args.end(), words.begin(), words.end());
  ChildProcess child;
  int err = ChildStart(s->program, args, ChildEnvironment(s->settings, dumpPath), outFile, &child);
  (void)HostClose(outFile);  // the child holds its own handle; this one only passed it on
  int code = 1;
  if (err != 0) {
    *printed =
        "the server could not start " + s->program + " (DOS error " + std::to_string(err) + ")\n";
  } else {
    int64_t lastRefresh = HostMonotonicMs(), lastScan = lastRefresh, signalledAt = 0;
    int refreshes = 0;
    int passed = 0;
    for (;;) {
      bool ended = false;
      ChildWait(&child, 100, &ended, &code);
      if (ended) break;
      int64_t now = HostMonotonicMs();
      if (int signal = SignalsPending(); signal != 0 && passed == 0) {
        ChildSignal(child, signal);
        passed = signal;
        signalledAt = now;
      }
      if (passed != 0 && now - signalledAt > kKillAfterMs) ChildKill(child);
      if (now - lastRefresh >= kRefreshMs) {
        lastRefresh = now;
        ++refreshes;
        for (const Request& r : *refreshed) WriteInPlace(r.path, ServeRunningText(refreshes));
      }
      if (passed == 0 && now - lastScan >= kPollMs) {
        lastScan = now;
        Scan(s);
      }
    }
    bool gone = false;
    ReadPlain(outPath, 1 << 20, printed, &gone);
  }
  bool gone = false;
  if (!ReadPlain(dumpPath, 1 << 16, dumpBytes, &gone)) dumpBytes->clear();
  // Temporary files of the host's: one left behind is the host's to clear.
  (void)HostErase(dumpPath);
  (void)HostErase(outPath);
  return code;
}

void KeepScreen(const Server& s, const std::string& dump, const char* which) {
  if (s.settings.logDir.empty() || dump.empty()) return;
  std::string path = HostJoin(s.settings.logDir, "screen." + Stamp() + "." + which);
  HostFile file = kNoHostFile;
  int err = HostCreateFresh(path, nullptr, &file);
  if (err == 0) {
    err = HostWrite(file, dump);
    int closed = HostClose(file);
    if (err == 0) err = closed;
  }
  if (err == 0) {
    Log("its screen is kept in " + path);
    PruneScreens(s.settings.logDir);
  } else
    Log("its screen could not be kept in " + path + " (DOS error " + std::to_string(err) + ")");
}

// Starts the first job whose callers still wait, and answers it.
void RunJob(Server* s, Job job) {
  std::vector<Request> waiting;
  int64_t now = HostNowNs();
  for (Request& r : job.requests) {
    int64_t ageMs = (now - r.time) / 1000000;
    if (ageMs > (static_cast<int64_t>(r.asked.wait) - kServeStartMargin) * 1000) {
      Log(Shown(r.name) + " " + ServeShownWords(r.asked.words) +
          ": not run, less than 10 s of its caller's wait was left");
      continue;
    }
    if (int err = WriteInPlaceSoon(r.path, ServeRunningText(0)); err != 0) {
      Log(Shown(r.name) + " " + ServeShownWords(r.asked.words) +
          (err == 2
               ? ": withdrawn by its caller, not run"
               : ": not run, it cannot be marked running (DOS error " + std::to_string(err) + ")"));
      continue;
    }
    waiting.push_back(r);
  }
  if (waiting.empty()) return;
  HostSleepMs(kWithdrawGraceMs);
  std::vector<Request> still;
  for (Request& r : waiting) {
    if (Exists(r.path))
      still.push_back(r);
    else
      Log(Shown(r.name) + " " + ServeShownWords(r.asked.words) +
          ": withdrawn by its caller, not run");
  }
  if (still.empty()) return;
  const bool isRun =
      job.command == ServeCommand::kBeforeMail || job.command == ServeCommand::kAfterMail;
  const std::vector<std::string> words = ServeCommandWords(job.command, s->settings);
  int64_t started = HostMonotonicMs();
  std::string dump, printed;
  int code = RunChild(s, words, &dump, &printed, &still);
  int64_t took = HostMonotonicMs() - started;
  ServeScreen screen;
  if (!isRun) {
    screen = ServeScreenFromText(printed);
  } else if (!ServeScreenFromDump(dump, &screen)) {
    screen = ServeScreenFromText(printed.empty() ? "the run left no screen\n" : printed);
  }
  const std::string what = ServeShownWords(words);
  for (std::size_t i = 0; i < still.size(); ++i) {
    std::string asked = ServeShownWords(still[i].asked.words);
    if (i > 0) asked += " (shares the answer of " + Shown(still[0].name) + ")";
    Answer(s, still[i], code, screen, asked, took);
  }
  if (isRun && code != 0)
    KeepScreen(*s, dump, job.command == ServeCommand::kBeforeMail ? "before" : "after");
  if (job.command == ServeCommand::kAfterMail && code == 0 && !s->settings.weekly.empty() &&
      SignalsPending() == 0) {
    std::string weeklyDump, weeklySaid;
    std::vector<Request> none;
    std::vector<std::string> weeklyWords = ServeCommandWords(ServeCommand::kHistory, s->settings);
    int weekly = RunChild(s, weeklyWords, &weeklyDump, &weeklySaid, &none);
    if (weekly != 0) {
      std::string first = weeklySaid.substr(0, weeklySaid.find('\n'));
      Log("TABUL " + ServeShownWords(weeklyWords) + " after the AFTERMAIL failed with exit " +
          std::to_string(weekly) + (first.empty() ? "" : ": " + ServeShownWords({first})) +
          "; the night's report stands");
    }
  }
}

// The request folder on the host: the part that is there found case-blind, the rest made.
int RequestFolder(const std::string& dosName, std::string* host) {
  SplitName split;
  int err = SplitDosName(dosName, &split);
  if (err != 0) return err;
  std::size_t count = split.parts.size() - (split.parts.back().empty() ? 1 : 0);
  for (std::size_t have = count + 1; have-- > 0;) {
    std::string folder;
    if (have > 0 && ResolveFolder(split, have, &folder) != 0) continue;
    if (have == 0) folder = split.root;
    std::vector<std::string> made;
    for (std::size_t i = have; i < count; ++i) {
      folder = HostJoin(folder, split.parts[i]);
      made.push_back(folder);
    }
    err = HostMakeFolders(folder);
    if (err != 0) return err;
    for (const std::string& path : made) HostPathChanged(path);  // the listings predate them
    *host = folder;
    return 0;
  }
  return 3;
}

bool IsDosPath(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

int RunServer(int wordsAfter) {
  if (wordsAfter > 0) {
    (void)StandardErrorWrite(
        "tabul: --serve takes no words after it; its settings come from "
        "the environment (try 'tabul --help')\n");
    return kRefusedCode;
  }
  // The words answered on standard output end at once on a signal; the server passes it on to
  // the run in hand and answers first.
  SignalsInstall();
  Server s;
  s.settings = ServeSettingsFrom(EnvironmentGet);
  if (!s.settings.problem.empty()) {
    Log(s.settings.problem);
    return 1;
  }
  s.settings.logDir = WithHome(s.settings.logDir);
  s.settings.history = WithHome(s.settings.history);
  s.program = HostOwnProgram();
  if (s.program.empty()) s.program = ProgramPath();
  int err = RequestFolder(s.settings.folder, &s.folder);
  if (err != 0) {
    Log("the request folder " + s.settings.folder + " cannot be made (DOS error " +
        std::to_string(err) + "); is its drive's TABUL_DRIVE_ variable set?");
    return 1;
  }
  if (FolderLockTry(s.folder) == kLockBusy) {
    Log("another tabul --serve already serves " + s.settings.folder);
    return 1;
  }
  // A request folder whose file system cannot lock a folder is served unlocked, as a run goes
  // on unlocked there.
  if (HostMakeFolders(s.settings.logDir) != 0) {
    Log("LOGDIR " + s.settings.logDir + " cannot be made: no screen is kept");
    s.settings.logDir.clear();
  }
  const std::string& history = s.settings.history;
  if (!history.empty() && !IsDosPath(history)) {
    std::string::size_type cut = history.find_last_of(kHostSeparators);
    if (cut != std::string::npos && cut > 0 && HostMakeFolders(history.substr(0, cut)) != 0)
      Log("the folder of HISTORY " + history + " cannot be made");
  }
  Log("serves " + s.settings.folder + " (" + s.folder + ")");
  while (SignalsPending() == 0) {
    Scan(&s);
    if (s.queue.empty()) {
      HostSleepMs(kPollMs);
      continue;
    }
    Job job = s.queue.front();
    s.queue.erase(s.queue.begin());
    RunJob(&s, job);
  }
  Log("stopped by signal " + std::to_string(SignalsPending()));
  return 0;
}
