// `tabul --check WORDS...`: what a run with the same words would meet, told before it runs.
#ifndef TABUL_DRIVER_CHECK_H_
#define TABUL_DRIVER_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

struct CheckReport {
  std::string text;  ///< plain lines, each ending in LF, no control byte but LF; the count last
  int problems = 0;  ///< findings that would stop the run
  int warnings = 0;  ///< findings that would leave something out or leave nothing to report
};

/// Checks what a run started as `programPath` with the command line `words` would meet: the
/// command line, the drive variables, GTPATH, GT.CNF, the routing file and its section, every
/// area, the netmail area, the bulletins and tabul.err. Reads what the run reads, through the
/// same file operations; creates and changes nothing, locks only the history (shared, while it
/// reads it, as every reader does) and never uses the console.
/// With `words` starting with --history, what `tabul --history DAYS BULLETIN` would meet
/// instead. Never fails: whatever goes wrong becomes a line of the report.
CheckReport CheckRun(const std::vector<std::string>& words, std::string_view programPath);

/// 1 when there are problems, 2 with warnings only, 0 otherwise. Never fails.
int CheckExitCode(const CheckReport& report);

#endif  // TABUL_DRIVER_CHECK_H_
