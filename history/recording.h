// The night's records: gathered while AFTERMAIL reports, appended once its bulletins are in
// place.
#ifndef TABUL_HISTORY_RECORDING_H_
#define TABUL_HISTORY_RECORDING_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_config.h"

/// One run's lines for the history.
struct HistoryNight {
  std::string fileName;  ///< as TABUL_HISTORY gives it; empty: nothing is recorded
  std::string time;      ///< the run's start, as its records carry it
  std::string lines;     ///< the records so far, each ending in LF
};

/// The night of a run started at `start`, kept in the file TABUL_HISTORY names (a DOS or host
/// path, taken as it stands: neither upper-cased nor cut at a "."). Never fails.
HistoryNight StartHistoryNight(const StartTime& start);

/// Notes one reported area: its folder and description (code page 437), its marker's number,
/// its high message number and the count the report shows. Never fails.
void NoteHistoryArea(HistoryNight* night, std::string_view path, std::string_view area,
                     int64_t from, int64_t to, int64_t messages);

/// Appends the night's lines to the history whole, or leaves the file as it was, under the
/// history's own lock (AppendNight, history_file.h); nothing when no file is named or no area
/// was noted. Fails as AppendNight does: also for a file that is no history.
int RecordHistoryNight(const HistoryNight& night);

/// Stops the run as a failed write to the history ("File error:  " and its name, exit code 1)
/// before anything is written, when a file the run replaces is the history that TABUL_HISTORY
/// names: the bulletins of an AFTERMAIL run, or the screen dump of any run (which is then not
/// written). Returns otherwise.
void StopWhenTheHistoryIsAnOutput(const RunConfig& run);

#endif  // TABUL_HISTORY_RECORDING_H_
