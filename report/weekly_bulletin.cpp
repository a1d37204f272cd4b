// The period's bulletins: its traffic as a report, laid as the nightly one is.
#include "report/weekly_bulletin.h"

#include <vector>

#include "report/history_text.h"
#include "report/report_writer.h"

namespace {

// A history text as bulletin bytes: code page 437, with "?" for a control byte, so that no
// glyph in the history comes out as ESC, CR, LF or BEL on a caller's screen.
std::string BulletinText(std::string_view text) {
  std::string bytes = Cp437Bytes(text);
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return bytes;
}

}  // namespace

Text<80> WeeklyTitle(int days, const StartTime& today) {
  Text<80> title = "Message Traffic Report of ";
  title += PeriodWords(days);
  title += "  ";
  title += ReportDate(today);
  return title;
}

WeeklyBulletins LayWeeklyBulletins(const TrafficSummary& summary, const ReportColours& colours,
                                   const Text<80>& title) {
  std::vector<std::string> names;
  names.reserve(summary.areas.size());
  for (const AreaTraffic& area : summary.areas) names.push_back(BulletinText(area.description));
  Report report;
  report.title = title;
  report.colours = colours;
  report.total = summary.total;
  report.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    report.entries.push_back(ReportEntry{summary.areas[i].messages, names[i]});
  WeeklyBulletins bulletins;
  ReportSink sink;
  sink.bytes = &bulletins;
  LayReport(&sink, report);
  return bulletins;
}
