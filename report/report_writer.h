// The one layout of the traffic report: a Report (report/report_layout.h) laid into a sink,
// the nightly screen with both staged bulletins or the bytes of a period's two bulletins.
//
// The layout follows the 80-column screen, whether or not a screen is among the outputs: a
// count stands right-aligned before its column, and the fills are counted from the column
// the screen is on, which wraps after column 80 and which BEL does not move. Each write is
// the colour sequence and the text in the colour bulletin, cut to its first 255 characters,
// and the text alone in the plain one and on the screen.
//
// The nightly run lays its report piece by piece as the act reaches it (LayTitle,
// LayHeadEnd, LayEntry for each area after its signal check, LayClose once the act is
// complete) and keeps no entry: a stop part-way leaves the screen, the staged bulletins and
// the exit code as each write left them, and the run holds no copy of ten thousand names. A
// period's report is laid whole by LayReport, which makes the same calls; so a Report laid
// whole gives the bytes that laying it piece by piece gives.
#ifndef TABUL_REPORT_REPORT_WRITER_H_
#define TABUL_REPORT_REPORT_WRITER_H_

#include <string>

#include "colours/colour_config.h"
#include "platform/dosfs/files.h"
#include "report/report_layout.h"

/// The two bulletins of an AFTERMAIL run.
struct Bulletins {
  TextFile plain;
  TextFile colour;
};

/// The bytes of the two bulletins.
struct BulletinBytes {
  std::string plain;
  std::string colour;
};

/// Where a report goes, and how far it has come. An output is there when it is set.
struct ReportSink {
  /// Open bulletins; the I/O check after each write ends the run on a failure.
  Bulletins* files = nullptr;
  /// The console, in the window and colour the caller has set.
  bool screen = false;
  BulletinBytes* bytes = nullptr;
  /// The screen's column, from 1, whether or not the screen is an output.
  int column = 1;
  /// Entries laid: after an odd number the row still waits for its right column.
  int entries = 0;
};

/// The head's first part: an empty line (in the colour bulletin after colorW), then the title,
/// on the screen too. Ends the run when a bulletin's write fails.
void LayTitle(ReportSink* sink, const Report& report);
/// The head's end: two line ends in the bulletins alone (the screen's title row keeps its
/// line); the next write starts on column 1. Ends the run when a bulletin's write fails.
void LayHeadEnd(ReportSink* sink);
/// The next entry: its count right-aligned before kLeftCountEnd and its name, or in the right
/// column before kRightCountEnd and the row's line end. Ends the run when a bulletin's write
/// fails.
void LayEntry(ReportSink* sink, const ReportColours& colours, const ReportEntry& entry);
/// The close: the row of a left entry ended, an empty line, the total line with its sign-off
/// from kSignOffColumn (on the screen in light cyan), the colours reset and an empty line. Ends
/// the run when a bulletin's write fails.
void LayClose(ReportSink* sink, const Report& report);
/// The whole report: LayTitle, LayHeadEnd, every entry in order, LayClose. Ends the run when a
/// bulletin's write fails.
void LayReport(ReportSink* sink, const Report& report);

#endif  // TABUL_REPORT_REPORT_WRITER_H_
