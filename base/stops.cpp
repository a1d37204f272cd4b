// The orderly stops of a missing file and of a failed lenient operation.
#include "base/stops.h"

#include <string>

#include "base/error_log.h"
#include "base/file_exists.h"
#include "platform/core/dos_error.h"
#include "platform/dosfs/files.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

DosText ResolveFirstMatch(FileName name) {
  std::string found;
  if (FindFirst(name, kAttrAnyFile, &found) != kDosOk) FatalMissingFile(name.text);
  return DosText(found);
}

void FatalMissingFile(std::string_view name) {
  ConsoleWrite(std::string("\a") + kFileNotFound);
  ConsoleWriteLn(DosText(name));
  Halt(1);
}

RunStop InvalidPathAt(std::string_view messagePath) {
  RunStop stop;
  stop.kind = StopKind::kInvalidPath;
  stop.name = DosText(messagePath);
  return stop;
}

RunStop MissingFileAt(std::string_view name) {
  RunStop stop;
  stop.kind = StopKind::kMissingFile;
  stop.name = DosText(name);
  return stop;
}

RunStop FileErrorAt(std::string_view name) {
  RunStop stop;
  stop.kind = StopKind::kFileError;
  stop.name = DosText(name);
  return stop;
}

RunStop RuntimeErrorAt(int code, const char* location) {
  RunStop stop;
  stop.kind = StopKind::kRuntimeError;
  stop.code = code;
  stop.location = location;
  return stop;
}

RunStop OpenAsTheRunDoes(TextFile* file, FileName name, bool searchedFirst) {
  if (searchedFirst && !FileExists(name)) return MissingFileAt(name.text);
  if (TextOpenRead(file, name) != kDosOk) return FileErrorAt(name.text);
  return RunStop();
}

RunStop SignalStop() {
  RunStop stop;
  stop.kind = StopKind::kSignal;
  return stop;
}

void EndRunAt(const RunStop& stop) {
  switch (stop.kind) {
    case StopKind::kNone:
      return;
    case StopKind::kInvalidPath: {
      // Logged and shown with the bell in front.
      DosText text("\a");
      text.Append(kInvalidMessagePath);
      text.Append(stop.name);
      LogError(text);
      ConsoleWriteLn(text);
      Halt(1);
    }
    case StopKind::kMissingFile:
      FatalMissingFile(stop.name);
    case StopKind::kFileError:
      CheckFileError(kDosAccessDenied, stop.name);
      return;
    case StopKind::kRuntimeError:
      IoCheck(stop.code, stop.location);
      return;
    case StopKind::kSignal:
      HaltOnSignal();
      return;
  }
}

void CheckFileError(int error, std::string_view name) {
  if (error == kDosOk) return;
  LogError(Join(kFileError, DosText(name)));
  Halt(1);
}
