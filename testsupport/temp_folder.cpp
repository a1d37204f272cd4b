#include "testsupport/temp_folder.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace testsupport {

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

}  // namespace testsupport
