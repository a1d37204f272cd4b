// Reading an area's control file for its high message number.
#include "msgbase/control_file.h"

#include <string>

#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/files.h"

int16_t HighMessageOf(const unsigned char (&record0)[kControlRecordSize], int32_t records) {
  // The number at offset 1 is signed 16-bit, little-endian; the sum is formed wide from it
  // and only its low 16 bits are kept.
  const int16_t stored =
      static_cast<int16_t>(static_cast<uint16_t>(record0[1] | (record0[2] << 8)));
  // A stored 32760 with 10 records gives 32769, which is kept as -32767; with a single record the
  // sum is the stored number itself.
  const int64_t high = int64_t{stored} + records - 1;
  return static_cast<int16_t>(static_cast<uint16_t>(high & 0xFFFF));
}

namespace {

// The high number stays 0 here, so callers must check the fault before they use it.
ControlReading Fault(ControlFault fault, int error = 0) {
  ControlReading reading;
  reading.fault = fault;
  reading.error = error;
  return reading;
}

}  // namespace

bool HoldsControlFile(std::string_view messagePath, std::string_view controlFileName) {
  std::string found;
  return FindFirst(Join(DosText(messagePath), controlFileName), kAttrArchive, &found) == kDosOk;
}

ControlReading ReadHighMessage(std::string_view messagePathIn, std::string_view controlFileName) {
  const DosText messagePath(messagePathIn);
  std::string found;
  if (FindFirst(messagePath, kAttrDirectory, &found) != kDosOk)
    return Fault(ControlFault::kNoFolder);
  const DosText controlName = Join(messagePath, controlFileName);
  if (FindFirst(controlName, kAttrArchive, &found) != kDosOk) {
    ControlReading reading = Fault(ControlFault::kNoFile);
    // The folder search lets a plain file through as well, so a message path that names a file
    // gets this far and is told apart only by its attributes.
    reading.folderIsFile = !(FileAttributes(messagePath) & kAttrDirectory);
    return reading;
  }
  RecordFile controlFile;
  unsigned char controlRecord[kControlRecordSize];
  if (int err = RecordOpenRead(&controlFile, controlName, kControlRecordSize))
    return Fault(ControlFault::kNotOpened, err);
  int32_t count = 0;
  // Reading before counting makes a file of 127 bytes end as kShort, instead of giving a number
  // from 0 whole records.
  int err = RecordRead(&controlFile, controlRecord);
  if (err) {
    (void)RecordClose(&controlFile);  // the read's error is the one the run meets
    return Fault(ControlFault::kShort, err);
  }
  err = RecordCount(&controlFile, &count);
  // The close runs even when the count failed, so the file is not left open; the count's error
  // then takes precedence over the close's.
  const int closed = RecordClose(&controlFile);
  if (!err) err = closed;
  if (err) return Fault(ControlFault::kUnread, err);
  ControlReading reading;
  reading.high = HighMessageOf(controlRecord, count);
  return reading;
}

RunStop ControlStop(const ControlReading& reading, std::string_view messagePath,
                    std::string_view controlFileName) {
  switch (reading.fault) {
    case ControlFault::kNone:
      return RunStop();
    case ControlFault::kNoFolder:
      return InvalidPathAt(messagePath);
    case ControlFault::kNoFile:
      return MissingFileAt(Join(DosText(messagePath), controlFileName));
    // kNotOpened, kShort and kUnread share this stop, as each carries its DOS error; a new fault
    // without one would be reported here as error 0.
    default:
      return RuntimeErrorAt(reading.error, kReadHighMessage);
  }
}
