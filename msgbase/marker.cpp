#include "msgbase/marker.h"

#include <string>

#include "base/stops.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

Text<255> MarkerPattern(std::string_view messagePath) {
  return Join(messagePath, "\\*.HMN");
}

Text<255> MarkerName(std::string_view messagePath, int16_t high) {
  // Up to 6 characters, so every 16-bit number, -32768 included, is written whole.
  Text<255> markerName = Join(messagePath, "\\");
  markerName.Append(NumberText(high));
  markerName.Append(".HMN");
  return markerName;
}

void ReplaceMarker(std::string_view messagePathIn, int16_t high) {
  const Text<255> messagePath(messagePathIn);
  const Text<255> pattern = MarkerPattern(messagePath);
  // One search per marker: finding one is also what tells that one is left.
  std::string found;
  while (FindFirst(pattern, kAttrAnyFile, &found) == kDosOk) {
    const Text<255> oldMarker = Join(Join(messagePath, "\\"), Text<255>(found));
    IoCheck(FileErase(oldMarker), kMarkArea);
  }

  const Text<255> markerName = MarkerName(messagePath, high);
  TextFile markerFile;
  CheckFileError(TextCreate(&markerFile, markerName), markerName);
  CheckFileError(TextClose(&markerFile), markerName);
}

std::optional<int16_t> ReadMarker(std::string_view messagePath) {
  const Text<255> pattern = MarkerPattern(messagePath);
  std::string found;
  if (FindFirst(pattern, kAttrAnyFile, &found) != kDosOk) return std::nullopt;
  return MarkerNumber(Text<255>(found));
}

int16_t MarkerNumber(std::string_view bareName) {
  std::size_t dot = bareName.find('.');
  std::string_view number =
      dot == std::string_view::npos ? std::string_view() : bareName.substr(0, dot);
  if (number.size() > 8) number = number.substr(0, 8);
  int64_t value = 0;
  if (!TextToInteger(number, &value)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
