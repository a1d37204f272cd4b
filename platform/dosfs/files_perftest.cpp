// Times the file layer's lookups on a made-up board of many area folders.
//
//   build/tabul_perftest [AREAS [FILES_PER_AREA]]     (defaults: 5000 areas, 40 files each)
//
// The host folders are spelt in lower case and the DOS names in upper case, so every lookup
// takes the case-blind path; the exact-spelling figures show what a matching board costs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/files.h"

namespace {

// Failures go unreported here; a missing control file or marker shows up later as a failed
// operation in main.
void Touch(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) close(fd);
}

// Backdated, as folders of a board in use are, so that their listings may be cached.
void Age(const std::string& path) {
  timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, path.c_str(), old, 0);
}

std::string MakeBoard(int areas, int filesPerArea) {
  char tmpl[] = "/tmp/tabul-files-perf-XXXXXX";
  std::string board = mkdtemp(tmpl);
  std::string msg = board + "/gt/msg";
  std::filesystem::create_directories(msg);
  for (int i = 0; i < areas; ++i) {
    std::string dir = msg + "/a" + std::to_string(i);
    mkdir(dir.c_str(), 0755);
    Touch(dir + "/message.ctl");
    // Numbers wrap at 97, so area 100 starts with "3.hmn". With the control file, an area holds
    // filesPerArea + 2 names, 42 by default.
    Touch(dir + "/" + std::to_string(i % 97) + ".hmn");
    for (int k = 0; k < filesPerArea; ++k) Touch(dir + "/m" + std::to_string(k) + ".msg");
    // Making an entry renews its folder's modification time, so a folder is aged only once its
    // last entry exists, and the parents after the loop.
    Age(dir);
  }
  Age(msg);
  Age(board + "/gt");
  Age(board);
  return board;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The time is spread over areas, not calls: 0.25 s for 5000 areas gives 50 us/area, however many
// lookups an area took. main has ruled out zero areas.
void Report(const char* what, int areas, double seconds, long reads) {
  std::printf("%-44s %8.3f s  %7.2f us/area  %7ld folder reads\n", what, seconds,
              seconds * 1e6 / areas, reads);
}

// The counter runs on for the whole process, so a phase is measured by the difference from its
// start.
long ReadsSince(long before) {
  return DirCacheStatsNow().folderReads - before;
}

}  // namespace

int main(int argc, char** argv) {
  int areas = argc > 1 ? std::atoi(argv[1]) : 5000;
  int filesPerArea = argc > 2 ? std::atoi(argv[2]) : 40;
  // atoi turns a word into 0, which is refused as AREAS but accepted as FILES_PER_AREA.
  if (areas < 1 || filesPerArea < 0) {
    std::fprintf(stderr, "usage: %s [AREAS [FILES_PER_AREA]]\n", argv[0]);
    return 2;
  }
  std::string board = MakeBoard(areas, filesPerArea);
  // Must come before the first "C:" name is looked up, since the drive mapping is read once per
  // run.
  setenv("TABUL_DRIVE_C", board.c_str(), 1);
  int failures = 0;

  auto start = std::chrono::steady_clock::now();
  long before = DirCacheStatsNow().folderReads;
  for (int i = 0; i < areas; ++i) {
    RecordFile r;
    std::string name = board + "/gt/msg/a" + std::to_string(i) + "/message.ctl";
    if (RecordOpenRead(&r, name, 128) != 0) ++failures;
    (void)RecordClose(&r);  // only read
  }
  Report("open control file, exact spelling", areas, Seconds(start), ReadsSince(before));

  // Both passes ask the same names; the second shows what listings kept from the first save.
  for (int pass = 1; pass <= 2; ++pass) {
    start = std::chrono::steady_clock::now();
    before = DirCacheStatsNow().folderReads;
    for (int i = 0; i < areas; ++i) {
      RecordFile r;
      if (RecordOpenRead(&r, "C:\\GT\\MSG\\A" + std::to_string(i) + "\\MESSAGE.CTL", 128) != 0)
        ++failures;
      (void)RecordClose(&r);  // only read
    }
    Report(pass == 1 ? "open control file, other case, first pass"
                     : "open control file, other case, again",
           areas, Seconds(start), ReadsSince(before));
  }

  start = std::chrono::steady_clock::now();
  before = DirCacheStatsNow().folderReads;
  for (int i = 0; i < areas; ++i) {
    std::string dir = "C:\\GT\\MSG\\A" + std::to_string(i) + "\\";
    std::string found;
    // The second search runs only if the first succeeded, so an area adds at most one failure.
    if (FindFirst(dir + "*.HMN", 0x3F, &found) != 0 || FindFirst(dir + "*.HMN", 0x3F, &found) != 0)
      ++failures;
  }
  Report("marker search twice (after-mail run)", areas, Seconds(start), ReadsSince(before));

  start = std::chrono::steady_clock::now();
  before = DirCacheStatsNow().folderReads;
  for (int i = 0; i < areas; ++i) {
    std::string dir = "C:\\GT\\MSG\\A" + std::to_string(i) + "\\";
    std::string found;
    // Each search starts from the beginning, so erasing the match is what brings up the next one.
    // The name found is bare and needs its folder put back in front.
    while (FindFirst(dir + "*.HMN", 0x3F, &found) == 0)
      if (FileErase(dir + found) != 0) ++failures;
    TextFile f;
    // The new marker carries the full area number: area 100 trades "3.hmn" for "100.HMN". A failed
    // create skips the close.
    if (TextCreate(&f, dir + std::to_string(i) + ".HMN") != 0 || TextClose(&f) != 0) ++failures;
  }
  Report("marker replaced (before-mail run)", areas, Seconds(start), ReadsSince(before));

  DirCacheStats stats = DirCacheStatsNow();
  std::printf("cache now: %zu names in %zu folders (limit %zu names)\n", stats.cachedNames,
              stats.cachedFolders, kDirCacheNameLimit);
  std::filesystem::remove_all(board);
  if (failures) std::printf("%d operations failed\n", failures);
  return failures ? 1 : 0;
}
