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
#include "report/output.h"

/// The 38-character sign-off that ends the total line on column 79.
extern const char kSignOff[];
/// The total line's label.
constexpr char kTotalLabel[] = "Total Messages Received:  ";
/// The report's two columns: a count stands right-aligned just before the column named here,
/// its name after a space (a left count ends on column 5, a right one on column 46); the
/// total's sign-off starts on its own column.
constexpr int16_t kLeftCountEnd = 6;
constexpr int16_t kRightCountEnd = 47;
constexpr int16_t kSignOffColumn = 42;

/// One AFTERMAIL report as it is written.
struct AfterMailReport {
  Bulletins bulletins;
  ReportColours colours;
  Text<80> reportTitle;
  /// Sum of the counts reported so far; kept wide, so a large import is never shown wrapped.
  int64_t totalNew = 0;
  /// Entries actually written; its parity chooses the column and the closing rule, so an
  /// area without a marker leaves no gap in the rows.
  int reportedEntries = 0;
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
/// The date as the report title writes it: month, two-digit day and year within its century
/// ("12/25/26", "3/07/96"). Never fails.
Text<80> ReportDate(const StartTime& start);
/// The report title for the start-up date and time. Never fails.
Text<80> BuildReportTitle(const StartTime& start);
/// Creates the plain then the colour bulletin (staged: the existing ones stay until the
/// commit) and writes the head; the title on the screen. A failed create or write stops
/// through the I/O check.
void BeginBulletins(AfterMailReport* report, const RunConfig& run);
/// Reports one area whose high message number is `high` and whose marker gives `previousHigh`:
/// nothing when it has no marker, otherwise adds its count to the total and writes one left or
/// right entry. Ends the run when a write fails.
void ReportArea(AfterMailReport* report, std::string_view messagePath, std::string_view areaName,
                int16_t high, std::optional<int16_t> previousHigh);

#endif  // TABUL_REPORT_AFTER_MAIL_H_
