// The file checks and the orderly stops that follow a failed one.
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

#include "platform/text.h"

/// True when a search with mask 0x3F finds at least one entry for `name` (wildcards allowed in
/// the last component); false for a cut name (FileName). Never fails.
bool FileExists(FileName name);
/// The bare name of the first entry matching `name`; when none is found, stops through
/// FatalMissingFile(name).
Text<255> ResolveFirstMatch(FileName name);
/// Shows BEL, "SYSOP:  File NOT found:  " and `name`, ends the line, stops with exit code 1.
[[noreturn]] void FatalMissingFile(std::string_view name);
/// Returns when `error` (the DOS error number of a lenient operation on `name`) is 0;
/// otherwise logs "File error:  " + `name` through LogError and stops with exit code 1.
void CheckFileError(int error, std::string_view name);

#endif  // TABUL_BASE_STOPS_H_
