// Marker files: the high message number kept as an empty file's name, replaced never lost.
#include "msgbase/marker.h"

#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/file_moves.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/staged.h"
#include "platform/run/process.h"

DosText MarkerPattern(std::string_view messagePath) {
  return Join(messagePath, "\\*.HMN");
}

DosText MarkerName(std::string_view messagePath, int16_t high) {
  // Up to 6 characters, so every 16-bit number, -32768 included, is written whole.
  DosText markerName = Join(messagePath, "\\");
  markerName.Append(NumberText(high));
  markerName.Append(".HMN");
  return markerName;
}

namespace {

// The bare name of the new marker.
std::string NewName(int16_t high) {
  return NumberText(high) + ".HMN";
}

// The old marker that becomes the new one: the one spelt as the new marker in any letter case
// (on a host that ignores case it is the new one's entry), else the first empty plain file;
// none (old.size()) when no old marker can simply take the new name.
std::size_t MarkerToKeep(const std::vector<OldMarker>& old, std::string_view newName) {
  for (std::size_t i = 0; i < old.size(); ++i)
    if (old[i].name == newName) return i;
  for (std::size_t i = 0; i < old.size(); ++i)
    if (SameNameCaseBlind(old[i].name, newName)) return i;
  for (std::size_t i = 0; i < old.size(); ++i)
    if (old[i].look.empty) return i;
  return old.size();
}

// A lone empty marker is renamed, whose refusal is the erase's; anything else changes the
// folder more than once.
bool ChangesOnce(const std::vector<OldMarker>& old, std::size_t kept) {
  return kept < old.size() && old.size() == 1 && old[kept].look.empty;
}

// Creates `name` empty. Fails as TextCreate and TextClose do.
int CreateEmpty(const DosText& name) {
  TextFile markerFile;
  if (int err = TextCreate(&markerFile, name)) return err;
  return TextClose(&markerFile);
}

// A folder on a full disk may hold no room for both names at once, which a rename needs: the
// old marker's room goes to the new one, and back to the old one where the new does not fit.
// Fails with the new marker's error.
int ReplaceOnAFullDisk(const DosText& oldName, const DosText& newName) {
  IoCheck(FileErase(oldName), kMarkArea);
  const int err = CreateEmpty(newName);
  if (err) CreateEmpty(oldName);
  return err;
}

// Makes the kept marker `name` an empty plain file without a moment without it: a plain file
// is emptied where it is (which needs no room on a full disk), anything else (a link, a FIFO)
// is replaced in one step.
int EmptyKeptMarker(const DosText& name, const EraseLook& look) {
  if (look.empty) return kDosOk;
  if (look.plainFile && CreateEmpty(name) == kDosOk) return kDosOk;
  return FileCreateEmptyOver(name);
}

// Makes the new marker `name` in the folder the plan found empty of markers; by its DOS name
// where that folder is unknown or holds the name after all. Fails as CreateEmpty.
int CreateNew(const MarkerPlan& plan, const std::string& name, const DosText& markerName) {
  if (plan.folderFound) {
    const int err = FileCreateNewIn(plan.folder, name);
    if (err != kDosFileExists) return err;
  }
  return CreateEmpty(markerName);
}

// The act on a plan without a fault. False, with nothing changed, where the marker to keep is
// gone: the folder was changed under another of its names since the plan (a host path through
// ".." or a link), whose listing did not follow.
bool Replace(std::string_view messagePathIn, int16_t high, const MarkerPlan& plan) {
  const DosText messagePath(messagePathIn);
  const DosText folder = Join(messagePath, "\\");
  const DosText markerName = MarkerName(messagePath, high);
  const std::string newName = NewName(high);
  if (!plan.listed) {
    CheckFileError(CreateNew(plan, newName, markerName), markerName);
    return true;
  }
  // The area keeps a marker at every moment: every old one was found erasable (or the run
  // stopped as its erase would, all of them in place); one becomes the new marker in one
  // step, or the new one is made beside them, and only then the others go.
  const std::vector<OldMarker>& old = plan.old;
  const std::size_t kept = MarkerToKeep(old, newName);
  if (kept < old.size()) {
    const OldMarker& keep = old[kept];
    DosText keptName = Join(folder, DosText(keep.name));
    CheckFileError(EmptyKeptMarker(keptName, keep.look), markerName);
    int err = kDosOk;
    if (keep.name != newName && SameNameCaseBlind(keep.name, newName)) {
      // A host that ignores letter case may take a new spelling of the same name for no change:
      // the way goes through a name that is a marker of the same number too.
      const std::string between = NumberText(high) + kStagedSuffix + ".HMN";
      err = FileRename(keptName, between);
      if (err == kDosAccessDenied) IoCheck(err, kMarkArea);
      CheckFileError(err, markerName);
      keptName = Join(folder, DosText(between));
      err = FileRename(keptName, newName);
    } else {
      err = FileRenameIn(plan.folder, keep.name, newName);
      if (err == kDosFileNotFound && keep.look.empty) return false;
    }
    if (err == kDosAccessDenied) IoCheck(err, kMarkArea);  // as the erase would have
    if (err == kDosWriteFailed) err = ReplaceOnAFullDisk(keptName, markerName);
    CheckFileError(err, markerName);
  } else {
    CheckFileError(CreateNew(plan, newName, markerName), markerName);
  }
  for (std::size_t i = 0; i < old.size(); ++i)
    if (i != kept) IoCheck(FileEraseIn(plan.folder, old[i].name), kMarkArea);
  return true;
}

}  // namespace

MarkerPlan PlanMarkers(std::string_view messagePathIn, int16_t high, bool foresee) {
  const DosText messagePath(messagePathIn);
  const DosText folder = Join(messagePath, "\\");
  const DosText markerName = MarkerName(messagePath, high);
  MarkerPlan plan;
  std::vector<std::string> names;
  plan.folder.clear();
  const int err = FindEvery(MarkerPattern(messagePath), kAttrAnyFile, &names, &plan.folder);
  plan.listed = err == kDosOk;
  plan.folderFound = plan.listed || err == kDosFileNotFound;
  if (!plan.listed) {
    if (foresee) plan.folderRefuses = !FolderOfMayChange(markerName);
    return plan;
  }
  for (std::string& name : names) {
    const EraseLook look = LookBeforeErase(Join(folder, DosText(name)));
    plan.old.push_back(OldMarker{std::move(name), look});
    if (look.error) {
      plan.fault = MarkerFault::kOldMarkerStays;
      plan.stays = plan.old.size() - 1;
      return plan;
    }
  }
  // A name that does not fit names no new marker.
  if (FileNameTooLong(markerName)) {
    plan.fault = MarkerFault::kNameTooLong;
    return plan;
  }
  const bool once = ChangesOnce(plan.old, MarkerToKeep(plan.old, NewName(high)));
  if (!once || foresee) {
    plan.folderRefuses = !FolderOfMayChange(markerName);
    if (plan.folderRefuses && !once) plan.fault = MarkerFault::kFolderLocked;
  }
  return plan;
}

RunStop MarkerStop(const MarkerPlan& plan, std::string_view messagePath, int16_t high) {
  switch (plan.fault) {
    case MarkerFault::kNone:
      return RunStop();
    case MarkerFault::kOldMarkerStays:
      return RuntimeErrorAt(plan.old[plan.stays].look.error, kMarkArea);
    case MarkerFault::kNameTooLong:
      return FileErrorAt(MarkerName(messagePath, high));
    case MarkerFault::kFolderLocked:
      return RuntimeErrorAt(kDosAccessDenied, kMarkArea);
  }
  return RunStop();
}

RunStop RefusedMarkerStop(const MarkerPlan& plan, std::string_view messagePath, int16_t high) {
  if (plan.listed) return RuntimeErrorAt(kDosAccessDenied, kMarkArea);
  return FileErrorAt(MarkerName(messagePath, high));
}

void ReplaceMarker(std::string_view messagePath, int16_t high, const MarkerPlan& plan) {
  EndRunAt(MarkerStop(plan, messagePath, high));
  if (!plan.lookAgain && Replace(messagePath, high, plan)) return;
  // An earlier area's act changed this folder: the act looks again (a rename that met the
  // change has had the listing read afresh).
  const MarkerPlan again = PlanMarkers(messagePath, high);
  EndRunAt(MarkerStop(again, messagePath, high));
  if (!Replace(messagePath, high, again))
    CheckFileError(kDosFileNotFound, MarkerName(messagePath, high));
}

std::optional<int16_t> ReadMarker(std::string_view messagePath) {
  const DosText pattern = MarkerPattern(messagePath);
  std::string found;
  if (FindFirst(pattern, kAttrAnyFile, &found) != kDosOk) return std::nullopt;
  return MarkerNumber(DosText(found));
}

int16_t MarkerNumber(std::string_view bareName) {
  std::size_t dot = bareName.find('.');
  std::string_view number =
      dot == std::string_view::npos ? std::string_view() : bareName.substr(0, dot);
  if (number.size() > 8) number = number.substr(0, 8);
  int64_t value = 0;
  if (!TextToInteger(number, &value)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
