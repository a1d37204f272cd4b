// The history's bulletins for the callers: the traffic of a period in the nightly report's
// layout, as a plain and an ANSI-coloured bulletin (the page: report/history_page.h).
#ifndef TABUL_REPORT_WEEKLY_BULLETIN_H_
#define TABUL_REPORT_WEEKLY_BULLETIN_H_

#include <string>

#include "base/run_config.h"
#include "colours/colour_config.h"
#include "history/traffic.h"
#include "platform/core/text.h"
#include "report/report_writer.h"

/// The bytes of the two bulletins.
using WeeklyBulletins = BulletinBytes;

/// "Message Traffic Report of the last 7 days  " and `today` as the nightly title writes
/// the date ("of the last day" for a period of 1). Never fails.
Text<80> WeeklyTitle(int days, const StartTime& today);

/// The period's report laid as the nightly bulletins are (LayReport: two columns of counts and
/// names, the total line, the sign-off; CR LF line ends), with the names back in code page 437
/// bytes ("?" for a control byte and for a character without a byte), under `title`. Never
/// fails.
WeeklyBulletins LayWeeklyBulletins(const TrafficSummary& summary, const ReportColours& colours,
                                   const Text<80>& title);

#endif  // TABUL_REPORT_WEEKLY_BULLETIN_H_
