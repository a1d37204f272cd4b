#include "msgbase/control_file.h"

#include <string>

#include "driver/file_checks.h"
#include "driver/startup.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"

unsigned char controlRecord[kControlRecordSize];

namespace {

constexpr char kLocation[] = "ReadHighMessage";

// An invalid directory is logged and shown with the bell in front, then the run ends.
[[noreturn]] void StopInvalidPath() {
  Text<255> text("\a");
  text.Append("Invalid message path:  ");
  text.Append(messagePath);
  LogError(text);
  ConsoleWriteLn(text);
  Halt(1);
}

}  // namespace

void ReadHighMessage() {
  workName = Join(messagePath, controlFileName);
  std::string found;
  if (FindFirst(messagePath, kAttrDirectory, &found) != kDosOk) StopInvalidPath();
  if (FindFirst(workName, kAttrArchive, &found) != kDosOk) FatalMissingFile(workName);

  RecordFile controlFile;
  IoCheck(RecordOpenRead(&controlFile, workName, kControlRecordSize), kLocation);
  IoCheck(RecordRead(&controlFile, controlRecord), kLocation);
  int32_t count = 0;
  IoCheck(RecordCount(&controlFile, &count), kLocation);

  // Formed wide from the sign-extended base; only the low 16 bits are kept.
  int64_t high = int64_t{HighMessageNumber()} + count - 1;
  uint16_t stored = static_cast<uint16_t>(high & 0xFFFF);
  controlRecord[1] = static_cast<unsigned char>(stored & 0xFF);
  controlRecord[2] = static_cast<unsigned char>(stored >> 8);

  IoCheck(RecordClose(&controlFile), kLocation);
}

int16_t HighMessageNumber() {
  uint16_t raw = static_cast<uint16_t>(controlRecord[1] | (controlRecord[2] << 8));
  return static_cast<int16_t>(raw);
}
