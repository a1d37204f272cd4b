// `tabul --history [DAYS [BULLETIN]]`: the traffic of the last DAYS days from TABUL_HISTORY,
// for the sysop on standard output or for the callers as bulletins.
#ifndef TABUL_DRIVER_HISTORY_COMMAND_H_
#define TABUL_DRIVER_HISTORY_COMMAND_H_

#include <string>
#include <vector>

/// The exit code for a malformed command line, as for an unknown option (sysexits.h).
constexpr int kUsageExitCode = 64;

/// Reads DAYS: digits, 1 to 3660. False, *days unspecified, for anything else. Never fails.
bool ReadHistoryDays(const std::string& word, int* days);

/// Answers `tabul --history` with `words` the arguments after it: DAYS (digits, 1 to 3660,
/// default 7) and, when given, BULLETIN. Without BULLETIN the table goes to standard output;
/// with it BULLETIN, BULLETIN.CBS and BULLETIN.HTM are replaced whole under the board's lock
/// and nothing else is printed. Never draws on the console: a failure is one line on standard
/// error. Returns 0; 1 when something named there failed; 2 when lines of the history were
/// skipped (everything else made); 64 for more words than DAYS and BULLETIN. With BULLETIN the
/// caller keeps signals noted (signals.h): one noted before the bulletins are put in place
/// returns 128 + its number, the old three in place and no temporary file left.
int RunHistoryCommand(const std::vector<std::string>& words);

#endif  // TABUL_DRIVER_HISTORY_COMMAND_H_
