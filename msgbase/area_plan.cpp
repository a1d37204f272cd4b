// The plan of one area: its control file, then its markers.
#include "msgbase/area_plan.h"

AreaPlan PlanArea(std::string_view messagePath, std::string_view controlFileName, RunMode mode,
                  bool foresee) {
  AreaPlan plan;
  plan.control = ReadHighMessage(messagePath, controlFileName);
  // A fault leaves control.high at 0, which is no real number, so no marker is planned or read
  // from it.
  if (plan.control.fault != ControlFault::kNone) return plan;
  if (mode == RunMode::kBeforeMail)
    plan.markers = PlanMarkers(messagePath, plan.control.high, foresee);
  else
    plan.previousHigh = ReadMarker(messagePath);
  return plan;
}

RunStop AreaStop(const AreaPlan& plan, std::string_view messagePath,
                 std::string_view controlFileName) {
  // The control file's fault goes first: after one the markers were not planned, and their fault
  // still reads kNone, which MarkerStop takes for no stop.
  if (plan.control.fault != ControlFault::kNone)
    return ControlStop(plan.control, messagePath, controlFileName);
  return MarkerStop(plan.markers, messagePath, plan.control.high);
}
