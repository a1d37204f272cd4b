// Files replaced whole or not at all: the temporary files beside their targets, and the
// report that waits elsewhere for a folder that refuses new files.
#include "platform/dosfs/staged.h"

#include "platform/core/dos_error.h"
#include "platform/core/signals.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/link_rule.h"
#include "platform/host/host_fs.h"
#include "platform/host/reserve.h"
#include "platform/host/temp_file.h"

namespace {

struct Slot {
  bool used = false;
  /// The target's folder refuses a new file: the temporary file lies in the host's folder for
  /// temporary files, and its bytes are copied into the target at the commit.
  bool inPlace = false;
  std::string temp, target;
  HostLookup found;             // the name as the lookups know it, told of the change at the commit
  HostFile held = kNoHostFile;  // the target open for its copy in place, its room reserved
  int64_t oldSize = 0;          // the target's length before the reservation
};
constexpr int kSlots = 4;
// The staged-file registry: what a stop removes and a commit puts in place.
Slot slots[kSlots];

bool IsLink(const std::string& path) {
  HostLink link;
  HostLinkOf(path, &link);
  return link.link;
}

// Opens the target of `s` for its copy in place and takes the room that the report needs
// there, the target's bytes unchanged. Fails with the DOS error of the first step that fails,
// the target as it was and closed.
int ReserveInPlace(Slot* s) {
  HostEntry report, opened;
  if (int err = HostStat(s->temp, &report)) return err;
  if (int err = HostOpen(s->target, HostOpenMode::kReadWrite, &s->held, &opened, true)) {
    s->held = kNoHostFile;
    return err;
  }
  s->oldSize = opened.size;
  if (int err = HostReserve(s->held, report.size)) {
    (void)HostTruncate(s->held, s->oldSize);  // nothing better is left to do on a failed cut
    (void)HostClose(s->held);  // only grown, then cut back: no write of its own is lost
    s->held = kNoHostFile;
    return err;
  }
  return kDosOk;
}

// Gives back the room reserved for every copy in place not yet made, each target as it was.
void ReleaseReservations() {
  for (Slot& s : slots) {
    if (s.held == kNoHostFile) continue;
    (void)HostTruncate(s.held, s.oldSize);  // as in ReserveInPlace
    (void)HostClose(s.held);                // as in ReserveInPlace
    s.held = kNoHostFile;
  }
}

// The bytes of the report of `s` written into its target in place, where it cannot simply be
// replaced, within the room reserved for them. Fails with the DOS error of the first step that
// fails; the target is closed.
int CopyInPlace(Slot* s) {
  if (s->held == kNoHostFile)
    if (int err = ReserveInPlace(s)) return err;
  HostFile from = kNoHostFile, to = s->held;
  s->held = kNoHostFile;
  int err = HostOpen(s->temp, HostOpenMode::kRead, &from);
  char buffer[16384];
  int64_t written = 0;
  for (int n = 0; !err;) {
    err = HostRead(from, buffer, sizeof buffer, &n);
    if (err || n == 0) break;
    err = HostWrite(to, std::string_view(buffer, static_cast<std::size_t>(n)));
    written += n;
  }
  if (!err) err = HostTruncate(to, written);  // the old report may have been longer
  int closed = HostClose(to);
  if (!err) err = closed;
  if (from != kNoHostFile) (void)HostClose(from);  // only read
  return err;
}

Slot* TakeSlot(const std::string& target, const std::string& temp) {
  // Two names for one file (links to the same target) cannot both be staged.
  for (const Slot& s : slots)
    if (s.used && target == s.target) return nullptr;
  for (Slot& s : slots) {
    if (s.used) continue;
    s = Slot{};
    s.used = true;
    s.temp = temp;
    s.target = target;
    return &s;
  }
  return nullptr;
}

// The folder that holds host path `path` ("" for the current directory).
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return "";
  return path.substr(0, separator == 0 ? 1 : separator);
}

// Frees the room of a temporary file whose writer may still hold it open (a stop comes at any
// moment), then erases it: a full disk has that room back for the screen dump.
void EmptyAndErase(const std::string& temp) {
  HostFile fd = kNoHostFile;
  if (HostOpen(temp, HostOpenMode::kTruncate, &fd, nullptr, true) == kDosOk)
    (void)HostClose(fd);  // emptied, about to be erased: nothing of it is kept
  HostEraseQuietly(temp.c_str());
}

}  // namespace

bool StagedPaths(const std::string& path, std::string* target, std::string* temp) {
  *target = path;
  if (IsLink(path) && HostRealPath(path, target) != kDosOk) return false;
  *temp = *target + kStagedSuffix;
  return true;
}

int TextCreateStaged(TextFile* f, FileName name) {
  // Everything that is no plain replacement goes the old way, to meet the same errors.
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  if (int err = StatFound(&found)) return err;
  bool fresh = !found.exists;
  if (fresh ? found.name.empty() || HasWildcard(found.name) || IsLink(found.path)
            : EntryWriteError(found.entry) != kDosOk)
    return TextCreateFound(f, name, &found);
  if (int err = CheckLinkForWriting(found.path)) return err;
  std::string target, temp;
  // Renaming over a file needs no right to write it; the run must not gain that right by it.
  // The look opens the file for writing, as the create would.
  if (!StagedPaths(found.path, &target, &temp) || (!fresh && !HostMayOpenToWrite(target)))
    return TextCreateFound(f, name, &found);
  Slot* slot = TakeSlot(target, temp);
  if (!slot) return TextCreateFound(f, name, &found);
  slot->found = found;
  HostFile fd = kNoHostFile;
  // A leftover or a link planted under the temporary name is removed first.
  if (int refused = HostCreateFresh(slot->temp, fresh ? nullptr : &found.entry, &fd)) {
    slot->used = false;
    // No room for a new file (no block, no inode, no quota left): written in place, the
    // bulletin would be emptied on the same full disk. The run stops with both as they were.
    if (refused == kDosWriteFailed) return refused;
    // The folder refuses a new file. A new bulletin meets that refusal as the create does.
    if (fresh) return TextCreateFound(f, name, &found);
    // An existing one waits, as it is, for the report kept meanwhile where the run may write;
    // where there is no such place, it is never written in place at once, but left as it was.
    if (HostCreateTempFile(&fd, &slot->temp) != kDosOk) return refused;
    slot->used = true;
    slot->inPlace = true;
  }
  TextStart(f, fd, true);
  return kDosOk;
}

bool StagedWaitsElsewhere(FileName name) {
  HostLookup found;
  if (ResolveName(name, &found) != kDosOk || StatFound(&found) != kDosOk || !found.exists ||
      EntryWriteError(found.entry) != kDosOk)
    return false;
  std::string target, temp;
  return StagedPaths(found.path, &target, &temp) && HostMayOpenToWrite(target) &&
         !HostMayAccess(HostFolderArg(FolderOf(target)), kHostMayWrite | kHostMaySearch);
}

bool StagedHasNowhereToWait(FileName name) {
  return StagedWaitsElsewhere(name) && !HostTempFolderTakesFiles();
}

int StagedCommit() {
  SignalsHold();
  int err = kDosOk;
  // The room of every copy in place is taken before any target changes: without it, all stay
  // as they were.
  for (Slot& s : slots)
    if (!err && s.used && s.inPlace) err = ReserveInPlace(&s);
  if (err) ReleaseReservations();
  for (Slot& s : slots) {
    if (!s.used) continue;
    if (err) {
      HostEraseQuietly(s.temp.c_str());
    } else if (s.inPlace) {
      err = CopyInPlace(&s);
      HostEraseQuietly(s.temp.c_str());
    } else if (int refused = HostReplace(s.temp, s.target)) {
      // The folder takes a new file but will not let it replace this one.
      if (CopyInPlace(&s) != kDosOk) err = refused;
      HostEraseQuietly(s.temp.c_str());
    }
    if (!err) {
      HostPathChanged(s.found.path);
      if (!s.found.exists) DirCacheAdded(s.found.folder, s.found.name, HostKind::kFile);
    }
    s.used = false;
  }
  ReleaseReservations();  // those of copies that a failure before them left unmade
  return err;
}

void StagedDiscardAll() {
  for (Slot& s : slots) {
    if (!s.used) continue;
    EmptyAndErase(s.temp);
    s.used = false;
  }
}

bool WriteHostFileWhole(const std::string& path, std::string_view bytes) {
  if (CheckLinkForWriting(path) != kDosOk) return false;
  std::string target, temp;
  if (!StagedPaths(path, &target, &temp)) return false;
  HostEntry entry;
  if (HostStat(target, &entry) != kDosOk) return false;
  if (entry.exists && (!entry.opensAsFile || !HostMayOpenToWrite(target))) return false;
  HostFile fd = kNoHostFile;
  if (HostCreateFresh(temp, entry.exists ? &entry : nullptr, &fd) != kDosOk) return false;
  bool ok = HostWrite(fd, bytes) == kDosOk;
  ok = HostClose(fd) == kDosOk && ok;
  ok = ok && HostReplace(temp, target) == kDosOk;
  if (!ok) HostEraseQuietly(temp.c_str());
  return ok;
}
