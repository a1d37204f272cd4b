#include "platform/staged.h"

#include <csignal>
#include <cstring>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/host_fs.h"
#include "platform/host_path.h"
#include "platform/link_rule.h"
#include "platform/signals.h"

namespace {

// Plain arrays, so that a signal handler may remove the files without allocating.
constexpr std::size_t kPathRoom = 4096;
struct Slot {
  volatile std::sig_atomic_t used;
  char temp[kPathRoom];
  char target[kPathRoom];
  HostLookup found;  // the name as the lookups know it, told of the change at the commit
};
constexpr int kSlots = 4;
Slot slots[kSlots];

bool IsLink(const std::string& path) {
  HostLink link;
  HostLinkOf(path, &link);
  return link.link;
}

// Where the folder lets the run make a file but not replace this one (a folder with the sticky
// bit, a bulletin of another user), the bytes go into the target in place after all.
bool CopyInPlace(const char* temp, const char* target) {
  HostFile from = kNoHostFile, to = kNoHostFile;
  if (HostOpen(temp, HostOpenMode::kRead, &from) != kDosOk) return false;
  bool ok = HostOpen(target, HostOpenMode::kTruncate, &to, nullptr, true) == kDosOk;
  char buffer[16384];
  for (int n = 0; ok;) {
    ok = HostRead(from, buffer, sizeof buffer, &n) == kDosOk;
    if (!ok || n == 0) break;
    ok = HostWrite(to, std::string_view(buffer, static_cast<std::size_t>(n))) == kDosOk;
  }
  if (to != kNoHostFile) ok = HostClose(to) == kDosOk && ok;
  HostClose(from);
  return ok;
}

Slot* TakeSlot(const std::string& target, const std::string& temp) {
  if (temp.size() >= kPathRoom) return nullptr;
  // Two names for one file (links to the same target) cannot both be staged.
  for (const Slot& s : slots)
    if (s.used && temp == s.temp) return nullptr;
  for (Slot& s : slots) {
    if (s.used) continue;
    std::memcpy(s.target, target.c_str(), target.size() + 1);
    std::memcpy(s.temp, temp.c_str(), temp.size() + 1);
    s.used = 1;
    return &s;
  }
  return nullptr;
}

}  // namespace

bool StagedPaths(const std::string& path, std::string* target, std::string* temp) {
  *target = path;
  if (IsLink(path) && HostRealPath(path, target) != kDosOk) return false;
  *temp = *target + kStagedSuffix;
  return true;
}

int TextCreateStaged(TextFile* f, FileName name) {
  if (name.cut) return kDosPathNotFound;
  // Everything that is no plain replacement goes the old way, to meet the same errors.
  HostLookup found;
  if (int err = ResolveName(name.text, &found)) return err;
  if (int err = StatFound(&found)) return err;
  bool fresh = !found.exists;
  if (fresh ? found.name.empty() || HasWildcard(found.name) || IsLink(found.path)
            : !found.entry.opensAsFile || found.entry.readOnly)
    return TextCreateFound(f, name, &found);
  if (int err = CheckLinkForWriting(found.path)) return err;
  std::string target, temp;
  // Renaming over a file needs no right to write it; the run must not gain that right by it.
  if (!StagedPaths(found.path, &target, &temp) || (!fresh && !HostMayOpenToWrite(target)))
    return TextCreateFound(f, name, &found);
  Slot* slot = TakeSlot(target, temp);
  if (!slot) return TextCreateFound(f, name, &found);
  slot->found = found;
  HostFile fd = kNoHostFile;
  // A leftover or a link planted under the temporary name is removed first.
  if (HostCreateFresh(slot->temp, fresh ? nullptr : &found.entry, &fd) != kDosOk) {
    slot->used = 0;
    return TextCreateFound(f, name, &found);  // the folder refuses a new file: written in place
  }
  TextStart(f, fd, true);
  return kDosOk;
}

int StagedCommit() {
  SignalsHold();
  int err = kDosOk;
  for (Slot& s : slots) {
    if (!s.used) continue;
    int refused = err ? err : HostReplace(s.temp, s.target);
    if (refused) {
      if (!err && !CopyInPlace(s.temp, s.target)) err = refused;
      HostEraseQuietly(s.temp);
    }
    if (!err) {
      HostPathChanged(s.found.path);
      if (!s.found.exists) DirCacheAdded(s.found.folder, s.found.name, HostKind::kFile);
    }
    s.used = 0;
  }
  return err;
}

void StagedDiscardAll() {
  for (Slot& s : slots) {
    if (!s.used) continue;
    HostEraseQuietly(s.temp);
    s.used = 0;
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
