// File checks, failure stops and the error log "tabul.err".
#ifndef TABUL_DRIVER_FILE_CHECKS_H_
#define TABUL_DRIVER_FILE_CHECKS_H_

#include <string_view>

#include "platform/text.h"

/// The outcome (a DOS error number, 0 for success) of the latest lenient file operation; the
/// caller of a lenient operation stores it here, CheckFileError reads and clears it.
extern int pendingFileError;

/// True when a search with mask 0x3F finds at least one entry for `name` (wildcards allowed in
/// the last component). Never fails.
bool FileExists(std::string_view name);
/// Replaces `name` by the bare name of the first matching entry; when none is found, stops
/// through FatalMissingFile(name).
void ResolveFirstMatch(Text<255>* name);
/// Shows BEL, "SYSOP:  File NOT found:  " and `name`, ends the line, stops with exit code 1.
[[noreturn]] void FatalMissingFile(std::string_view name);
/// Reads and clears pendingFileError; on a failure logs "File error:  " + `name` through
/// LogError and stops with exit code 1. Returns on success.
void CheckFileError(std::string_view name);
/// Appends an empty line and "Error:  " + `message` to gtPath + "tabul.err" and shows the same
/// two lines. When the log cannot be opened or created, writes nothing at all. Never stops.
void LogError(std::string_view message);

#endif  // TABUL_DRIVER_FILE_CHECKS_H_
