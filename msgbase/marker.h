// Marker files: an area's high message number kept as the name of an empty file "N.HMN".
#ifndef TABUL_MSGBASE_MARKER_H_
#define TABUL_MSGBASE_MARKER_H_

#include <cstdint>
#include <optional>
#include <string_view>

/// Replaces every "*.HMN" entry in `messagePath` by one empty marker for `high`. Stops through
/// the strict erase, CheckFileError (the marker not created or closed) or FatalMissingFile.
void ReplaceMarker(std::string_view messagePath, int16_t high);
/// The number of `messagePath`'s marker (the first "*.HMN" entry in directory order); none when
/// there is no marker. Stops through FatalMissingFile when the marker vanishes between the
/// two searches.
std::optional<int16_t> ReadMarker(std::string_view messagePath);
/// The number that a marker's bare name stands for (the text before its first ".", at most 8
/// characters, by the standard text-to-integer rule, low 16 bits; 0 for anything else). Never
/// fails.
int16_t MarkerNumber(std::string_view bareName);

#endif  // TABUL_MSGBASE_MARKER_H_
