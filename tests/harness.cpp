#include "tests/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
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
#include <sstream>

namespace harness {

const char kGtCnf[] = "Board configuration\r\nWF=14\r\nWB=0\r\nHF=15\r\nHB=0\r\n";
const char kColorW[] = "\x1b[1m\x1b[33m";
const char kColorH[] = "\x1b[1m\x1b[37m";
const char kAnsiReset[] = "\x1b[0m";

namespace {

constexpr const char kHarnessDir[] = ".harness";
constexpr int kRunSeconds = 120;

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP)
    rmdir(path);
  else
    unlink(path);
  return 0;
}

int OpenUp(const char* path, const struct stat* st, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) chmod(path, (st->st_mode & 07777) | S_IRWXU);
  return 0;
}

// One entry of a snapshot of the board: its kind, permission bits and, for files, bytes.
struct Entry {
  char kind;  // 'f' file, 'd' folder, 'p' FIFO, 'l' link, 'o' other
  unsigned mode;
  std::string bytes;
  bool operator==(const Entry& o) const {
    return kind == o.kind && mode == o.mode && bytes == o.bytes;
  }
};
using Snapshot = std::map<std::string, Entry>;

void Walk(const std::string& root, const std::string& rel, Snapshot* snap) {
  std::string dir = rel.empty() ? root : root + "/" + rel;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (rel.empty() && n == kHarnessDir) continue;
    names.push_back(n);
  }
  closedir(d);
  for (const std::string& n : names) {
    std::string r = rel.empty() ? n : rel + "/" + n;
    struct stat st;
    if (lstat((root + "/" + r).c_str(), &st) != 0) continue;
    Entry e{'o', static_cast<unsigned>(st.st_mode & 07777), {}};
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

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& x : s) out += (out.empty() ? "" : ", ") + x;
  return "{" + out + "}";
}

// The host's own files, which no run may change, whatever a test expects.
bool IsHostFile(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto endsWith = [&](const char* tail) {
    std::size_t n = std::strlen(tail);
    return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
  };
  return name == "GT.CNF" || endsWith(".BBS") || endsWith(".CTL");
}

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
  for (const std::set<std::string>* touched : {&changed, &removed})
    for (const std::string& path : *touched)
      if (IsHostFile(path) && before.at(path).kind == 'f') ADD_FAILURE() << "host file " << path;
  EXPECT_EQ(Join(created), Join(plan.created)) << "files created by the run";
  EXPECT_EQ(Join(removed), Join(plan.removed)) << "files removed by the run";
  EXPECT_EQ(Join(changed), Join(plan.changed)) << "files changed by the run";
}

std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char ch : s) {
    if (ch >= 0x20 && ch < 0x7F) {
      out += static_cast<char>(ch);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", ch);
      out += b;
    }
  }
  return out;
}

}  // namespace

Board MakeBoard() {
  char tmpl[] = "/tmp/tabul-test-XXXXXX";
  Board b;
  if (!mkdtemp(tmpl)) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return b;
  }
  b.root = tmpl;
  b.c = b.root + "/c";
  b.gt = b.c + "/GT";
  MakeDir(b.gt);
  MakeDir(b.root + "/" + kHarnessDir);
  return b;
}

void RemoveBoard(const Board& board) {
  if (board.root.empty()) return;
  nftw(board.root.c_str(), OpenUp, 16, FTW_PHYS);
  nftw(board.root.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeDir(path.substr(0, slash));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

void WriteControlFile(const std::string& path, int base, long records, int extraBytes) {
  std::string bytes(static_cast<std::size_t>(records * 128 + extraBytes), '\0');
  // The record bytes around the base number are the host's; give them something to ignore.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0x7F));
  if (bytes.size() >= 3) {
    uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(base));
    bytes[1] = static_cast<char>(v & 0xFF);
    bytes[2] = static_cast<char>(v >> 8);
  }
  WriteFile(path, bytes);
}

std::string Spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string AreaPath(const std::string& dir) {
  return "C:\\GT\\MSG\\" + dir;
}

std::string RoutingLine(const std::string& dir, const std::string& name) {
  return AreaPath(dir) + " 1:100/1 ,;" + name;
}

std::string AreaFolder(const Board& board, const std::string& dir) {
  return board.gt + "/MSG/" + dir;
}

std::string AreaRel(const std::string& dir, const std::string& file) {
  return "c/GT/MSG/" + dir + (file.empty() ? "" : "/" + file);
}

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
    dirs.push_back("NM~" + AreaPath(netmail->dir) +
                   (netmail->name.empty() ? "" : " " + netmail->name));
  }
  WriteFile(board.gt + "/gtmdir.bbs", Lines(dirs));
}

bool ParseDump(const std::string& bytes, Dump* dump, std::string* why) {
  *dump = Dump{};
  constexpr std::size_t kTextRow = 81, kAttrRow = 161;
  std::size_t pos = 0;
  if (bytes.size() < 25 * (kTextRow + kAttrRow)) {
    *why = "dump too short (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  for (int r = 0; r < 25; ++r, pos += kTextRow) {
    if (bytes[pos + 80] != '\n') {
      *why = "text row " + std::to_string(r + 1) + " does not end in LF";
      return false;
    }
    dump->text[r] = bytes.substr(pos, 80);
  }
  for (int r = 0; r < 25; ++r, pos += kAttrRow) {
    if (bytes[pos + 160] != '\n') {
      *why = "attribute row " + std::to_string(r + 1) + " does not end in LF";
      return false;
    }
    for (int c = 0; c < 80; ++c) {
      std::string hex = bytes.substr(pos + 2 * c, 2);
      if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        *why = "attribute row " + std::to_string(r + 1) + " holds " + hex;
        return false;
      }
      dump->attr[r] += static_cast<char>(std::stoi(hex, nullptr, 16));
    }
  }
  std::string tail = bytes.substr(pos);
  unsigned attribute = 0;
  int used = 0;
  if (std::sscanf(tail.c_str(), "cursor %d %d\nwindow %d %d %d %d\nattribute %2X\nbells %ld\n%n",
                  &dump->cursorRow, &dump->cursorColumn, &dump->windowLeft, &dump->windowTop,
                  &dump->windowRight, &dump->windowBottom, &attribute, &dump->bells, &used) != 8 ||
      static_cast<std::size_t>(used) != tail.size()) {
    *why = "state lines do not follow the format: " + Printable(tail);
    return false;
  }
  dump->attribute = static_cast<int>(attribute);
  dump->ok = true;
  return true;
}

std::string RowText(const Dump& dump, int row, bool trim) {
  std::string s = dump.text[row - 1];
  if (trim) s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

int Attr(const Dump& dump, int row, int column) {
  return static_cast<unsigned char>(dump.attr[row - 1][column - 1]);
}

::testing::AssertionResult RowIs(const Dump& dump, int row, const std::vector<Piece>& pieces,
                                 int restAttr) {
  std::string text, attrs;
  for (const Piece& p : pieces) {
    text += p.text;
    attrs += std::string(p.text.size(), static_cast<char>(p.attr));
  }
  if (text.size() > 80)
    return ::testing::AssertionFailure() << "expected row " << row << " is longer than 80";
  attrs += std::string(80 - text.size(), static_cast<char>(restAttr));
  text += std::string(80 - text.size(), ' ');
  for (int c = 0; c < 80; ++c) {
    unsigned char got = dump.text[row - 1][c], want = text[c];
    int gotAttr = Attr(dump, row, c + 1), wantAttr = static_cast<unsigned char>(attrs[c]);
    if (got != want || gotAttr != wantAttr) {
      char b[160];
      std::snprintf(b, sizeof b, "row %d column %d: 0x%02X in %02X, expected 0x%02X in %02X", row,
                    c + 1, got, gotAttr, want, wantAttr);
      return ::testing::AssertionFailure()
             << b << "\n  row:      \"" << Printable(RowText(dump, row)) << "\"\n  expected: \""
             << Printable(text.substr(0, text.find_last_not_of(' ') + 1)) << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowIs(const Dump& dump, int row, const std::string& text, int attr,
                                 int restAttr) {
  return RowIs(dump, row, std::vector<Piece>{{text, attr}}, restAttr);
}

::testing::AssertionResult RowsBlank(const Dump& dump, int first, int last, int attr) {
  for (int r = first; r <= last; ++r) {
    ::testing::AssertionResult one = RowIs(dump, r, "", attr, attr);
    if (!one) return one;
  }
  return ::testing::AssertionSuccess();
}

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

bool HaveFaketime() {
  return access("/usr/bin/faketime", X_OK) == 0;
}

RunPlan Plan(std::vector<std::string> args, std::set<std::string> created) {
  RunPlan plan;
  plan.args = std::move(args);
  plan.created = std::move(created);
  return plan;
}

RunResult RunTabul(const Board& board, const RunPlan& plan, std::source_location where) {
  ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                               "whole-program run");
  RunResult result;
  const std::string own = board.root + "/" + kHarnessDir;
  const std::string dumpPath = own + "/screen.dump";
  const std::string outPath = own + "/stdout", errPath = own + "/stderr";
  unlink(dumpPath.c_str());
  Snapshot before = TakeSnapshot(board.root);

  std::map<std::string, std::string> env = {{"PATH", "/usr/bin:/bin"},
                                            {"HOME", board.root},
                                            {"TZ", "UTC"},
                                            {"TABUL_DRIVE_C", board.c},
                                            {"TABUL_SCREEN_DUMP", dumpPath}};
  if (plan.setGtPath) env["GTPATH"] = plan.gtPath;
#ifdef TABUL_SANITIZED
  // faketime preloads its library ahead of the sanitizer's runtime.
  if (!plan.fakeTime.empty()) env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
#endif
  for (const auto& [k, v] : plan.env) env[k] = v;
  for (const std::string& k : plan.unsetEnv) env.erase(k);
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);

  std::string exe = TABUL_BINARY;
  std::vector<std::string> argStrings;
  if (!plan.wrapper.empty()) {
    const std::string script = own + "/command.sh";
    std::string line = "exec " + ShellQuote(TABUL_BINARY);
    for (const std::string& a : plan.args) line += " " + ShellQuote(a);
    WriteFile(script, "#!/bin/sh\n" + line + "\n");
    chmod(script.c_str(), 0755);
    exe = plan.wrapper[0];
    for (std::string a : plan.wrapper) argStrings.push_back(a == "@COMMAND@" ? script : a);
  } else if (!plan.fakeTime.empty()) {
    exe = "/usr/bin/faketime";
    argStrings = {"faketime", plan.fakeTime, TABUL_BINARY};
  } else {
    argStrings = {plan.argv0.empty() ? std::string(TABUL_BINARY) : plan.argv0};
  }
  if (plan.wrapper.empty()) argStrings.insert(argStrings.end(), plan.args.begin(), plan.args.end());
  std::vector<char*> argv, envp;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    setsid();
    if (chdir(board.root.c_str()) != 0) _exit(126);
    if (plan.fileSizeLimit > 0) {
      struct rlimit limit = {static_cast<rlim_t>(plan.fileSizeLimit),
                             static_cast<rlim_t>(plan.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  bool done = false;
  for (int waited = 0; waited < kRunSeconds * 1000; ++waited) {
    pid_t w = wait4(pid, &status, WNOHANG, &usage);
    if (w == pid) {
      done = true;
      break;
    }
    usleep(1000);
  }
  if (!done) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    ADD_FAILURE() << "the run did not end within " << kRunSeconds << " seconds";
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    ADD_FAILURE() << "the run was ended by signal " << result.signal;
  }
  result.maxRssKiB = usage.ru_maxrss;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  if (plan.wrapper.empty()) {
    if (!plan.printsOnStandardOutput) {
      EXPECT_EQ(result.out, "") << "the program wrote to standard output";
    }
    EXPECT_EQ(result.err, "") << "the program wrote to standard error";
  }
  std::string why;
  if (!plan.expectDump)
    EXPECT_FALSE(Exists(dumpPath)) << "a dump where none was asked for";
  else if (!ParseDump(ReadFile(dumpPath), &result.dump, &why))
    ADD_FAILURE() << "screen dump: " << why;

  CheckFiles(before, TakeSnapshot(board.root), plan);
  return result;
}

}  // namespace harness
