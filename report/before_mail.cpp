// The BEFOREMAIL run: one marker per area, listed on the screen.
#include "report/before_mail.h"

#include "platform/core/text.h"
#include "platform/run/process.h"
#include "platform/screen/console.h"
#include "report/output.h"
#include "report/run_plan.h"

namespace {

// Replaces each area's markers with one for its high number and lists the area as it goes.
// RunBeforeMail draws the header and status line, plans, then walks the area list and the plan's
// cursor in step, handing each pair to MarkArea. The window is narrowed to rows 3 to 24 before the
// first area, so a long list scrolls without moving the header.
constexpr char kColumnHeader[] =
    "Description                                              TaBuL BeforeMail";
static_assert(sizeof(kColumnHeader) - 1 == 73, "the header fills columns 7 to 79");

}  // namespace

void MarkArea(std::string_view messagePath, std::string_view areaName, int16_t high,
              const MarkerPlan& markers) {
  ReplaceMarker(messagePath, high, markers);
  const int shown = int{high} - 1;
  // The marker is already replaced here; a high of 0 or 1 only loses its screen line.
  if (shown <= 0) return;
  DosText line(NumberText(shown));
  // 6 minus the length is the column where the number starts, so it ends in column 5: 1234 starts
  // in column 2.
  PadScreen(static_cast<int16_t>(6 - line.size()), ' ');
  line.Append(" ");
  line.Append(areaName);
  ConsoleWriteLn(line);
}

RunStop RunBeforeMail(const RunConfig& run, const AreaRecord* firstArea) {
  ConsoleClear();
  ConsoleTextColour(11);
  ConsoleWindow(1, 1, 80, 2);
  ConsoleClearEol();
  ConsoleWrite("High#");
  PadScreen(7, ' ');
  ConsoleWrite(kColumnHeader);
  ConsoleWriteLn();
  ConsoleWrite("~~~~~");
  PadScreen(7, ' ');
  ConsoleWrite("~~~~~~~~~~~");

  WriteStatusLine(22);

  ConsoleWindow(1, 3, 80, 24);
  ConsoleTextColour(14);
  const RunPlan plan = PlanRun(run, RunMode::kBeforeMail, firstArea);
  PlanCursor cursor;
  const AreaPlan& planned = cursor.area;
  const AreaRecord* area = firstArea;
  for (std::size_t i = 0; i < plan.ready; ++i, area = area->next) {
    NextPlannedArea(plan, &cursor);
    HaltOnSignal();
    MarkArea(area->path, area->description, planned.control.high, planned.markers);
  }
  if (plan.netmailReady) {
    NextPlannedArea(plan, &cursor);
    HaltOnSignal();
    MarkArea(plan.netmailFolder, plan.netmail.name, planned.control.high, planned.markers);
  }
  return plan.stop;
}
