// Appending entries to the error log in the GT home.
#include "base/error_log.h"

#include <string>

#include "base/file_exists.h"
#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"
#include "platform/screen/console.h"

namespace {

// Write-once configuration: the GT home, set by start-up before anything can be logged.
DosText logHome;

}  // namespace

void SetErrorLogHome(std::string_view gtPath) {
  logHome.Assign(gtPath);
}

void LogError(std::string_view message) {
  const DosText logName = Join(logHome, kErrorLogName);
  TextFile log;
  int error = FileExists(logName) ? TextAppend(&log, logName) : TextCreate(&log, logName);
  if (error != kDosOk) return;
  std::string entry = "Error:  " + DosText(message).str();
  // The log is a courtesy: a failing write or close must not hide the stop that follows.
  ConsoleWriteLn();
  (void)TextWriteLn(&log);
  ConsoleWriteLn(entry);
  (void)TextWriteLn(&log, entry);
  (void)TextClose(&log);
}
