// Temporary folders for tests, removed with everything in them.
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <random>
#else
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

namespace {

// The running test's full name, fit for a file name.
std::string RunningTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

}  // namespace

#ifdef _WIN32

std::string MakeTempFolder(std::string_view kind) {
  namespace fs = std::filesystem;
  std::error_code error;
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path(error);
  base = fs::absolute(base, error);
  // On another drive than the current one (Wine's C: beside the build's Z:), the current
  // drive's \tmp serves instead (under Wine the host's /tmp: short, as screens show these
  // paths), or else the current folder.
  fs::path here = fs::current_path(error);
  if (base.root_name() != here.root_name())
    base = fs::is_directory(here.root_path() / "tmp", error) ? here.root_path() / "tmp" : here;
  base = base.root_directory() / base.relative_path();
  // The n-th folder of the running test: its death tests' children ask for the same ones.
  static std::string test;
  static int made = 0;
  std::string now = RunningTest();
  if (now != test) {
    test = now;
    made = 0;
  }
  // Short, as screens show these paths: the test's name and the build it runs in hashed.
  std::string tag = std::to_string(std::hash<std::string>()(test + here.generic_string()) % 100000);
  fs::path p = base / ("tabul-" + std::string(kind) + "-" + tag + "-" + std::to_string(++made));
  bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
  if (!child) fs::remove_all(p, error);
  if (fs::create_directory(p, error) || (child && fs::is_directory(p, error)))
    return p.generic_string();
  ADD_FAILURE() << "cannot make the temporary folder " << p.generic_string();
  return "";
}

void RemoveTree(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  std::error_code error;
  // Read-only files first made writable, as Windows erases none.
  for (auto it = fs::recursive_directory_iterator(path, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
  fs::remove_all(path, error);
}

#else

namespace {

int OpenUp(const char* path, const struct stat* st, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DNR) chmod(path, (st->st_mode & 07777) | S_IRWXU);
  return 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP)
    rmdir(path);
  else
    unlink(path);
  return 0;
}

}  // namespace

std::string MakeTempFolder(std::string_view kind) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "tabul-").string();
  pattern.append(kind);
  pattern += "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
    return "";
  }
  return pattern;
}

void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  // Opened first, so that a folder a test made read-only or unreadable goes too.
  nftw(path.c_str(), OpenUp, 16, FTW_PHYS);
  nftw(path.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
}

#endif

std::string TempPath(std::string_view name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/tabul_" + RunningTest() + "_" +
         std::string(name);
}

}  // namespace testsupport
