// From DOS names to host paths: the drive mapping and the case-blind resolver.
#include "platform/dosfs/host_path.h"

#include "platform/core/dos_error.h"
#include "platform/core/environment.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/dot_parts.h"
#include "platform/dosfs/lookup_state.h"

namespace {

// Joins in the separator that the folder is written with, so that a Windows folder given with
// "\" gets "\" throughout and one given with "/" keeps "/"; the host's own where it has none.
void AppendPart(std::string* path, std::string_view part) {
  if (!path->empty() && kHostSeparators.find(path->back()) == std::string_view::npos) {
    char separator = kHostSeparator;
    // A host with one separator needs no look back for the one the folder is written with.
    if (kHostSeparators.size() > 1) {
      const std::size_t last = path->find_last_of(kHostSeparators);
      if (last != std::string::npos) separator = (*path)[last];
    }
    path->reserve(path->size() + 1 + part.size());
    *path += separator;
  }
  *path += part;
}

constexpr std::size_t kResolvedFolderLimit = 1024;

// The room of Step's candidates, reused: a run steps into names by the ten thousand.
std::vector<DirEntry> stepCandidates;
constexpr std::size_t kHostNameMax = 255;

// HostStat through the entries looked at lately.
int StatPath(const std::string& path, HostEntry* entry) {
  for (RecentEntry& r : lookups.recent)
    if (!r.path.empty() && r.path == path) {
      r.used = true;
      *entry = r.entry;
      return kDosOk;
    }
  if (int err = HostStat(path, entry)) return err;
  int& next = lookups.recentNext;
  while (lookups.recent[next].used) {
    lookups.recent[next].used = false;
    next = (next + 1) % kRecentEntries;
  }
  RecentEntry& r = lookups.recent[next];
  r.path = path;  // into the room of the entry it replaces
  r.entry = *entry;
  r.used = false;
  next = (next + 1) % kRecentEntries;
  return kDosOk;
}

bool IsFolderAt(const std::string& path) {
  HostEntry e;
  return StatPath(path, &e) == kDosOk && e.folder;
}

// Keeps where a folder written as `written` was found when the host spells it otherwise.
void RememberFolder(std::string_view written, const std::string& host) {
  if (host == written) return;
  if (lookups.resolvedFolders.size() >= kResolvedFolderLimit) lookups.resolvedFolders.clear();
  lookups.resolvedFolders.emplace(std::string(written), host);
}

// Drive mappings are configuration, written before the run: the variables are read once, all
// together, and the host layer is told the folders they name.
void ReadDrives() {
  if (!lookups.drivesRead) {
    std::vector<std::string> folders;
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
      char variable[] = "TABUL_DRIVE_X";
      variable[sizeof variable - 2] = drive;
      DriveRoot& d = lookups.drives[drive - 'A'];
      // Through the environment layer: on Windows a getenv value passes the ANSI code page.
      d.root = EnvironmentGet(variable);
      d.mapped = !d.root.empty();
      while (d.root.size() > 1 && kHostSeparators.find(d.root.back()) != std::string::npos)
        d.root.pop_back();
      if (d.mapped) folders.push_back(d.root);
    }
    HostTakeDriveFolders(std::move(folders));
    lookups.drivesRead = true;
  }
}

const DriveRoot& DriveRootOf(char letter) {
  ReadDrives();
  return lookups.drives[letter - 'A'];
}

// Where the folder part of a drive name ends (its last separator), or npos when the name
// cannot be answered by the folder resolved before: no drive, no folder part, or a last
// component that DropDotParts would take away.
std::size_t FolderPartEnd(std::string_view name) {
  if (name.size() < 3 || !DriveLetterOf(name)) return std::string_view::npos;
  std::size_t sep = name.size();
  while (sep > 2 && !IsSeparator(name[sep - 1])) --sep;
  if (sep <= 2 && !IsSeparator(name[2])) return std::string_view::npos;
  sep = sep > 2 ? sep - 1 : 2;
  std::string_view last = name.substr(sep + 1);
  if (IsDotName(last) || last.find('\0') != std::string_view::npos) return std::string_view::npos;
  return sep;
}

// The folder itself must be there for a name in it to be merely missing.
int CheckFolder(const std::string& folder) {
  HostEntry e;
  if (int err = StatPath(folder, &e)) return err;
  return e.folder ? kDosOk : kDosPathNotFound;
}

// Whether listed entry `e` of `folder` is the one a lookup wants (it is there, and a folder
// when `wantFolder`); fills *out when it is. A plain file or folder is taken on the listing's
// word, its kind only (StatFound fetches the rest); another entry is asked of the host, and
// one gone since the listing sets *stale, unless it is a dangling link, which is simply not
// there.
int TryEntry(const std::string& folder, const DirEntry& e, bool wantFolder, HostLookup* out,
             bool* stale, bool* found) {
  *found = false;
  if (e.kind == HostKind::kFile || e.kind == HostKind::kFolder) {
    bool isFolder = e.kind == HostKind::kFolder;
    if (wantFolder && !isFolder) return kDosOk;
    out->entry = HostEntry{};
    out->entry.exists = true;
    out->entry.folder = isFolder;
    out->entry.opensAsFile = !isFolder;
    out->kindOnly = true;
    // The name as asked for is in out->path already (Step).
    if (out->name != e.name) {
      out->name = e.name;
      out->path.assign(folder);
      AppendPart(&out->path, e.name);
    }
    out->exists = true;
    *found = true;
    return kDosOk;
  }
  std::string candidate = HostJoin(folder, e.name);
  if (int err = StatPath(candidate, &out->entry)) return err;
  if (!out->entry.exists) {
    *stale = *stale || e.kind != HostKind::kLink;
    return kDosOk;
  }
  if (wantFolder && !out->entry.folder) return kDosOk;
  out->name = e.name;
  out->path = std::move(candidate);
  out->exists = true;
  *found = true;
  return kDosOk;
}

// Steps from `folder` into component `part`; `wantFolder` admits only folders. A folder whose
// listing is kept answers without the host, and so does one read first because it was itself
// found spelt otherwise (`listFirst`): below it names are likely spelt otherwise too, and the
// run reads it anyway. Otherwise the name as spelt is asked of the host, and only when it is
// not there is the folder read, up to the first name like it.
int Step(const std::string& folder, std::string_view part, bool wantFolder, bool listFirst,
         HostLookup* out) {
  out->folder = folder;
  out->exists = false;
  out->kindOnly = false;
  out->name = part;
  out->path = folder;
  AppendPart(&out->path, part);
  // A kept listing must answer a name too long as the host would.
  if (part.size() > kHostNameMax) return kDosPathNotFound;
  std::vector<DirEntry>& candidates = stepCandidates;
  candidates.clear();
  // A folder that cannot be read may still be searched: then the name is asked as spelt.
  bool listed = listFirst && !IsDotName(part) && !DirListingKept(folder) &&
                DirCandidates(folder, part, &candidates) == kDosOk;
  bool triedExact = !listed && (IsDotName(part) || !DirListingKept(folder));
  bool stale = false, found = false;
  if (triedExact) {
    // The next folder of a parent whose folders the run reads one after another is read at
    // once: opening it says that it is there, as spelt, and its listing answers the questions
    // about the names in it that come next.
    if (kHostListingTellsSpelling && !IsDotName(part) && DirLastReadIn(folder) &&
        DirStartListing(out->path) == kDosOk) {
      out->entry = HostEntry{};
      out->entry.exists = true;
      out->entry.folder = true;
      out->kindOnly = true;
      out->exists = true;
      return kDosOk;
    }
    // In a folder being read the exact spelling is read for, only as far as it lies.
    if (kHostListingTellsSpelling && !IsDotName(part) && DirListingBeingRead(folder)) {
      DirEntry e;
      bool there = false;
      if (DirSeekExact(folder, part, &e, &there) == kDosOk && there &&
          (e.kind == HostKind::kFile || e.kind == HostKind::kFolder)) {
        if (int err = TryEntry(folder, e, wantFolder, out, &stale, &found)) return err;
        if (found) return kDosOk;
      }
    }
    if (int err = StatPath(out->path, &out->entry)) return err;
    if (out->entry.exists && (!wantFolder || out->entry.folder)) {
      out->exists = true;
      return kDosOk;
    }
    if (IsDotName(part)) return kDosPathNotFound;
    // The exact spelling is not there: the first other spelling in directory order wins.
    std::size_t from = 0;
    DirEntry e;
    for (bool more = true; more;) {
      if (int err2 = DirNextSpelling(folder, part, &from, &e, &more)) return err2;
      if (!more) break;
      if (int err2 = TryEntry(folder, e, wantFolder, out, &stale, &found)) return err2;
      if (found) return kDosOk;
    }
    if (!stale) return kDosOk;
    DirCacheForget(folder);  // read once more, below
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!listed) {
      if (int err = DirCandidates(folder, part, &candidates)) return err;
    }
    listed = false;
    stale = false;
    for (const DirEntry& c : candidates) {
      if (triedExact && c.name == part) continue;
      if (int err = TryEntry(folder, c, wantFolder, out, &stale, &found)) return err;
      if (found) return kDosOk;
    }
    if (!stale) break;
    DirCacheForget(folder);
  }
  return kDosOk;
}

int Lookup(const std::string& folder, std::string_view name, bool listFirst, HostLookup* out) {
  if (name.empty() || HasWildcard(name)) {
    out->folder = folder;
    out->name = name;
    out->path = HostJoin(folder, name);
    out->exists = false;
    out->kindOnly = false;
    return CheckFolder(folder);
  }
  return Step(folder, name, false, listFirst, out);
}

// Keeps where the folder written as `written` (a drive name) was found, in place of the one
// used least lately.
void KnowFolder(std::string_view written, const std::string& spelt, const std::string& host) {
  KnownFolder* k = &lookups.known[0];
  for (KnownFolder& o : lookups.known) {
    if (!o.valid) {
      k = &o;
      break;
    }
    if (o.used < k->used) k = &o;
  }
  k->valid = true;
  k->used = ++lookups.knownClock;
  k->written = written;
  k->spelt = spelt;
  k->host = host;
}

// ResolveFolderOf, also giving the folder as written in host form (*spelt).
int FolderOf(FileName fileName, std::string* folder, std::string* spelt, std::string_view* last) {
  if (FileNameTooLong(fileName)) return kDosPathNotFound;
  const std::string_view name = fileName.text;
  std::size_t folderEnd = FolderPartEnd(name);
  if (folderEnd != std::string_view::npos) {
    std::string_view written = name.substr(0, folderEnd);
    for (KnownFolder& k : lookups.known) {
      if (!k.valid || k.written != written) continue;
      *folder = k.host;
      *spelt = k.spelt;
      *last = name.substr(folderEnd + 1);
      k.used = ++lookups.knownClock;
      return kDosOk;
    }
  }
  SplitName split;
  if (int err = SplitDosName(fileName, &split)) return err;
  std::size_t folderParts = split.parts.size() - 1;
  if (int err = ResolveFolder(split, folderParts, folder)) return err;
  *last = split.parts.back();
  *spelt = split.root;
  for (std::size_t i = 0; i < folderParts; ++i) AppendPart(spelt, split.parts[i]);
  if (folderEnd != std::string_view::npos) KnowFolder(name.substr(0, folderEnd), *spelt, *folder);
  return kDosOk;
}

}  // namespace

void DriveMappingRead() {
  ReadDrives();
}

bool FileNameTooLong(FileName name) {
  return name.cut;
}

int SplitDosName(FileName fileName, SplitName* out) {
  out->root.clear();
  out->parts.clear();
  if (FileNameTooLong(fileName)) return kDosPathNotFound;
  const std::string_view name = fileName.text;
  if (name.find('\0') != std::string_view::npos) return kDosPathNotFound;
  std::string_view rest = name;
  const char letter = DriveLetterOf(name);
  const bool drive = letter != 0;
  if (drive) {
    const DriveRoot& d = DriveRootOf(letter);
    if (!d.mapped) return kDosPathNotFound;
    out->root = d.root;
    rest = name.substr(2);
  } else if (kHostHasDoubleSeparatorRoots && name.size() > 2 && IsSeparator(name[0]) &&
             IsSeparator(name[1])) {
    // Only the last name is looked up: the rest is the host's (a share, "\\?\C:\").
    const std::size_t last = name.find_last_of(kHostSeparators);
    out->root.assign(name.substr(0, last + 1));
    rest = name.substr(last + 1);
  } else if (!name.empty() && IsSeparator(name[0])) {
    out->root.assign(1, '/');
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    if (i > start) out->parts.push_back(rest.substr(start, i - start));
    start = i + 1;
  }
  if (rest.empty() || IsSeparator(rest.back())) out->parts.push_back(std::string_view());
  // Host paths keep the host's "..".
  return drive ? DropDotParts(&out->parts) : kDosOk;
}

int ResolveFolder(const SplitName& split, std::size_t count, std::string* folder) {
  // The folder as written and where each of its first parts ends in it.
  std::string spelt = split.root;
  std::vector<std::size_t> ends;
  ends.assign(1, spelt.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (HasWildcard(split.parts[i])) return kDosPathNotFound;
    AppendPart(&spelt, split.parts[i]);
    ends.push_back(spelt.size());
  }
  auto written = [&](std::size_t parts) { return std::string_view(spelt).substr(0, ends[parts]); };
  if (spelt.empty()) {
    folder->clear();
    return kDosOk;
  }
  // Nothing found case-blind yet: the folder as spelt, with one look.
  if (lookups.resolvedFolders.empty() && IsFolderAt(spelt)) {
    *folder = spelt;
    return kDosOk;
  }
  // Folders spelt otherwise than on the host are walked once; later lookups below them start
  // from the longest part found then.
  std::size_t from = 0;
  const std::string* known = nullptr;
  for (std::size_t i = count; i > 0 && !lookups.resolvedFolders.empty(); --i) {
    auto it = lookups.resolvedFolders.find(written(i));
    if (it == lookups.resolvedFolders.end()) continue;
    from = i;
    known = &it->second;
    break;
  }
  if (from == count && from > 0) {
    if (IsFolderAt(*known)) {
      *folder = *known;
      return kDosOk;
    }
    lookups.resolvedFolders.clear();
    from = 0;
    known = nullptr;
  }
  std::string current = known ? *known : split.root;
  if (!lookups.resolvedFolders.empty() && current == written(from) && IsFolderAt(spelt)) {
    *folder = spelt;
    return kDosOk;
  }
  if (count == 0) return CheckFolder(current);
  HostLookup step;
  for (std::size_t i = from; i < count; ++i) {
    if (int err = Step(current, split.parts[i], true, current != written(i), &step)) return err;
    if (!step.exists) return kDosPathNotFound;
    current = std::move(step.path);
    RememberFolder(written(i + 1), current);
  }
  *folder = std::move(current);
  return kDosOk;
}

void HostPathChanged(const std::string& path) {
  for (KnownFolder& k : lookups.known)
    if (path == k.host) k.valid = false;
  for (RecentEntry& r : lookups.recent)
    if (r.path == path) r.path.clear();
}

int ResolveFolderOf(FileName name, std::string* folder, std::string_view* last) {
  std::string spelt;
  return FolderOf(name, folder, &spelt, last);
}

int ResolveName(FileName fileName, HostLookup* out) {
  std::string folder, spelt;
  std::string_view last;
  if (int err = FolderOf(fileName, &folder, &spelt, &last)) return err;
  const std::string_view name = fileName.text;
  if (int err = Lookup(folder, last, folder != spelt, out)) return err;
  // A folder found by name is the folder of the next names: the area folder, then its files.
  // Where it is known that way, a name below it found later is found from its parent's listing.
  if (out->exists && out->entry.folder) {
    AppendPart(&spelt, last);
    if (!last.empty() && FolderPartEnd(name) != std::string_view::npos)
      KnowFolder(name, spelt, out->path);
    else
      RememberFolder(spelt, out->path);
  }
  return kDosOk;
}

int StatFound(HostLookup* found) {
  if (!found->exists || !found->kindOnly) return kDosOk;
  if (int err = StatPath(found->path, &found->entry)) return err;
  found->kindOnly = false;
  if (!found->entry.exists) {
    // Gone since its folder was listed: the listing is read afresh at its next use.
    DirCacheForget(found->folder);
    found->exists = false;
    return kDosOk;
  }
  return kDosOk;
}

std::string HostJoin(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  AppendPart(&joined, name);
  return joined;
}

const char* HostFolderArg(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}
