#include "msgbase/marker.h"

#include "driver/file_checks.h"
#include "driver/startup.h"
#include "msgbase/control_file.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "report/output.h"

namespace {

// The pattern that finds every marker of the current area.
Text<255> MarkerPattern() {
  return Join(messagePath, "\\*.HMN");
}

}  // namespace

void MarkArea() {
  workName = MarkerPattern();
  while (FileExists(workName)) {
    ResolveFirstMatch(&workName);
    workName = Join(Join(messagePath, "\\"), workName);
    IoCheck(FileErase(workName), "MarkArea");
    workName = MarkerPattern();
  }

  // Up to 6 characters, so every 16-bit number, -32768 included, is written whole.
  const int16_t high = HighMessageNumber();
  Text<255> markerName = Join(messagePath, "\\");
  markerName.Append(NumberText(high));
  markerName.Append(".HMN");
  TextFile markerFile;
  pendingFileError = TextCreate(&markerFile, markerName);
  CheckFileError(markerName);
  pendingFileError = TextClose(&markerFile);
  CheckFileError(markerName);

  const int shown = int{high} - 1;
  if (shown <= 0) return;
  Text<255> line(NumberText(shown));
  PadScreen(static_cast<int16_t>(6 - line.size()), ' ');
  line.Append(" ");
  line.Append(areaName);
  ConsoleWriteLn(line);
}

bool ReadMarker(int16_t* previousHigh) {
  workName = MarkerPattern();
  if (!FileExists(workName)) return false;
  ResolveFirstMatch(&workName);
  *previousHigh = MarkerNumber(workName);
  return true;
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
