// Marker files: an area's high message number kept as the name of an empty file "N.HMN".
#ifndef TABUL_MSGBASE_MARKER_H_
#define TABUL_MSGBASE_MARKER_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/text.h"

/// The location that the runtime errors of marking an area name.
constexpr char kMarkArea[] = "MarkArea";

/// The pattern that finds every marker of the area in `messagePath`: messagePath + "\*.HMN".
/// Never fails.
Text<255> MarkerPattern(std::string_view messagePath);
/// The full name of the marker for `high` in `messagePath`: messagePath, "\", the number
/// written whole (down to -32768) and ".HMN". Never fails.
Text<255> MarkerName(std::string_view messagePath, int16_t high);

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
