// An area's control file and its high message number.
#ifndef TABUL_MSGBASE_CONTROL_FILE_H_
#define TABUL_MSGBASE_CONTROL_FILE_H_

#include <cstdint>
#include <string_view>

#include "base/stops.h"

constexpr int kControlRecordSize = 128;
/// The location that the runtime errors of reading a control file name.
constexpr char kReadHighMessage[] = "ReadHighMessage";

/// The high message number that a control file of `records` whole records, beginning with
/// `record0`, gives: the signed 16-bit number at offset 1, plus `records`, minus 1, kept to
/// 16 bits. Never fails.
int16_t HighMessageOf(const unsigned char (&record0)[kControlRecordSize], int32_t records);

/// Where reading an area's control file ends, in the order the run meets it.
enum class ControlFault : unsigned char {
  kNone,
  kNoFolder,   ///< the folder search finds nothing (an empty path too)
  kNoFile,     ///< the search for the control file finds no ordinary file
  kNotOpened,  ///< the control file does not open
  kShort,      ///< it is shorter than one record (or its read fails)
  kUnread,     ///< sizing or closing it fails
};

/// What reading an area's control file found.
struct ControlReading {
  ControlFault fault = ControlFault::kNone;
  int error = 0;              ///< kNotOpened, kShort, kUnread: the DOS error
  int16_t high = 0;           ///< kNone: the high message number
  bool folderIsFile = false;  ///< kNoFile: the folder search found a file, not a folder
};

/// Reads the control file messagePath + controlFileName of the area in `messagePath` as the
/// run does: the folder search, the file search, the open, record 0 and the count of whole
/// records, the close. Changes nothing and never stops: the fault is the result.
ControlReading ReadHighMessage(std::string_view messagePath, std::string_view controlFileName);

/// The stop the run makes at `reading`'s fault: an invalid message path (logged), the missing
/// control file, or the runtime error at kReadHighMessage. Never fails.
RunStop ControlStop(const ControlReading& reading, std::string_view messagePath,
                    std::string_view controlFileName);

/// True when the folder `messagePath` holds an ordinary file messagePath + controlFileName,
/// found as ReadHighMessage looks for its control file. Never fails.
bool HoldsControlFile(std::string_view messagePath, std::string_view controlFileName);

#endif  // TABUL_MSGBASE_CONTROL_FILE_H_
