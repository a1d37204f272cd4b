// The words a sysop types by hand as the first argument: --help, -h, --version, --check,
// --history.
// They answer in plain text on standard output and never touch the console or the board.
#ifndef TABUL_DRIVER_SYSOP_WORDS_H_
#define TABUL_DRIVER_SYSOP_WORDS_H_

#include <string_view>

enum class SysopWord { kNone, kHelp, kVersion, kCheck, kHistory };

/// The word that `firstArgument` is, in any letter case; kNone for anything else (a run).
/// Never fails.
SysopWord SysopWordOf(std::string_view firstArgument);

/// The usage text that --help prints.
extern const char kHelpText[];

/// Answers `word` (not kNone) on standard output and gives the exit code: 0 for --help and
/// --version, the check's code for --check, the history's for --history (driver/
/// history_command.h); 1 when standard output cannot be written.
int AnswerSysopWord(SysopWord word);

#endif  // TABUL_DRIVER_SYSOP_WORDS_H_
