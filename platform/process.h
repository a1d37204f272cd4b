// Ending the process: orderly stops, runtime errors and the I/O check.
#ifndef TABUL_PLATFORM_PROCESS_H_
#define TABUL_PLATFORM_PROCESS_H_

#include <string>

/// Ends the run with exit code `code`, after removing the temporary files not yet put in
/// place and ConsoleShutdown (final screen, screen dump). Open files are left as they are.
/// Never returns.
[[noreturn]] void Halt(int code);

/// "Runtime error NNN at LOCATION.": the line of a runtime error, `code` in at least three
/// digits. Never fails.
std::string RuntimeErrorText(int code, const char* location);

/// Writes RuntimeErrorText(code, location) at the cursor in the current window and colour,
/// ends the line, and halts with `code` as exit code. Never returns.
[[noreturn]] void RunError(int code, const char* location);

/// The I/O check after a strict operation: a non-zero DOS error number stops the run through
/// RunError; 0 returns.
inline void IoCheck(int error, const char* location) {
  if (error != 0) RunError(error, location);
}

#endif  // TABUL_PLATFORM_PROCESS_H_
