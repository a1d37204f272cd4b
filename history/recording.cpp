// The night's records, from the report's areas to one append.
#include "history/recording.h"

#include "base/stops.h"
#include "history/history_file.h"
#include "history/history_name.h"
#include "history/record.h"
#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/screen/console.h"

// Gathers one run's history lines in memory and hands them over in a single append.
// StartHistoryNight fixes the file name and the time that the night's records share,
// NoteHistoryArea adds one line per call, and RecordHistoryNight passes the text on. An empty file
// name makes the last two do nothing.
HistoryNight StartHistoryNight(const StartTime& start) {
  HistoryNight night;
  night.fileName = HistoryFileName();
  if (!night.fileName.empty()) night.time = HistoryTime(start);
  return night;
}

void NoteHistoryArea(HistoryNight* night, std::string_view path, std::string_view area,
                     int64_t from, int64_t to, int64_t messages) {
  if (night->fileName.empty()) return;
  // The record holds only views, so these strings must live until its line is appended.
  const std::string folder = GlyphsAsUtf8(path), description = GlyphsAsUtf8(area);
  AppendHistoryRecord({night->time, folder, description, from, to, messages}, &night->lines);
}

int RecordHistoryNight(const HistoryNight& night) {
  if (night.fileName.empty() || night.lines.empty()) return kDosOk;
  return AppendNight(night.fileName, night.lines);
}

void StopWhenTheHistoryIsAnOutput(const RunConfig& run) {
  const std::string history = HistoryFileName();
  if (history.empty()) return;
  if (NamesOneFile(EnvironmentGet("TABUL_SCREEN_DUMP"), history)) {
    // Comes before the error call, which ends the run.
    ConsoleDropDump();
    CheckFileError(kDosAccessDenied, history);
  }
  if (run.mode != RunMode::kAfterMail) return;
  for (const DosText* bulletin : {&run.plainBulletinName, &run.colourBulletinName})
    if (NamesOneFile(bulletin->view(), history)) CheckFileError(kDosAccessDenied, history);
}
