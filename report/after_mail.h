// The AFTERMAIL run: the traffic report into both bulletins and onto the screen.
#ifndef TABUL_REPORT_AFTER_MAIL_H_
#define TABUL_REPORT_AFTER_MAIL_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "areas/area_list.h"
#include "base/run_config.h"
#include "base/stops.h"
#include "colours/colour_config.h"
#include "history/recording.h"
#include "platform/core/text.h"
#include "report/report_layout.h"
#include "report/report_writer.h"

/// One AFTERMAIL report as it is written.
struct AfterMailReport {
  Bulletins bulletins;
  /// Title, colours and the sum of the counts reported so far (kept wide, so a large import
  /// is never shown wrapped); the entries are laid as they come and none is kept.
  Report value;
  /// The bulletins above and the screen; an area without a marker lays no entry, so it leaves
  /// no gap in the rows.
  ReportSink sink;
  /// The night's lines for TABUL_HISTORY, appended once the bulletins are in place.
  HistoryNight history;
};

/// The whole run: screen, bulletin head, the plan of every area (PlanRun), then every planned
/// area from `firstArea`, the netmail area (when gtmdir.bbs names one), the total line, both
/// bulletins closed and put in place, and the night appended to TABUL_HISTORY when it is set.
/// Returns where the plan found that the run stops, for the caller to stop there, the report
/// as far as it got and no bulletin put in place; kNone after a complete run. Ends the run
/// itself where a bulletin cannot be written (base/stops.h says how); a history that cannot
/// be written ends it through CheckFileError with the bulletins in place.
RunStop RunAfterMail(const RunConfig& run, const ReportColours& colours,
                     const AreaRecord* firstArea);
/// Creates the plain then the colour bulletin (staged: the existing ones stay until the
/// commit), points the sink at them and the screen, and lays the head; the title on the
/// screen with the run's name after it. A failed create or write stops through the I/O check.
void BeginBulletins(AfterMailReport* report, const RunConfig& run);
/// Reports one area whose high message number is `high` and whose marker gives `previousHigh`:
/// nothing when it has no marker, otherwise adds its count to the total and writes one left or
/// right entry. Ends the run when a write fails.
void ReportArea(AfterMailReport* report, std::string_view messagePath, std::string_view areaName,
                int16_t high, std::optional<int16_t> previousHigh);

#endif  // TABUL_REPORT_AFTER_MAIL_H_
