// Times TaBuL on a made-up board of many areas, and counts its file-system calls when strace
// is on the PATH.
//
//   build/tabul_bench [AREAS [FILES_PER_AREA [lower]]]   (defaults: 5000 areas, 40 files each)
//
// With "lower" the host folders and files are spelt in lower case.
//
// Each area directory holds its control file and FILES_PER_AREA message files, so that a run
// that lists a folder once per lookup shows up in the figures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string board;
int areaCount = 0;
// Host names as the board's folders spell them: upper case like the routing file, or lower
// case as many emulator set-ups keep them, so that every lookup is a case-blind one.
bool lowerCase = false;

std::string Host(const std::string& upper) {
  std::string s = upper;
  if (lowerCase)
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string AreaFolder(int i) {
  return board + "/c/" + Host("GT/MSG/A" + std::to_string(i));
}

// A board's folders are usually last changed long before the mail event; so are these.
void BackdateFolders() {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  for (int i = 0; i <= areaCount; ++i) utimensat(AT_FDCWD, AreaFolder(i).c_str(), times, 0);
  for (const char* folder : {"GT", "GT/MSG"})
    utimensat(AT_FDCWD, (board + "/c/" + Host(folder)).c_str(), times, 0);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void AppendRecords(const std::string& path, int records) {
  std::ofstream f(path, std::ios::binary | std::ios::app);
  std::string zeros(static_cast<std::size_t>(128 * records), '\0');
  f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

std::string ControlFile(int base, int records) {
  std::string bytes(static_cast<std::size_t>(128 * records), '\0');
  bytes[1] = static_cast<char>(base & 0xFF);
  bytes[2] = static_cast<char>((base >> 8) & 0xFF);
  return bytes;
}

void MakeBoard(int areas, int filesPerArea) {
  areaCount = areas;
  char tmpl[] = "/tmp/tabul-bench-XXXXXX";
  board = mkdtemp(tmpl);
  std::string gt = board + "/c/" + Host("GT");
  mkdir((board + "/c").c_str(), 0755);
  mkdir(gt.c_str(), 0755);
  mkdir((gt + "/" + Host("MSG")).c_str(), 0755);
  WriteFile(gt + "/GT.CNF", "bench\r\nWF=14\r\nWB=0\r\nHF=15\r\nHB=0\r\n");
  std::ostringstream routing;
  routing << "MESSAGE DISTRIBUTION\r\n";
  for (int i = 0; i <= areas; ++i) {
    std::string dir = AreaFolder(i);
    mkdir(dir.c_str(), 0755);
    WriteFile(dir + "/" + Host("MESSAGE.CTL"), ControlFile(1, 10 + i % 50));
    for (int k = 0; k < filesPerArea; ++k) WriteFile(dir + "/M" + std::to_string(k) + ".MSG", "");
    if (i < areas) routing << "C:\\GT\\MSG\\A" << i << " 1:1/1 ,;Area_" << i << "\r\n";
  }
  routing << "END\r\n";
  WriteFile(gt + "/ROUTING.BBS", routing.str());
  WriteFile(gt + "/gtmdir.bbs", "NM~C:\\GT\\MSG\\A" + std::to_string(areas) + "\r\n");
}

/// Runs the program (under `wrapper` when not empty) without a terminal; the exit code.
int Run(const std::vector<std::string>& wrapper, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(board.c_str()) != 0) _exit(127);
    setenv("TABUL_DRIVE_C", (board + "/c").c_str(), 1);
    setenv("GTPATH", "C:\\GT", 1);
    unsetenv("TABUL_SCREEN_DUMP");
    std::vector<std::string> all = wrapper;
    all.push_back(TABUL_BINARY);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

double TimedRun(const std::vector<std::string>& args) {
  BackdateFolders();
  auto start = std::chrono::steady_clock::now();
  int rc = Run({}, args);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (rc != 0) std::fprintf(stderr, "run ended with exit code %d\n", rc);
  return ms;
}

bool HaveStrace() {
  return std::system("command -v strace >/dev/null 2>&1") == 0;
}

/// System calls of one run by name, from strace's summary.
std::map<std::string, long> CountCalls(const std::vector<std::string>& args) {
  std::string out = board + "/strace.txt";
  BackdateFolders();
  Run({"strace", "-f", "-c", "-o", out}, args);
  std::map<std::string, long> calls;
  std::ifstream f(out);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string word;
    while (in >> word) w.push_back(word);
    // "% time seconds usecs/call calls [errors] syscall"
    if (w.size() >= 5 && std::isdigit(static_cast<unsigned char>(w[0][0])) && w.back() != "total") {
      calls[w.back()] = std::atol(w[3].c_str());
    }
  }
  return calls;
}

void Report(const char* mode, const std::map<std::string, long>& calls, int areas) {
  long total = 0;
  for (auto& [name, n] : calls) total += n;
  std::printf("  %-10s %8ld system calls, %.1f per area:", mode, total,
              static_cast<double>(total) / (areas + 1));
  for (const char* name : {"openat", "newfstatat", "stat", "getdents64", "write", "unlink"}) {
    auto it = calls.find(name);
    if (it != calls.end()) std::printf(" %s %ld", name, it->second);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int areas = argc > 1 ? std::atoi(argv[1]) : 5000;
  int files = argc > 2 ? std::atoi(argv[2]) : 40;
  lowerCase = argc > 3 && std::string(argv[3]) == "lower";
  MakeBoard(areas, files);
  std::printf("board: %d areas and the netmail area, %d message files each, in %s\n", areas, files,
              board.c_str());
  double before = TimedRun({"GT15", "BEFOREMAIL", "ROUTING.BBS"});
  for (int i = 0; i <= areas; i += 3) AppendRecords(AreaFolder(i) + "/" + Host("MESSAGE.CTL"), 2);
  double after = TimedRun({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"});
  std::printf("  BEFOREMAIL %8.1f ms\n  AFTERMAIL  %8.1f ms\n", before, after);
  if (HaveStrace()) {
    Report("BEFOREMAIL", CountCalls({"GT15", "BEFOREMAIL", "ROUTING.BBS"}), areas);
    Report("AFTERMAIL", CountCalls({"GT15", "AFTERMAIL", "ROUTING.BBS", "C:\\GT\\NEWS"}), areas);
  } else {
    std::printf("  (install strace to count system calls)\n");
  }
  std::string cleanup = "rm -rf '" + board + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
