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
#include "platform/dosfs/files.h"

/// The line of a missing file, before its name (a BEL goes in front on the screen).
constexpr char kFileNotFound[] = "SYSOP:  File NOT found:  ";
/// The logged line of a failed lenient operation, before its file's name.
constexpr char kFileError[] = "File error:  ";
/// The line of an area without its folder, before the folder's name (a BEL goes in front).
constexpr char kInvalidMessagePath[] = "Invalid message path:  ";

/// How a run ends where a step of it meets a fault.
enum class StopKind : unsigned char {
  kNone,          ///< no stop: the run goes on
  kInvalidPath,   ///< BEL, kInvalidMessagePath and the name, logged and shown; exit 1
  kMissingFile,   ///< FatalMissingFile(name)
  kFileError,     ///< CheckFileError: kFileError and the name logged; exit 1
  kRuntimeError,  ///< "Runtime error" of `code` at `location`; `code` as exit code
  kSignal,        ///< a signal noted meanwhile: the stop on a signal (HaltOnSignal)
};

/// A stop that a step found and its caller makes: an outcome, for the driver to turn into the
/// stop itself, or for the check to put into words.
struct [[nodiscard]] RunStop {
  StopKind kind = StopKind::kNone;
  int code = 0;               ///< kRuntimeError: the DOS error number
  const char* location = "";  ///< kRuntimeError: where the runtime error is said to be
  DosText name;               ///< what the stop's line names (not kRuntimeError)
};

/// The stop of an area whose folder is not found.
RunStop InvalidPathAt(std::string_view messagePath);
/// The stop of FatalMissingFile(name).
RunStop MissingFileAt(std::string_view name);
/// The stop of CheckFileError for a failed lenient operation on `name`.
RunStop FileErrorAt(std::string_view name);
/// The stop of the I/O check for DOS error `code` (not 0) at `location`.
RunStop RuntimeErrorAt(int code, const char* location);
/// The stop on a signal noted while a step only read.
RunStop SignalStop();

/// Opens the text file `name` for reading as the run opens the board's files: where
/// `searchedFirst`, looked for first (FileExists), so that a missing one is the missing-file
/// stop; an open that fails is the file error. kNone when it opened. Never stops.
RunStop OpenAsTheRunDoes(TextFile* file, FileName name, bool searchedFirst);

/// Ends the run as `stop` says, as the step that found it would have; returns for kNone.
void EndRunAt(const RunStop& stop);

/// The bare name of the first entry matching `name`; when none is found, stops through
/// FatalMissingFile(name).
DosText ResolveFirstMatch(FileName name);
/// Shows BEL, kFileNotFound and `name`, ends the line, stops with exit code 1.
[[noreturn]] void FatalMissingFile(std::string_view name);
/// Returns when `error` (the DOS error number of a lenient operation on `name`) is 0;
/// otherwise logs kFileError + `name` through LogError and stops with exit code 1.
void CheckFileError(int error, std::string_view name);

#endif  // TABUL_BASE_STOPS_H_
