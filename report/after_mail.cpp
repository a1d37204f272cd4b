// The AFTERMAIL run: the traffic report into both bulletins and onto the screen.
#include "report/after_mail.h"

#include <optional>

#include "base/stops.h"
#include "platform/dosfs/staged.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"
#include "report/output.h"
#include "report/run_plan.h"

namespace {

// Lays the traffic report entry by entry into two staged bulletins and the screen, through one
// sink held in an AfterMailReport. RunAfterMail writes the head first, then plans, then calls
// ReportArea for each planned area while the linked list and the plan's cursor advance together,
// netmail last. ReportArea also feeds the running total and the history, so the total line can be
// laid only after the last area. A stop found by the plan returns before the commit.
constexpr char kLocation[] = "RunAfterMail";

}  // namespace

void BeginBulletins(AfterMailReport* report, const RunConfig& run) {
  Bulletins* out = &report->bulletins;
  // Yesterday's bulletins stay until this run is complete.
  IoCheck(TextCreateStaged(&out->plain, run.plainBulletinName), "BeginBulletins");
  IoCheck(TextCreateStaged(&out->colour, run.colourBulletinName), "BeginBulletins");
  // The sink points into the same report, so a copied or moved report would still write to the old
  // object's bulletins.
  report->sink.files = out;
  report->sink.screen = true;
  LayTitle(&report->sink, report->value);
  // This goes to the screen alone, so the bulletins' title line ends without the run's name.
  ConsoleWrite("   TaBuL AfterMail");
  LayHeadEnd(&report->sink);
}

RunStop RunAfterMail(const RunConfig& run, const ReportColours& colours,
                     const AreaRecord* firstArea) {
  ConsoleClear();
  AfterMailReport report;
  report.value.colours = colours;
  report.history = StartHistoryNight(run.start);

  ConsoleTextColour(11);
  ConsoleWindow(1, 1, 80, 1);
  ConsoleGotoXY(1, 1);
  ConsoleClearEol();
  report.value.title = BuildReportTitle(run.start);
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
  // The plan's count ends the loop, not a null link, so areas from the stop onwards are never
  // read.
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

  LayClose(&report.sink, report.value);

  IoCheck(TextClose(&report.bulletins.plain), kLocation);
  IoCheck(TextClose(&report.bulletins.colour), kLocation);
  IoCheck(StagedCommit(), kLocation);
  // Signals are held from the commit on, so a night is recorded whole once its report is.
  CheckFileError(RecordHistoryNight(report.history), report.history.fileName);
  return RunStop();
}

void ReportArea(AfterMailReport* report, std::string_view messagePath, std::string_view areaName,
                int16_t high, std::optional<int16_t> previousHigh) {
  if (!previousHigh) return;
  // The difference is taken modulo 65536 and read as signed: high -32766 after marker 32767 gives
  // -65533, which becomes 3. A marker above the high number gives a negative count, so high 5
  // after marker 9 counts -4.
  const int16_t count = static_cast<int16_t>(static_cast<uint16_t>(high - *previousHigh));
  report->value.total += count;
  NoteHistoryArea(&report->history, messagePath, areaName, *previousHigh, high, count);
  LayEntry(&report->sink, report->value.colours, ReportEntry{count, areaName});
}
