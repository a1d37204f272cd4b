// The plan of a whole run, area by area, as far as the first stop, kept in a few bytes an area.
#include "report/run_plan.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signals.h"

namespace {

uint32_t FolderHash(std::string_view folder) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(folder));
}

// Plans one more area; false, with the stop noted, where the run would stop there.
bool PlanNext(RunPlan* plan, std::string_view messagePath, const RunConfig& run, RunMode mode) {
  const AreaPlan area = PlanArea(messagePath, run.controlFileName, mode);
  plan->stop = AreaStop(area, messagePath, run.controlFileName);
  if (plan->stop.kind != StopKind::kNone) return false;
  KeepPlannedArea(plan, area);
  return true;
}

// Calls `each` with every area of `plan` and its folder, in order.
template <class Each>
void ForEachFolder(RunPlan* plan, Each each) {
  std::string folder;
  std::size_t at = 0;
  for (PlannedArea& area : plan->areas) {
    folder.resize(area.folderKept);
    folder.append(plan->folders, at, area.folderAdded);
    at += area.folderAdded;
    if (area.flags & kFolderFound) each(&area, folder);
  }
}

// An area whose folder an earlier area's act changes first looks again when it acts. Where
// the folders rise from area to area, as most routing files list them, none is met twice;
// otherwise they are told apart by their hashes, four bytes each: two folders of one hash only
// look again for nothing.
void MarkSharedFolders(RunPlan* plan) {
  if (plan->foldersRise) return;
  std::vector<uint32_t> twice;
  ForEachFolder(
      plan, [&](PlannedArea*, const std::string& folder) { twice.push_back(FolderHash(folder)); });
  std::sort(twice.begin(), twice.end());
  std::size_t kept = 0;
  for (std::size_t k = 1; k < twice.size(); ++k)
    if (twice[k] == twice[k - 1] && (kept == 0 || twice[kept - 1] != twice[k]))
      twice[kept++] = twice[k];
  twice.resize(kept);
  if (twice.empty()) return;
  std::vector<bool> met(twice.size());
  ForEachFolder(plan, [&](PlannedArea* area, const std::string& folder) {
    const uint32_t hash = FolderHash(folder);
    const auto found = std::lower_bound(twice.begin(), twice.end(), hash);
    if (found == twice.end() || *found != hash) return;
    const std::size_t k = static_cast<std::size_t>(found - twice.begin());
    if (met[k]) area->flags |= kLookAgain;
    met[k] = true;
  });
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

void PutNumber(std::string* out, std::size_t n) {
  out->push_back(static_cast<char>(n & 0xFF));
  out->push_back(static_cast<char>(n >> 8 & 0xFF));
}

std::size_t GetNumber(const std::string& in, std::size_t at) {
  return static_cast<unsigned char>(in[at]) | std::size_t{static_cast<unsigned char>(in[at + 1])}
                                                  << 8;
}

// A marker named as the run names its markers, in either letter case, is kept as its number.
uint8_t NameForm(const std::string& name, int16_t* number) {
  *number = MarkerNumber(name);
  const std::string digits = NumberText(*number);
  if (name.size() != digits.size() + 4 || name.compare(0, digits.size(), digits) != 0) return 0;
  const std::string_view extension = std::string_view(name).substr(digits.size());
  if (extension == ".HMN") return kMarkerNamedUpper;
  if (extension == ".hmn") return kMarkerNamedLower;
  return 0;
}

// Appends `old` as its look, then its number or its name (with its erase's error where it has
// one: never in an area the act takes).
void KeepOldMarker(std::string* out, const OldMarker& old, uint8_t end) {
  int16_t number = 0;
  const uint8_t form = NameForm(old.name, &number);
  const EraseLook& look = old.look;
  const uint8_t bits = static_cast<uint8_t>(
      (look.folder ? kMarkerFolder : 0) | (look.readOnly ? kMarkerReadOnly : 0) |
      (look.plainFile ? kMarkerPlainFile : 0) | (look.empty ? kMarkerEmpty : 0) | end | form |
      (look.error ? kMarkerError : 0));
  out->push_back(static_cast<char>(bits));
  if (look.error) out->push_back(static_cast<char>(look.error));
  if (form) {
    PutNumber(out, static_cast<uint16_t>(number));
    return;
  }
  const std::size_t length = std::min(old.name.size(), std::size_t{0xFFFF});
  PutNumber(out, length);
  out->append(old.name, 0, length);
}

// Reads the old marker at *at into the end of *old, *at moved past it; false where it was its
// area's last.
bool NextOldMarker(const std::string& in, std::size_t* at, std::vector<OldMarker>* old) {
  std::size_t i = *at;
  const uint8_t bits = static_cast<uint8_t>(in[i++]);
  OldMarker& marker = old->emplace_back();
  EraseLook& look = marker.look;
  look.folder = bits & kMarkerFolder;
  look.readOnly = bits & kMarkerReadOnly;
  look.plainFile = bits & kMarkerPlainFile;
  look.empty = bits & kMarkerEmpty;
  if (bits & kMarkerError) look.error = static_cast<unsigned char>(in[i++]);
  const std::size_t number = GetNumber(in, i);
  i += 2;
  if (bits & (kMarkerNamedUpper | kMarkerNamedLower)) {
    marker.name = NumberText(static_cast<int16_t>(static_cast<uint16_t>(number)));
    marker.name += bits & kMarkerNamedUpper ? ".HMN" : ".hmn";
  } else {
    marker.name.assign(in, i, number);
    i += number;
  }
  *at = i;
  return !(bits & kMarkerLastOfArea);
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
  // The folder is kept against the one before. One longer than 64 KiB (no host has them) is
  // not kept whole, and its act looks again.
  const std::string& folder = markers.folder;
  if (folder.size() > 0xFFFF) kept.flags |= kLookAgain;
  std::string& last = plan->lastFolder;
  std::size_t shared = 0;
  const std::size_t most = std::min({folder.size(), last.size(), std::size_t{0xFFFF}});
  while (shared < most && folder[shared] == last[shared]) ++shared;
  // A found folder that sorts after the one found before it cannot be one met already.
  if (markers.folderFound && !plan->areas.empty()) {
    const bool rises = shared < folder.size() &&
                       (shared == last.size() || static_cast<unsigned char>(folder[shared]) >
                                                     static_cast<unsigned char>(last[shared]));
    if (!rises || !(plan->areas.back().flags & kFolderFound)) plan->foldersRise = false;
  }
  kept.folderKept = static_cast<uint16_t>(shared);
  const std::size_t added = std::min(folder.size() - shared, std::size_t{0xFFFF});
  kept.folderAdded = static_cast<uint16_t>(added);
  plan->folders.append(folder, shared, added);
  last.assign(folder, 0, shared + added);
  if (!markers.old.empty()) kept.flags |= kHasOldMarkers;
  for (std::size_t i = 0; i < markers.old.size(); ++i) {
    const OldMarker& old = markers.old[i];
    const uint8_t end = i + 1 == markers.old.size() ? kMarkerLastOfArea : 0;
    KeepOldMarker(&plan->oldMarkers, old, end);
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
  for (bool more = kept.flags & kHasOldMarkers; more;)
    more = NextOldMarker(plan.oldMarkers, &cursor->markerAt, &markers.old);
  return true;
}

RunPlan PlanRun(const RunConfig& run, RunMode mode, const AreaRecord* firstArea) {
  RunPlan plan;
  PlanAreas(&plan, run, mode, firstArea);
  if (mode == RunMode::kBeforeMail) MarkSharedFolders(&plan);
  plan.lastFolder = std::string();
  return plan;
}
