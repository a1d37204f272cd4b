// Plain text on standard output and standard error, for the words a sysop gives by hand
// (--help, --check, --history, an unknown option).
#ifndef TABUL_PLATFORM_HOST_STANDARD_OUTPUT_H_
#define TABUL_PLATFORM_HOST_STANDARD_OUTPUT_H_

#include <string_view>

/// Writes all of `text` to standard output as it is. False when it cannot be written (closed,
/// a full disk); a reader that has gone away ends the process by SIGPIPE, as a filter does.
[[nodiscard]] bool StandardOutputWrite(std::string_view text);

/// Writes all of `text` to standard error as it is. False when it cannot be written.
[[nodiscard]] bool StandardErrorWrite(std::string_view text);

/// Whether standard output takes UTF-8: on Windows always (a console is written in UTF-16,
/// a file or pipe gets UTF-8), elsewhere in a UTF-8 locale (LocaleIsUtf8). Never fails.
bool StandardOutputTakesUtf8();

#endif  // TABUL_PLATFORM_HOST_STANDARD_OUTPUT_H_
