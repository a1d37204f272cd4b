// The plan of a whole run, area by area, as far as the first stop, kept in a few bytes an area.
#include "report/run_plan.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/signals.h"

namespace {

// The folder hash and the area's index in one number, so that sorting them finds areas that
// share a folder.
using FolderKey = uint64_t;

// Plans one more area; false, with the stop noted, where the run would stop there.
bool PlanNext(RunPlan* plan, std::string_view messagePath, const RunConfig& run, RunMode mode,
              std::vector<FolderKey>* folderKeys) {
  const AreaPlan area = PlanArea(messagePath, run.controlFileName, mode);
  plan->stop = AreaStop(area, messagePath, run.controlFileName);
  if (plan->stop.kind != StopKind::kNone) return false;
  if (area.markers.folderFound) {
    const uint32_t hash = static_cast<uint32_t>(std::hash<std::string>{}(area.markers.folder));
    folderKeys->push_back(FolderKey{hash} << 32 | plan->areas.size());
  }
  KeepPlannedArea(plan, area);
  return true;
}

// An area whose folder an earlier area's act changes first looks again when it acts. Folders
// are told apart by their hashes, a few bytes each: two folders of one hash only look again
// for nothing.
void MarkSharedFolders(RunPlan* plan, std::vector<FolderKey>* folderKeys) {
  std::sort(folderKeys->begin(), folderKeys->end());
  for (std::size_t k = 1; k < folderKeys->size(); ++k)
    if ((*folderKeys)[k] >> 32 == (*folderKeys)[k - 1] >> 32)
      plan->areas[(*folderKeys)[k] & 0xFFFFFFFFu].flags |= kLookAgain;
}

// The plan of the areas from `firstArea` on, as far as the first stop.
void PlanAreas(RunPlan* plan, const RunConfig& run, RunMode mode, const AreaRecord* firstArea,
               std::vector<FolderKey>* folderKeys) {
  std::size_t count = 1;  // the netmail area's
  for (const AreaRecord* area = firstArea; area; area = area->next) ++count;
  plan->areas.reserve(count);
  if (mode == RunMode::kBeforeMail) folderKeys->reserve(count);
  for (const AreaRecord* area = firstArea; area; area = area->next) {
    // A signal acts within a moment, a long plan or not: the acts of the areas planned so far
    // stop on it at once.
    if (SignalsPending()) {
      plan->stop = SignalStop();
      return;
    }
    if (!PlanNext(plan, area->path, run, mode, folderKeys)) return;
    ++plan->ready;
  }
  plan->stop = FindNetmailPath(run.gtPath, &plan->netmail);
  if (plan->stop.kind != StopKind::kNone) return;
  plan->netmailFolder = NetmailFolder(plan->netmail, mode);
  // The report leaves out a netmail area that gtmdir.bbs does not name; BEFOREMAIL stops on
  // its empty folder as on any missing one.
  if (mode == RunMode::kAfterMail && plan->netmailFolder.empty()) return;
  plan->netmailReady = PlanNext(plan, plan->netmailFolder, run, mode, folderKeys);
}

void PutLength(std::string* out, std::size_t n) {
  out->push_back(static_cast<char>(n & 0xFF));
  out->push_back(static_cast<char>(n >> 8 & 0xFF));
}

std::size_t GetLength(const std::string& in, std::size_t at) {
  return static_cast<unsigned char>(in[at]) | std::size_t{static_cast<unsigned char>(in[at + 1])}
                                                  << 8;
}

uint8_t LookBits(const EraseLook& look) {
  return static_cast<uint8_t>((look.folder ? kMarkerFolder : 0) |
                              (look.readOnly ? kMarkerReadOnly : 0) |
                              (look.plainFile ? kMarkerPlainFile : 0) |
                              (look.empty ? kMarkerEmpty : 0));
}

}  // namespace

void KeepPlannedArea(RunPlan* plan, const AreaPlan& area) {
  PlannedArea kept;
  kept.high = area.control.high;
  if (area.previousHigh) {
    kept.flags |= kHasPrevious;
    kept.previousHigh = *area.previousHigh;
  }
  const MarkerPlan& markers = area.markers;
  if (markers.listed) kept.flags |= kListed;
  if (markers.folderFound) kept.flags |= kFolderFound;
  if (markers.folderRefuses) kept.flags |= kFolderRefuses;
  if (markers.lookAgain) kept.flags |= kLookAgain;
  // The folder is kept against the one before, whose part beyond 64 KiB is never shared.
  const std::string& folder = markers.folder;
  std::string& last = plan->lastFolder;
  std::size_t shared = 0;
  const std::size_t most = std::min({folder.size(), last.size(), std::size_t{0xFFFF}});
  while (shared < most && folder[shared] == last[shared]) ++shared;
  kept.folderKept = static_cast<uint16_t>(shared);
  const std::size_t added = std::min(folder.size() - shared, std::size_t{0xFFFF});
  kept.folderAdded = static_cast<uint16_t>(added);
  plan->folders.append(folder, shared, added);
  last.assign(folder, 0, shared + added);
  if (!markers.old.empty()) kept.flags |= kHasOldMarkers;
  for (std::size_t i = 0; i < markers.old.size(); ++i) {
    const OldMarker& old = markers.old[i];
    const std::size_t length = std::min(old.name.size(), std::size_t{0xFFFF});
    PutLength(&plan->oldMarkers, length);
    plan->oldMarkers.push_back(static_cast<char>(old.look.error));
    const uint8_t end = i + 1 == markers.old.size() ? kMarkerLastOfArea : 0;
    plan->oldMarkers.push_back(static_cast<char>(LookBits(old.look) | end));
    plan->oldMarkers.append(old.name, 0, length);
  }
  plan->areas.push_back(kept);
}

bool NextPlannedArea(const RunPlan& plan, PlanCursor* cursor) {
  if (cursor->next >= plan.areas.size()) return false;
  const PlannedArea& kept = plan.areas[cursor->next++];
  AreaPlan& area = cursor->area;
  area.control = ControlReading();
  area.control.high = kept.high;
  area.previousHigh.reset();
  if (kept.flags & kHasPrevious) area.previousHigh = kept.previousHigh;
  MarkerPlan& markers = area.markers;
  markers.listed = kept.flags & kListed;
  markers.folderFound = kept.flags & kFolderFound;
  markers.folderRefuses = kept.flags & kFolderRefuses;
  markers.lookAgain = kept.flags & kLookAgain;
  markers.fault = MarkerFault::kNone;
  markers.stays = 0;
  markers.folder.resize(kept.folderKept);
  markers.folder.append(plan.folders, cursor->folderAt, kept.folderAdded);
  cursor->folderAt += kept.folderAdded;
  markers.old.clear();
  for (bool more = kept.flags & kHasOldMarkers; more;) {
    const std::size_t at = cursor->markerAt;
    const std::size_t length = GetLength(plan.oldMarkers, at);
    const uint8_t bits = static_cast<uint8_t>(plan.oldMarkers[at + 3]);
    OldMarker old;
    old.look.error = static_cast<unsigned char>(plan.oldMarkers[at + 2]);
    old.look.folder = bits & kMarkerFolder;
    old.look.readOnly = bits & kMarkerReadOnly;
    old.look.plainFile = bits & kMarkerPlainFile;
    old.look.empty = bits & kMarkerEmpty;
    old.name.assign(plan.oldMarkers, at + 4, length);
    markers.old.push_back(std::move(old));
    cursor->markerAt = at + 4 + length;
    more = !(bits & kMarkerLastOfArea);
  }
  return true;
}

RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea) {
  RunPlan plan;
  std::vector<FolderKey> folderKeys;
  PlanAreas(&plan, run, mode, firstArea, &folderKeys);
  if (mode == RunMode::kBeforeMail) MarkSharedFolders(&plan, &folderKeys);
  plan.lastFolder = std::string();
  return plan;
}
