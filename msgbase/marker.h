// Marker files: an area's high message number kept as the name of an empty file "N.HMN".
#ifndef TABUL_MSGBASE_MARKER_H_
#define TABUL_MSGBASE_MARKER_H_

#include <cstdint>
#include <string_view>

/// Replaces every "*.HMN" entry in messagePath by one marker for the high message number in
/// controlRecord, and lists the area on the screen when that number minus 1 is above 0. Stops
/// through the strict erase, CheckFileError or FatalMissingFile.
void MarkArea();
/// Reads messagePath's marker (the first "*.HMN" entry in directory order) into *previousHigh;
/// false when there is none. Stops through FatalMissingFile when the marker vanishes between
/// the two searches.
bool ReadMarker(int16_t* previousHigh);
/// The number that a marker's bare name stands for (the text before its first ".", at most 8
/// characters, by the standard text-to-integer rule, low 16 bits; 0 for anything else).
int16_t MarkerNumber(std::string_view bareName);

#endif  // TABUL_MSGBASE_MARKER_H_
