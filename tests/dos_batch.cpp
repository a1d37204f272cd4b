// dos-batch and ERRLEVEL.COM as installed side by side, the program's bytes from the build.
#include "tests/dos_batch.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/harness.h"

namespace harness {
namespace {

// Installed once per test program.
struct DosBatch {
  // Declared before `script`, whose initialiser already reads `folder.path`.
  TempFolder folder{"dos-batch"};
  std::string script = folder.path + "/dos-batch";
  DosBatch() {
    WriteFile(script, ReadFile(std::string(TABUL_SOURCE_DIR) + "/scripts/dos-batch"));
    // The shell starts the script by its path, so it needs the execute bit.
    chmod(script.c_str(), 0755);
    WriteFile(folder.path + "/ERRLEVEL.COM",
              ReadFile(std::string(TABUL_INSTALL_BUILD_DIR) + "/dos/ERRLEVEL.COM"));
  }
};

}  // namespace

int RunDosBatch(const std::string& drives, const std::string& dosName, std::string* messages,
                const std::string& env) {
  static const DosBatch installed;
  // `drives` and `env` go in unquoted so that the shell splits them into NAME=VALUE words; callers
  // quote the values. `2>&1` puts errors into `messages` too.
  std::string command = "env -i PATH=/usr/bin:/bin " + drives + " " + env + " " +
                        ShellQuote(installed.script) + " " + ShellQuote(dosName) +
                        " </dev/null 2>&1";
  messages->clear();
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) messages->append(buf, n);
  int rc = pclose(p);
  // The wait status is not the exit code: on Linux an exit with 77 arrives as 19712 (77 * 256).
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace harness
