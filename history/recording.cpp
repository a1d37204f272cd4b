// The night's records, from the report's areas to one append.
#include "history/recording.h"

#include "history/history_name.h"
#include "history/record.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/dosfs/whole_lines.h"

HistoryNight StartHistoryNight(const StartTime& start) {
  HistoryNight night;
  night.fileName = HistoryFileName();
  if (!night.fileName.empty()) night.time = HistoryTime(start);
  return night;
}

void NoteHistoryArea(HistoryNight* night, std::string_view path, std::string_view area,
                     int64_t from, int64_t to, int64_t messages) {
  if (night->fileName.empty()) return;
  AppendHistoryLine(night->time, path, area, from, to, messages, &night->lines);
}

int RecordHistoryNight(const HistoryNight& night) {
  if (night.fileName.empty() || night.lines.empty()) return kDosOk;
  return AppendWhole(night.fileName, std::string(kHistoryHeader) + "\n", night.lines);
}
