// The words a sysop types by hand as the first argument: --help, -h, --version, --check,
// --history, --serve, and any other word that begins with "-", which is refused. They answer in
// plain text on standard output (failures and the refusal on standard error) and never
// touch the console; only --history with a bulletin writes on the board.
#ifndef TABUL_DRIVER_SYSOP_WORDS_H_
#define TABUL_DRIVER_SYSOP_WORDS_H_

#include <string>
#include <string_view>

enum class SysopWord { kNone, kHelp, kVersion, kCheck, kHistory, kServe, kUnknownOption };

/// The exit code of an unknown option: the usage code of sysexits.h, since 2 already means
/// runtime error 002 for a run and warnings for --check.
inline constexpr int kUnknownOptionExitCode = 64;

/// The word that `firstArgument` is, in any letter case; kUnknownOption for any other word
/// that begins with "-"; kNone for anything else (a run). Never fails.
SysopWord SysopWordOf(std::string_view firstArgument);

/// The usage text that --help prints.
extern const char kHelpText[];
/// What --version prints: the release, the screens' title, the copyright and the licence.
/// Never fails.
std::string VersionText();

/// Answers `word` (not kNone) and gives the exit code: on standard output 0 for --help and
/// --version, the check's code for --check, 1 when standard output cannot be written; the
/// history's code for --history (driver/history_command.h); for an unknown option one line
/// on standard error and kUnknownOptionExitCode.
int AnswerSysopWord(SysopWord word);

#endif  // TABUL_DRIVER_SYSOP_WORDS_H_
