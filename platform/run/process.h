// Ending the process: orderly stops, runtime errors, the I/O check, and stops on a signal.
//
// This is the halting path above the modules that look at the signal flag (signals.h): they
// step aside, and the run halts here, at its next I/O check or HaltOnSignal.
#ifndef TABUL_PLATFORM_RUN_PROCESS_H_
#define TABUL_PLATFORM_RUN_PROCESS_H_

#include <string>

/// Ends the run with exit code `code`, or with 128 + the signal's number when a signal has
/// been noted and not held (signals.h), after closing and removing the temporary files not yet
/// put in place and ConsoleShutdown (terminal reset, screen dump). Signals are held from its
/// start, so a stop runs whole. Other open files are left as they are. Never returns.
[[noreturn]] void Halt(int code);

/// "Runtime error NNN at LOCATION.": the line of a runtime error, `code` in at least three
/// digits. Never fails.
std::string RuntimeErrorText(int code, const char* location);

/// Writes RuntimeErrorText(code, location) at the cursor in the current window and colour,
/// ends the line, and halts with `code` as exit code. Never returns.
[[noreturn]] void RunError(int code, const char* location);

/// Halts as a stop on a signal (exit code 128 + its number) when one has been noted and not
/// held; returns otherwise.
void HaltOnSignal();

/// The I/O check after a strict operation: a signal noted meanwhile stops the run as
/// HaltOnSignal does; otherwise a non-zero DOS error number stops it through RunError; 0
/// returns.
inline void IoCheck(int error, const char* location) {
  HaltOnSignal();
  if (error != 0) RunError(error, location);
}

#endif  // TABUL_PLATFORM_RUN_PROCESS_H_
