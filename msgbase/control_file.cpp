#include "msgbase/control_file.h"

#include <string>

#include "base/error_log.h"
#include "base/stops.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

namespace {

constexpr char kLocation[] = "ReadHighMessage";

// An invalid directory is logged and shown with the bell in front, then the run ends.
[[noreturn]] void StopInvalidPath(std::string_view messagePath) {
  Text<255> text("\a");
  text.Append("Invalid message path:  ");
  text.Append(messagePath);
  LogError(text);
  ConsoleWriteLn(text);
  Halt(1);
}

// The number at offset 1 of record 0: signed 16-bit, little-endian.
int16_t StoredNumber(const unsigned char (&controlRecord)[kControlRecordSize]) {
  uint16_t raw = static_cast<uint16_t>(controlRecord[1] | (controlRecord[2] << 8));
  return static_cast<int16_t>(raw);
}

}  // namespace

int16_t ReadHighMessage(std::string_view messagePathIn, std::string_view controlFileName) {
  const Text<255> messagePath(messagePathIn);
  const Text<255> controlName = Join(messagePath, controlFileName);
  std::string found;
  if (FindFirst(messagePath, kAttrDirectory, &found) != kDosOk) StopInvalidPath(messagePath);
  if (FindFirst(controlName, kAttrArchive, &found) != kDosOk) FatalMissingFile(controlName);

  RecordFile controlFile;
  unsigned char controlRecord[kControlRecordSize];
  IoCheck(RecordOpenRead(&controlFile, controlName, kControlRecordSize), kLocation);
  IoCheck(RecordRead(&controlFile, controlRecord), kLocation);
  int32_t count = 0;
  IoCheck(RecordCount(&controlFile, &count), kLocation);
  IoCheck(RecordClose(&controlFile), kLocation);

  // Formed wide from the sign-extended base; only the low 16 bits are kept.
  int64_t high = int64_t{StoredNumber(controlRecord)} + count - 1;
  return static_cast<int16_t>(static_cast<uint16_t>(high & 0xFFFF));
}
