// The BEFOREMAIL run: one marker per area, listed on the screen.
#ifndef TABUL_REPORT_BEFORE_MAIL_H_
#define TABUL_REPORT_BEFORE_MAIL_H_

#include <cstdint>

/// The 40-character banner of both runs' status line.
extern const char kBanner[];

/// Makes row 25 the window and draws the status line there: medium shade before column
/// `bannerColumn`, the banner from it, medium shade up to column 79 (80 stays untouched, so
/// the row never scrolls). Never fails.
void WriteStatusLine(int16_t bannerColumn);

/// The whole run: the header rows, the status line, one marker per area in list order and
/// last the netmail area, each listed on the screen. Stops through ReadHighMessage (an
/// empty netmail directory included), MarkArea or FindNetmailPath.
void RunBeforeMail();

#endif  // TABUL_REPORT_BEFORE_MAIL_H_
