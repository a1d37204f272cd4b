// The AFTERMAIL run: the traffic report into both bulletins and onto the screen.
#ifndef TABUL_REPORT_AFTER_MAIL_H_
#define TABUL_REPORT_AFTER_MAIL_H_

#include "platform/text.h"

extern Text<80> reportTitle;

void RunAfterMail();
void BuildReportTitle();
void BeginBulletins();
void ReportArea();

#endif  // TABUL_REPORT_AFTER_MAIL_H_
