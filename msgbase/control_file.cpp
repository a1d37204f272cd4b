// Reading an area's control file for its high message number.
#include "msgbase/control_file.h"

#include <string>

#include "base/error_log.h"
#include "base/stops.h"
#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"

namespace {

// An invalid directory is logged and shown with the bell in front, then the run ends.
[[noreturn]] void StopInvalidPath(std::string_view messagePath) {
  Text<255> text("\a");
  text.Append(kInvalidMessagePath);
  text.Append(messagePath);
  LogError(text);
  ConsoleWriteLn(text);
  Halt(1);
}

}  // namespace

int16_t HighMessageOf(const unsigned char (&record0)[kControlRecordSize], int32_t records) {
  // The number at offset 1 is signed 16-bit, little-endian; the sum is formed wide from it
  // and only its low 16 bits are kept.
  const int16_t stored =
      static_cast<int16_t>(static_cast<uint16_t>(record0[1] | (record0[2] << 8)));
  const int64_t high = int64_t{stored} + records - 1;
  return static_cast<int16_t>(static_cast<uint16_t>(high & 0xFFFF));
}

int16_t ReadHighMessage(std::string_view messagePathIn, std::string_view controlFileName) {
  const Text<255> messagePath(messagePathIn);
  const Text<255> controlName = Join(messagePath, controlFileName);
  std::string found;
  if (FindFirst(messagePath, kAttrDirectory, &found) != kDosOk) StopInvalidPath(messagePath);
  if (FindFirst(controlName, kAttrArchive, &found) != kDosOk) FatalMissingFile(controlName);

  RecordFile controlFile;
  unsigned char controlRecord[kControlRecordSize];
  IoCheck(RecordOpenRead(&controlFile, controlName, kControlRecordSize), kReadHighMessage);
  IoCheck(RecordRead(&controlFile, controlRecord), kReadHighMessage);
  int32_t count = 0;
  IoCheck(RecordCount(&controlFile, &count), kReadHighMessage);
  IoCheck(RecordClose(&controlFile), kReadHighMessage);

  return HighMessageOf(controlRecord, count);
}
