// Host files for tests: whole files, folders and control files.
#include "testsupport/host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace testsupport {

// Builds and inspects the host files a test works with, through the standard library on Windows
// and POSIX calls elsewhere. WriteFile has MakeDir create the parent folders before it opens the
// file, and WriteControlFile assembles its bytes in memory and hands them to WriteFile. Only a
// failed write is reported to the test: MakeDir drops its errors, and ReadFile and Entries give an
// empty result for a source they cannot open.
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

#ifdef _WIN32

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void MakeDir(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(dir, error))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#else

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  // Makes each prefix that ends before a slash, parents first: "a/b" makes "a", then "a/b".
  // Starting at 1 skips the empty prefix of an absolute path, and mkdir failing on an existing
  // folder is ignored.
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order, so a test can compare the whole list only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

#endif

void WriteControlFile(const std::string& path, int base, long records, int extraBytes) {
  std::string bytes(static_cast<std::size_t>(records * 128 + extraBytes), '\0');
  // The record bytes around the base number are the host's; give them something to ignore.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0x7F));
  if (bytes.size() >= 3) {
    // The casts keep the two's complement bits of a negative base: -2 becomes 0xFFFE, stored as
    // FE, then FF.
    uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(base));
    bytes[1] = static_cast<char>(v & 0xFF);
    bytes[2] = static_cast<char>(v >> 8);
  }
  WriteFile(path, bytes);
}

}  // namespace testsupport
