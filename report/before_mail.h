// The BEFOREMAIL run: one marker per area, listed on the screen.
#ifndef TABUL_REPORT_BEFORE_MAIL_H_
#define TABUL_REPORT_BEFORE_MAIL_H_

/// The 40-character banner of both runs' status line.
extern const char kBanner[];

void RunBeforeMail();

#endif  // TABUL_REPORT_BEFORE_MAIL_H_
