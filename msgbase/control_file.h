// An area's control file and its high message number.
#ifndef TABUL_MSGBASE_CONTROL_FILE_H_
#define TABUL_MSGBASE_CONTROL_FILE_H_

#include <cstdint>

constexpr int kControlRecordSize = 128;

/// Record 0 of the latest control file; offset 1 holds the high message number after
/// ReadHighMessage (signed 16-bit, little-endian).
extern unsigned char controlRecord[kControlRecordSize];

/// Computes messagePath's high message number into controlRecord. Stops with the "Invalid
/// message path" message (exit 1), FatalMissingFile, or a runtime error of the strict file
/// operations (100 for a file shorter than one record).
void ReadHighMessage();
/// The high message number that controlRecord holds.
int16_t HighMessageNumber();

#endif  // TABUL_MSGBASE_CONTROL_FILE_H_
