// An area's control file and its high message number.
#ifndef TABUL_MSGBASE_CONTROL_FILE_H_
#define TABUL_MSGBASE_CONTROL_FILE_H_

#include <cstdint>
#include <string_view>

constexpr int kControlRecordSize = 128;
/// The stop of an area without its folder, before the folder's name (a BEL goes in front).
constexpr char kInvalidMessagePath[] = "Invalid message path:  ";
/// The location that the runtime errors of reading a control file name.
constexpr char kReadHighMessage[] = "ReadHighMessage";

/// The high message number that a control file of `records` whole records, beginning with
/// `record0`, gives: the signed 16-bit number at offset 1, plus `records`, minus 1, kept to
/// 16 bits. Never fails.
int16_t HighMessageOf(const unsigned char (&record0)[kControlRecordSize], int32_t records);

/// The high message number of the area in `messagePath`, whose control file is messagePath +
/// controlFileName: the signed 16-bit number at offset 1 of record 0, plus the count of whole
/// records, minus 1, kept to 16 bits. Stops with the "Invalid message path" message (exit 1),
/// FatalMissingFile, or a runtime error of the strict file operations (100 for a file shorter
/// than one record).
int16_t ReadHighMessage(std::string_view messagePath, std::string_view controlFileName);

#endif  // TABUL_MSGBASE_CONTROL_FILE_H_
