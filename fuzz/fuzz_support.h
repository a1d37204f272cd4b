// What the fuzz targets share: a scratch folder on the host and the check that ends a run.
#ifndef TABUL_FUZZ_FUZZ_SUPPORT_H_
#define TABUL_FUZZ_FUZZ_SUPPORT_H_

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/host/write_whole_posix.h"

/// A broken property: says which and where, then aborts, which the fuzzer takes as a finding.
#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

/// A folder of the target's own for the whole fuzzing run, ending in "/"; removed at exit.
/// Aborts when it cannot be made.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabul-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    static std::string removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

/// Replaces host file `path` by `bytes`. Aborts when that fails.
inline void WriteScratchFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(WriteWhole(fd, bytes));
  close(fd);
}

/// The whole content of host file `path`; aborts when it cannot be read.
inline std::string ReadScratchFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::string bytes;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  FUZZ_CHECK(n == 0);
  close(fd);
  return bytes;
}

#endif  // TABUL_FUZZ_FUZZ_SUPPORT_H_
