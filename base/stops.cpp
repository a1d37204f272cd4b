// The orderly stops of a missing file and of a failed lenient operation.
#include "base/stops.h"

#include <string>

#include "base/error_log.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/files.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

Text<255> ResolveFirstMatch(FileName name) {
  std::string found;
  if (FindFirst(name, kAttrAnyFile, &found) != kDosOk) FatalMissingFile(name.text);
  return Text<255>(found);
}

void FatalMissingFile(std::string_view name) {
  ConsoleWrite(std::string("\a") + kFileNotFound);
  ConsoleWriteLn(Text<255>(name));
  Halt(1);
}

void CheckFileError(int error, std::string_view name) {
  if (error == kDosOk) return;
  LogError(Join(kFileError, Text<255>(name)));
  Halt(1);
}
