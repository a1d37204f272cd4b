// The traffic report as a value: what the nightly and the period bulletins show, before it is
// laid out (report/report_writer.h lays it).
#ifndef TABUL_REPORT_REPORT_LAYOUT_H_
#define TABUL_REPORT_REPORT_LAYOUT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/run_config.h"
#include "colours/colour_config.h"
#include "platform/core/text.h"

/// The 38-character sign-off that ends the total line on column 79.
constexpr char kSignOff[] = "TaBuL - traffic counted, see you soon!";
/// The total line's label.
constexpr char kTotalLabel[] = "Total Messages Received:  ";
/// The report's two columns: a count stands right-aligned just before the column named here,
/// its name after a space (a left count ends on column 5, a right one on column 46); the
/// total's sign-off starts on its own column.
constexpr int16_t kLeftCountEnd = 6;
constexpr int16_t kRightCountEnd = 47;
constexpr int16_t kSignOffColumn = 42;

static_assert(kSignOffColumn + sizeof(kSignOff) - 2 == 79, "the sign-off ends on column 79");

/// One area of the report.
struct ReportEntry {
  int64_t count = 0;
  /// Code page 437 bytes as the bulletins show them; a view, so its owner outlives the laying.
  std::string_view name;
};

/// A whole report. The entries alternate between the left and the right column in their order.
struct Report {
  Text<80> title;
  std::vector<ReportEntry> entries;
  /// Given, not summed here: the nightly run adds its counts up without limit as it goes.
  int64_t total = 0;
  Text<80> signOff = Text<80>(kSignOff);
  ReportColours colours;
};

/// The date as a report's title writes it: month, two-digit day and year within its century
/// ("12/25/26", "3/07/96"). Never fails.
Text<80> ReportDate(const StartTime& start);
/// The nightly report's title for the start-up date and time. Never fails.
Text<80> BuildReportTitle(const StartTime& start);

#endif  // TABUL_REPORT_REPORT_LAYOUT_H_
