// Plain text on standard output and standard error, for the words a sysop gives by hand
// (--help, --check, an unknown option).
#ifndef TABUL_PLATFORM_STANDARD_OUTPUT_H_
#define TABUL_PLATFORM_STANDARD_OUTPUT_H_

#include <string_view>

/// Writes all of `text` to standard output as it is. False when it cannot be written (closed,
/// a full disk); a reader that has gone away ends the process by SIGPIPE, as a filter does.
bool StandardOutputWrite(std::string_view text);

/// Writes all of `text` to standard error as it is. False when it cannot be written.
bool StandardErrorWrite(std::string_view text);

#endif  // TABUL_PLATFORM_STANDARD_OUTPUT_H_
