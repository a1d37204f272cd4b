/*
 * Finds files by directory search and turns failures into messages, log entries and a stop with
 * exit code 1. The outcome of a lenient operation waits in the shared pendingFileError until
 * CheckFileError takes it, so the check belongs right after the operation, before another outcome
 * overwrites it. LogError itself returns, leaving the stop to its caller.
 */
#include "driver/file_checks.h"

#include <string>

#include "driver/startup.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"

int pendingFileError = 0;

bool FileExists(std::string_view name) {
  std::string found;
  return FindFirst(Text<255>(name), kAttrAnyFile, &found) == kDosOk;
}

void ResolveFirstMatch(Text<255>* name) {
  std::string found;
  if (FindFirst(*name, kAttrAnyFile, &found) != kDosOk) FatalMissingFile(*name);
  // Assigned only after a match, so FatalMissingFile above still shows the name asked for.
  name->Assign(found);
}

void FatalMissingFile(std::string_view name) {
  ConsoleWrite("\aSYSOP:  File NOT found:  ");
  ConsoleWriteLn(Text<255>(name));
  Halt(1);
}

void CheckFileError(std::string_view name) {
  int error = pendingFileError;
  pendingFileError = kDosOk;
  if (error == kDosOk) return;
  LogError(Join("File error:  ", Text<255>(name)));
  Halt(1);
}

void LogError(std::string_view message) {
  Text<255> logName = Join(gtPath, "tabul.err");
  static TextFile log;
  int error = FileExists(logName) ? TextAppend(&log, logName) : TextCreate(&log, logName);
  if (error != kDosOk) return;
  std::string entry = "Error:  " + Text<255>(message).str();
  // The log is a courtesy: a failing write or close must not hide the stop that follows.
  ConsoleWriteLn();
  (void)TextWriteLn(&log);
  ConsoleWriteLn(entry);
  (void)TextWriteLn(&log, entry);
  (void)TextClose(&log);
}
