// The report's titles.
#include "report/report_layout.h"

namespace {

void AppendTwoDigits(Text<80>* title, uint16_t n) {
  // `NumberText` gives no leading zero, so a number below 10 gets one here: day 7 becomes "07", 12
  // stays "12".
  if (n < 10) *title += "0";
  *title += NumberText(n);
}

}  // namespace

Text<80> ReportDate(const StartTime& start) {
  Text<80> date(NumberText(start.month));
  date += "/";
  AppendTwoDigits(&date, start.day);
  date += "/";
  // From 2000 on the remainder has no leading zero either: 2005 gives "5", 1999 gives "99".
  date += NumberText(start.year < 2000 ? start.year - 1900 : start.year - 2000);
  return date;
}

Text<80> BuildReportTitle(const StartTime& start) {
  Text<80> title = "Message Traffic Report of incoming EchoMail  ";
  title += ReportDate(start);
  title += "  ";
  title += NumberText(start.hour);
  title += ":";
  AppendTwoDigits(&title, start.minute);
  return title;
}
