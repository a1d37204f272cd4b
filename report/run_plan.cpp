// The plan of a whole run, area by area, as far as the first stop.
#include "report/run_plan.h"

#include "platform/core/signals.h"

namespace {

// Plans one more area; false, with the stop noted, where the run would stop there.
bool PlanNext(RunPlan* plan, std::string_view messagePath, const RunConfig& run, RunMode mode) {
  plan->areas.push_back(PlanArea(messagePath, run.controlFileName, mode));
  plan->stop = AreaStop(plan->areas.back(), messagePath, run.controlFileName);
  return plan->stop.kind == StopKind::kNone;
}

}  // namespace

RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea) {
  RunPlan plan;
  for (const AreaRecord* area = firstArea; area; area = area->next) {
    // A signal acts within a moment, a long plan or not: the acts of the areas planned so far
    // stop on it at once.
    if (SignalsPending()) {
      plan.stop = SignalStop();
      return plan;
    }
    if (!PlanNext(&plan, area->path, run, mode)) return plan;
    ++plan.ready;
  }
  plan.stop = FindNetmailPath(run.gtPath, &plan.netmail);
  if (plan.stop.kind != StopKind::kNone) return plan;
  plan.netmailFolder = NetmailFolder(plan.netmail, mode);
  // The report leaves out a netmail area that gtmdir.bbs does not name; BEFOREMAIL stops on
  // its empty folder as on any missing one.
  if (mode == RunMode::kAfterMail && plan.netmailFolder.empty()) return plan;
  plan.netmailReady = PlanNext(&plan, plan.netmailFolder, run, mode);
  return plan;
}
