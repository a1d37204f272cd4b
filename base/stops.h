// The orderly stops that follow a failed file check.
//
// Which operations may end the run: a failed strict platform operation ends it with a runtime
// error (the I/O check, or no memory left for an area record), its error number as exit code.
// With exit code 1 end the missing GTPATH and the command line's complaints in start-up, the
// missing file and the failed lenient operation below, and an invalid message path in the
// control file's read. So any operation that opens, reads or writes a file may end the run;
// one that never does says so in its header.
#ifndef TABUL_BASE_STOPS_H_
#define TABUL_BASE_STOPS_H_

#include <string_view>

#include "platform/core/text.h"

/// The line of a missing file, before its name (a BEL goes in front on the screen).
constexpr char kFileNotFound[] = "SYSOP:  File NOT found:  ";
/// The logged line of a failed lenient operation, before its file's name.
constexpr char kFileError[] = "File error:  ";
/// The bare name of the first entry matching `name`; when none is found, stops through
/// FatalMissingFile(name).
Text<255> ResolveFirstMatch(FileName name);
/// Shows BEL, kFileNotFound and `name`, ends the line, stops with exit code 1.
[[noreturn]] void FatalMissingFile(std::string_view name);
/// Returns when `error` (the DOS error number of a lenient operation on `name`) is 0;
/// otherwise logs kFileError + `name` through LogError and stops with exit code 1.
void CheckFileError(int error, std::string_view name);

#endif  // TABUL_BASE_STOPS_H_
