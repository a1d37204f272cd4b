// Marker files: the high message number kept as an empty file's name, replaced never lost.
#include "msgbase/marker.h"

#include <string>
#include <vector>

#include "base/stops.h"
#include "platform/core/dos_error.h"
#include "platform/core/text.h"
#include "platform/dosfs/file_moves.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/staged.h"
#include "platform/run/process.h"

Text<255> MarkerPattern(std::string_view messagePath) {
  return Join(messagePath, "\\*.HMN");
}

Text<255> MarkerName(std::string_view messagePath, int16_t high) {
  // Up to 6 characters, so every 16-bit number, -32768 included, is written whole.
  Text<255> markerName = Join(messagePath, "\\");
  markerName.Append(NumberText(high));
  markerName.Append(".HMN");
  return markerName;
}

namespace {

// The old marker that becomes the new one: the one spelt as the new marker in any letter case
// (on a host that ignores case it is the new one's entry), else the first empty plain file;
// none when no old marker can simply take the new name.
const EraseLook* MarkerToKeep(const std::vector<std::string>& old,
                              const std::vector<EraseLook>& looks, std::string_view newName) {
  for (std::size_t i = 0; i < old.size(); ++i)
    if (old[i] == newName) return &looks[i];
  for (std::size_t i = 0; i < old.size(); ++i)
    if (SameNameCaseBlind(old[i], newName)) return &looks[i];
  for (const EraseLook& look : looks)
    if (look.empty) return &look;
  return nullptr;
}

// Creates `name` empty. Fails as TextCreate and TextClose do.
int CreateEmpty(const Text<255>& name) {
  TextFile markerFile;
  if (int err = TextCreate(&markerFile, name)) return err;
  return TextClose(&markerFile);
}

// A folder on a full disk may hold no room for both names at once, which a rename needs: the
// old marker's room goes to the new one, and back to the old one where the new does not fit.
// Fails with the new marker's error.
int ReplaceOnAFullDisk(const Text<255>& oldName, const Text<255>& newName) {
  IoCheck(FileErase(oldName), kMarkArea);
  const int err = CreateEmpty(newName);
  if (err) CreateEmpty(oldName);
  return err;
}

// Makes the kept marker `name` an empty plain file without a moment without it: a plain file
// is emptied where it is (which needs no room on a full disk), anything else (a link, a FIFO)
// is replaced in one step.
int EmptyKeptMarker(const Text<255>& name, const EraseLook& look) {
  if (look.empty) return kDosOk;
  if (look.plainFile && CreateEmpty(name) == kDosOk) return kDosOk;
  return FileCreateEmptyOver(name);
}

}  // namespace

void ReplaceMarker(std::string_view messagePathIn, int16_t high) {
  const Text<255> messagePath(messagePathIn);
  const Text<255> folder = Join(messagePath, "\\");
  const Text<255> markerName = MarkerName(messagePath, high);
  std::vector<std::string> old;
  if (FindEvery(MarkerPattern(messagePath), kAttrAnyFile, &old) != kDosOk) {
    CheckFileError(CreateEmpty(markerName), markerName);
    return;
  }

  // The area keeps a marker at every moment: first every old one is found erasable (or the run
  // stops as its erase would, all of them in place), then one becomes the new marker in one
  // step, or the new one is made beside them, and only then the others go.
  std::vector<EraseLook> looks;
  for (const std::string& name : old) {
    looks.push_back(LookBeforeErase(Join(folder, Text<255>(name))));
    IoCheck(looks.back().error, kMarkArea);
  }
  // A name that does not fit names no new marker.
  if (FileNameTooLong(markerName)) CheckFileError(kDosPathNotFound, markerName);
  const std::string newName = NumberText(high) + ".HMN";
  const EraseLook* keep = MarkerToKeep(old, looks, newName);
  const std::size_t kept = keep ? static_cast<std::size_t>(keep - looks.data()) : old.size();
  const bool alone = keep && old.size() == 1 && keep->empty;
  // A lone empty marker is renamed, whose refusal is the erase's; anything else changes the
  // folder more than once, so its right to change is asked first.
  if (!alone && !FolderOfMayChange(markerName)) IoCheck(kDosAccessDenied, kMarkArea);
  if (keep) {
    Text<255> keptName = Join(folder, Text<255>(old[kept]));
    CheckFileError(EmptyKeptMarker(keptName, *keep), markerName);
    if (old[kept] != newName && SameNameCaseBlind(old[kept], newName)) {
      // A host that ignores letter case may take a new spelling of the same name for no change:
      // the way goes through a name that is a marker of the same number too.
      const std::string between = NumberText(high) + kStagedSuffix + ".HMN";
      const int err = FileRename(keptName, between);
      if (err == kDosAccessDenied) IoCheck(err, kMarkArea);
      CheckFileError(err, markerName);
      keptName = Join(folder, Text<255>(between));
    }
    int err = FileRename(keptName, newName);
    if (err == kDosAccessDenied) IoCheck(err, kMarkArea);  // as the erase would have
    if (err == kDosWriteFailed) err = ReplaceOnAFullDisk(keptName, markerName);
    CheckFileError(err, markerName);
  } else {
    CheckFileError(CreateEmpty(markerName), markerName);
  }
  for (std::size_t i = 0; i < old.size(); ++i)
    if (i != kept) IoCheck(FileErase(Join(folder, Text<255>(old[i]))), kMarkArea);
}

std::optional<int16_t> ReadMarker(std::string_view messagePath) {
  const Text<255> pattern = MarkerPattern(messagePath);
  std::string found;
  if (FindFirst(pattern, kAttrAnyFile, &found) != kDosOk) return std::nullopt;
  return MarkerNumber(Text<255>(found));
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
