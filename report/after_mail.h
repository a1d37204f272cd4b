// The AFTERMAIL run: the traffic report into both bulletins and onto the screen.
#ifndef TABUL_REPORT_AFTER_MAIL_H_
#define TABUL_REPORT_AFTER_MAIL_H_

#include <cstdint>

#include "platform/text.h"

/// The 38-character sign-off that ends the total line on column 79.
extern const char kSignOff[];

extern Text<80> reportTitle;
/// Sum of the counts reported so far in this run; kept wide, so a large import is never
/// shown wrapped.
extern int64_t totalNew;
/// Entries actually written in this run; its parity chooses the column and the closing rule,
/// so an area without a marker leaves no gap in the rows.
extern int reportedEntries;

/// The whole run: screen, bulletin head, every area, the netmail area (when gtmdir.bbs names
/// one), the total line, both bulletins closed. Stops through ReadHighMessage,
/// FindNetmailPath, the marker reading, or the I/O check of a failed write or close.
void RunAfterMail();
/// reportTitle from the start-up date and time. Never fails.
void BuildReportTitle();
/// Creates the plain then the colour bulletin (emptying existing files) and writes the head;
/// the title on the screen. A failed create or write stops through the I/O check.
void BeginBulletins();
/// Reports the area of messagePath and areaName after ReadHighMessage: nothing when it has
/// no marker, otherwise adds its count to totalNew and writes one left or right entry.
/// Stops through FatalMissingFile when the marker vanishes, or the I/O check.
void ReportArea();

#endif  // TABUL_REPORT_AFTER_MAIL_H_
