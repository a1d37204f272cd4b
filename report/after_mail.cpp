// The AFTERMAIL run: the traffic report into both bulletins and onto the screen.
#include "report/after_mail.h"

#include <optional>

#include "base/stops.h"
#include "platform/dosfs/staged.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"
#include "report/run_plan.h"

const char kSignOff[] = "TaBuL - traffic counted, see you soon!";

namespace {

constexpr char kLocation[] = "RunAfterMail";

static_assert(kSignOffColumn + sizeof(kSignOff) - 2 == 79, "the sign-off ends on column 79");

void AppendTwoDigits(Text<80>* title, uint16_t n) {
  if (n < 10) *title += "0";
  *title += NumberText(n);
}

}  // namespace

Text<80> ReportDate(const StartTime& start) {
  Text<80> date(NumberText(start.month));
  date += "/";
  AppendTwoDigits(&date, start.day);
  date += "/";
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

void BeginBulletins(AfterMailReport* report, const RunConfig& run) {
  Bulletins* out = &report->bulletins;
  // Yesterday's bulletins stay until this run is complete.
  IoCheck(TextCreateStaged(&out->plain, run.plainBulletinName), "BeginBulletins");
  IoCheck(TextCreateStaged(&out->colour, run.colourBulletinName), "BeginBulletins");
  IoCheck(TextWriteLn(&out->plain), "BeginBulletins");
  IoCheck(TextWriteLn(&out->colour, report->colours.colorW), "BeginBulletins");
  WriteAll(out, "", report->reportTitle);
  ConsoleWrite("   TaBuL AfterMail");
  for (int i = 0; i < 2; ++i) {
    IoCheck(TextWriteLn(&out->plain), "BeginBulletins");
    IoCheck(TextWriteLn(&out->colour), "BeginBulletins");
  }
}

RunStop RunAfterMail(const RunConfig& run, const ReportColours& colours,
                     const AreaRecord* firstArea) {
  ConsoleClear();
  AfterMailReport report;
  report.colours = colours;
  report.history = StartHistoryNight(run.start);
  const Text<kColourLength>& colorW = colours.colorW;
  const Text<kColourLength>& colorH = colours.colorH;
  Bulletins* out = &report.bulletins;

  ConsoleTextColour(11);
  ConsoleWindow(1, 1, 80, 1);
  ConsoleGotoXY(1, 1);
  ConsoleClearEol();
  report.reportTitle = BuildReportTitle(run.start);
  BeginBulletins(&report, run);

  WriteStatusLine(20);

  ConsoleWindow(1, 2, 80, 24);
  ConsoleTextColour(14);
  ConsoleClear();
  ConsoleWriteLn();

  const RunPlan plan = PlanRun(run, RunMode::kAfterMail, firstArea);
  PlanCursor cursor;
  const AreaPlan& planned = cursor.area;
  const AreaRecord* area = firstArea;
  for (std::size_t i = 0; i < plan.ready; ++i, area = area->next) {
    NextPlannedArea(plan, &cursor);
    HaltOnSignal();
    ReportArea(&report, area->path, area->description, planned.control.high, planned.previousHigh);
  }
  if (plan.netmailReady) {
    NextPlannedArea(plan, &cursor);
    HaltOnSignal();
    ReportArea(&report, plan.netmailFolder, plan.netmail.name, planned.control.high,
               planned.previousHigh);
  }
  if (plan.stop.kind != StopKind::kNone) return plan.stop;

  if (report.reportedEntries % 2 == 1) WriteAllLine(out, "", "");
  WriteAllLine(out, "", "");

  const std::string countText = NumberText(report.totalNew);
  ConsoleTextColour(11);
  WriteAll(out, colorW, kTotalLabel);
  WriteAll(out, colorH, countText);
  WriteAll(out, colorW, "");
  PadAll(out, kSignOffColumn, ' ');
  WriteAll(out, colorH, kSignOff);
  WriteAllLine(out, kAnsiReset, "");
  WriteAllLine(out, "", "");

  IoCheck(TextClose(&out->plain), kLocation);
  IoCheck(TextClose(&out->colour), kLocation);
  IoCheck(StagedCommit(), kLocation);
  // Signals are held from the commit on, so a night is recorded whole once its report is.
  CheckFileError(RecordHistoryNight(report.history), report.history.fileName);
  return RunStop();
}

void ReportArea(AfterMailReport* report, std::string_view messagePath, std::string_view areaName,
                int16_t high, std::optional<int16_t> previousHigh) {
  if (!previousHigh) return;
  const int16_t count = static_cast<int16_t>(static_cast<uint16_t>(high - *previousHigh));
  report->totalNew += count;
  NoteHistoryArea(&report->history, messagePath, areaName, *previousHigh, high, count);

  // Up to 6 characters: every 16-bit count is shown whole.
  const std::string countText = NumberText(count);
  const int16_t length = static_cast<int16_t>(countText.size());
  const DosText name = Join(" ", areaName);
  const ReportColours& colours = report->colours;
  Bulletins* out = &report->bulletins;
  ++report->reportedEntries;
  if (report->reportedEntries % 2 == 1) {
    PadAll(out, static_cast<int16_t>(kLeftCountEnd - length), ' ');
    WriteAll(out, colours.colorH, countText);
    WriteAll(out, colours.colorW, name);
  } else {
    PadAll(out, static_cast<int16_t>(kRightCountEnd - length), ' ');
    WriteAll(out, colours.colorH, countText);
    WriteAllLine(out, colours.colorW, name);
  }
}
