// The plan of a whole run, area by area, as far as the first stop.
#include "report/run_plan.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/signals.h"

namespace {

// Plans one more area; false, with the stop noted, where the run would stop there.
bool PlanNext(RunPlan* plan, std::string_view messagePath, const RunConfig& run, RunMode mode) {
  plan->areas.push_back(PlanArea(messagePath, run.controlFileName, mode));
  plan->stop = AreaStop(plan->areas.back(), messagePath, run.controlFileName);
  return plan->stop.kind == StopKind::kNone;
}

// An area whose folder an earlier area's act changes first looks again when it acts. Folders
// are told apart by their hashes, a few bytes each: two folders of one hash only look again
// for nothing.
void MarkSharedFolders(RunPlan* plan) {
  std::vector<std::pair<std::size_t, std::size_t>> byHash;  // the folder's hash, the area
  byHash.reserve(plan->areas.size());
  for (std::size_t i = 0; i < plan->areas.size(); ++i) {
    const MarkerPlan& markers = plan->areas[i].markers;
    if (markers.folderFound) byHash.emplace_back(std::hash<std::string>{}(markers.folder), i);
  }
  std::sort(byHash.begin(), byHash.end());
  for (std::size_t k = 1; k < byHash.size(); ++k)
    if (byHash[k].first == byHash[k - 1].first)
      plan->areas[byHash[k].second].markers.lookAgain = true;
}

// The plan of the areas from `firstArea` on, as far as the first stop.
void PlanAreas(RunPlan* plan, const RunConfig& run, RunMode mode, const AreaRecord* firstArea) {
  std::size_t count = 1;  // the netmail area's
  for (const AreaRecord* area = firstArea; area; area = area->next) ++count;
  plan->areas.reserve(count);
  for (const AreaRecord* area = firstArea; area; area = area->next) {
    // A signal acts within a moment, a long plan or not: the acts of the areas planned so far
    // stop on it at once.
    if (SignalsPending()) {
      plan->stop = SignalStop();
      return;
    }
    if (!PlanNext(plan, area->path, run, mode)) return;
    ++plan->ready;
  }
  plan->stop = FindNetmailPath(run.gtPath, &plan->netmail);
  if (plan->stop.kind != StopKind::kNone) return;
  plan->netmailFolder = NetmailFolder(plan->netmail, mode);
  // The report leaves out a netmail area that gtmdir.bbs does not name; BEFOREMAIL stops on
  // its empty folder as on any missing one.
  if (mode == RunMode::kAfterMail && plan->netmailFolder.empty()) return;
  plan->netmailReady = PlanNext(plan, plan->netmailFolder, run, mode);
}

}  // namespace

RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea) {
  RunPlan plan;
  PlanAreas(&plan, run, mode, firstArea);
  if (mode == RunMode::kBeforeMail) MarkSharedFolders(&plan);
  return plan;
}
