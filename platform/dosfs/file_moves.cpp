// Replacing an entry without a moment without one, on the lookups and listings of the file layer.
#include "platform/dosfs/file_moves.h"

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/dosfs/staged.h"
#include "platform/host/host_fs.h"

namespace {

// Finds, checks, renames and replaces files given by DOS name. The functions that take a FileName
// turn away a cut one before any lookup, then resolve the name to a host path. Where the host is
// changed, the lookups and listings are told only after it succeeds, so a failed rename leaves no
// false entry in them.
HostKind KindOf(const HostEntry& e) {
  if (e.folder) return HostKind::kFolder;
  return e.opensAsFile ? HostKind::kFile : HostKind::kUnknown;
}

// Tells the listings and the lookups that `from` in `folder` is now spelt `to`.
void Renamed(const std::string& folder, const std::string& from, const std::string& to,
             HostKind kind) {
  // Both paths are reported because the rename may have replaced an entry already at `to`.
  // DirCacheAdded finds such an entry by its exact spelling and updates its kind, so it is not
  // listed twice.
  HostPathChanged(HostJoin(folder, from));
  HostPathChanged(HostJoin(folder, to));
  DirCacheRemoved(folder, from);
  DirCacheAdded(folder, to, kind);
}

}  // namespace

int FindEvery(FileName patternName, int mask, std::vector<std::string>* names,
              std::string* folderFound) {
  names->clear();
  const std::string_view pattern = patternName.text;
  if (!HasWildcard(pattern)) {
    std::string name;
    if (int err = FindFirst(patternName, mask, &name)) return err;
    names->push_back(name);
    return kDosOk;
  }
  std::string folder;
  std::string_view last;
  if (int err = ResolveFolderOf(patternName, &folder, &last)) return err;
  if (folderFound) *folderFound = folder;
  if (last.empty() || IsDotName(last)) return kDosFileNotFound;
  DirWalk walk;
  walk.folder = folder;
  DirEntry entry;
  for (bool more = true;;) {
    if (int err = DirWalkNextMatch(&walk, last, &entry, &more)) return err;
    if (!more) break;
    HostEntry e;
    // A folder or a plain file is taken on its listing's word, as FindFirst takes it.
    if (entry.kind == HostKind::kFile || entry.kind == HostKind::kFolder) {
      e.exists = true;
      e.folder = entry.kind == HostKind::kFolder;
    } else if (HostStat(HostJoin(folder, entry.name), &e) != kDosOk || !e.exists) {
      continue;
    }
    int attr = DosAttributesOf(entry.name, e);
    if ((attr & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0)
      names->push_back(entry.name);
  }
  return names->empty() ? kDosFileNotFound : kDosOk;
}

EraseLook LookBeforeErase(FileName name) {
  EraseLook look;
  HostLookup found;
  if (int err = ResolveName(name, &found)) return look.error = err, look;
  // One look at the entry tells both whether it is a link and, when not, all the rest.
  HostLink link;
  if (found.exists) HostLinkOf(found.path, &link);
  if (found.kindOnly && link.itself.exists) {
    found.entry = link.itself;
    found.kindOnly = false;
  }
  if (int err = StatFound(&found)) return look.error = err, look;
  if (!found.exists) return look.error = kDosFileNotFound, look;
  look.folder = found.entry.folder;
  look.readOnly = found.entry.readOnly;
  if (int err = EntryEraseError(found.entry)) return look.error = err, look;
  look.plainFile = !link.link && found.entry.opensAsFile;
  look.empty = look.plainFile && found.entry.size == 0;
  return look;
}

bool FolderOfMayChange(FileName name) {
  std::string folder;
  std::string_view last;
  if (ResolveFolderOf(name, &folder, &last) != kDosOk) return false;
  return HostMayAccess(folder.empty() ? "." : folder, kHostMayWrite | kHostMaySearch);
}

int FileRename(FileName from, std::string_view to) {
  HostLookup found;
  if (int err = ResolveName(from, &found)) return err;
  if (!found.exists) return kDosFileNotFound;
  if (found.name == to) return kDosOk;
  const std::string target = HostJoin(found.folder, to);
  if (int err = HostRenameOver(found.path, target)) {
    // Gone since it was listed: the listing is read afresh at its next use.
    if (err == kDosFileNotFound) DirCacheForget(found.folder);
    return err;
  }
  Renamed(found.folder, found.name, std::string(to), KindOf(found.entry));
  return kDosOk;
}

int FileRenameIn(const std::string& folder, const std::string& from, std::string_view to) {
  if (from == to) return kDosOk;
  if (int err = HostRenameOver(HostJoin(folder, from), HostJoin(folder, to))) {
    if (err == kDosFileNotFound) DirCacheForget(folder);
    return err;
  }
  Renamed(folder, from, std::string(to), HostKind::kFile);
  return kDosOk;
}

int FileEraseIn(const std::string& folder, const std::string& name) {
  const std::string path = HostJoin(folder, name);
  HostPathChanged(path);
  if (int err = HostErase(path)) {
    if (err == kDosFileNotFound) DirCacheForget(folder);
    return err;
  }
  DirCacheRemoved(folder, name);
  return kDosOk;
}

int FileCreateNewIn(const std::string& folder, const std::string& name) {
  if (int err = NewFileNameError(name)) return err;
  const std::string path = HostJoin(folder, name);
  HostPathChanged(path);
  HostFile fd = kNoHostFile;
  // O_EXCL: nothing is created through a link planted meanwhile.
  if (int err = HostOpen(path, HostOpenMode::kCreateNew, &fd)) return err;
  DirCacheAdded(folder, name, HostKind::kFile);
  return HostClose(fd);
}

int FileCreateEmptyOver(FileName name) {
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  if (!found.exists) return kDosFileNotFound;
  const std::string temp = found.path + kStagedSuffix;
  HostFile fd = kNoHostFile;
  // A leftover or a link planted under the temporary name is removed first.
  if (int err = HostCreateFresh(temp, nullptr, &fd)) return err;
  int err = HostClose(fd);
  if (!err) err = HostRenameOver(temp, found.path);
  if (err) {
    HostEraseQuietly(temp.c_str());
    return err;
  }
  HostPathChanged(found.path);
  DirCacheAdded(found.folder, found.name, HostKind::kFile);
  return kDosOk;
}
