#include "platform/host_path.h"

#include <unordered_map>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/dot_parts.h"
#include "platform/environment.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void AppendPart(std::string* path, std::string_view part) {
  if (!path->empty() && path->back() != '/') *path += '/';
  *path += part;
}

// Folders found case-blind, by their spelling as written; bounded, and dropped whole when full
// or when one of them is no longer there.
constexpr std::size_t kResolvedFolderLimit = 1024;
// Looked up by a part of a longer name, without making a string of it.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
std::unordered_map<std::string, std::string, PathHash, std::equal_to<>> resolvedFolders;

constexpr std::size_t kHostNameMax = 255;

// The last few entries looked up: a run asks about the same names several times in a row
// (a folder, then each name in it), and one look at the host answers them all.
constexpr int kRecentStats = 8;
struct RecentStat {
  std::string path;
  HostEntry entry;  // exists cleared for a name not there
  bool used;        // asked for again since it was last passed over: kept one more round
};
RecentStat recentStats[kRecentStats];
int recentNext = 0;

// HostStat through the recent entries.
int StatPath(const std::string& path, HostEntry* entry) {
  for (RecentStat& r : recentStats)
    if (!r.path.empty() && r.path == path) {
      r.used = true;
      *entry = r.entry;
      return kDosOk;
    }
  if (int err = HostStat(path, entry)) return err;
  while (recentStats[recentNext].used) {
    recentStats[recentNext].used = false;
    recentNext = (recentNext + 1) % kRecentStats;
  }
  RecentStat& r = recentStats[recentNext];
  r.path = path;  // into the room of the entry it replaces
  r.entry = *entry;
  r.used = false;
  recentNext = (recentNext + 1) % kRecentStats;
  return kDosOk;
}

bool IsFolderAt(const std::string& path) {
  HostEntry e;
  return StatPath(path, &e) == kDosOk && e.folder;
}

// Keeps where a folder written as `written` was found when the host spells it otherwise.
void RememberFolder(std::string_view written, const std::string& host) {
  if (host == written) return;
  if (resolvedFolders.size() >= kResolvedFolderLimit) resolvedFolders.clear();
  resolvedFolders.emplace(std::string(written), host);
}

// The last name resolved, as written, and where it led.
struct LastResolved {
  bool valid = false;
  std::string name;
  std::string root;
  HostLookup found;
};
LastResolved lastResolved;

// Drive mappings are configuration, written before the run: each variable is read once.
struct DriveRoot {
  bool read = false;
  bool mapped = false;
  std::string root;  // trailing "/" dropped
};
DriveRoot driveRoots[26];

const DriveRoot& DriveRootOf(unsigned char letter) {
  DriveRoot& d = driveRoots[(letter & ~0x20) - 'A'];
  if (!d.read) {
    char variable[] = "TABUL_DRIVE_X";
    variable[sizeof variable - 2] = static_cast<char>(letter & ~0x20);
    // Through the environment layer: on Windows a getenv value passes the ANSI code page.
    d.root = EnvironmentGet(variable);
    d.read = true;
    d.mapped = !d.root.empty();
    while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
  }
  return d;
}

// The folder parts of the last drive names resolved, as written, and the host folders they
// led to: a run asks several questions in a row about names in an area folder, with one about
// the area folder itself in its parent between them, and these need neither splitting nor
// resolving again.
struct KnownFolder {
  bool valid = false;
  long used = 0;  // when it last answered: the one used least lately goes first
  std::string written;
  std::string spelt;  // the folder as written, in host form
  std::string host;
};
constexpr int kKnownFolders = 2;
KnownFolder knownFolders[kKnownFolders];
long knownClock = 0;

// Where the folder part of a drive name ends (its last separator), or npos when the name
// cannot be answered by the folder resolved before: no drive, no folder part, or a last
// component that DropDotParts would take away.
std::size_t FolderPartEnd(std::string_view name) {
  bool letter = name.size() >= 3 &&
                ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (!letter || name[1] != ':') return std::string_view::npos;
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
    out->name = e.name;
    out->path.assign(folder);
    AppendPart(&out->path, e.name);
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
  static std::vector<DirEntry> candidates;  // its room is kept from call to call
  // A folder that cannot be read may still be searched: then the name is asked as spelt.
  bool listed = listFirst && !IsDotName(part) && !DirListingKept(folder) &&
                DirCandidates(folder, part, &candidates) == kDosOk;
  bool triedExact = !listed && (IsDotName(part) || !DirListingKept(folder));
  bool stale = false, found = false;
  if (triedExact) {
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
  KnownFolder* k = &knownFolders[0];
  for (KnownFolder& o : knownFolders) {
    if (!o.valid) {
      k = &o;
      break;
    }
    if (o.used < k->used) k = &o;
  }
  k->valid = true;
  k->used = ++knownClock;
  k->written = written;
  k->spelt = spelt;
  k->host = host;
}

// ResolveFolderOf, also giving the folder as written in host form (*spelt).
int FolderOf(std::string_view name, std::string* folder, std::string* spelt,
             std::string_view* last) {
  std::size_t folderEnd = FolderPartEnd(name);
  if (folderEnd != std::string_view::npos) {
    std::string_view written = name.substr(0, folderEnd);
    for (int i = 0; i < kKnownFolders; ++i) {
      KnownFolder& k = knownFolders[i];
      if (!k.valid || k.written != written) continue;
      *folder = k.host;
      *spelt = k.spelt;
      *last = name.substr(folderEnd + 1);
      k.used = ++knownClock;
      return kDosOk;
    }
  }
  // Kept from call to call, so that its parts keep their room: a run resolves names by the
  // ten thousand.
  static SplitName split;
  if (int err = SplitDosName(name, &split)) return err;
  std::size_t folderParts = split.parts.size() - 1;
  if (int err = ResolveFolder(split, folderParts, folder)) return err;
  *last = split.parts.back();
  *spelt = split.root;
  for (std::size_t i = 0; i < folderParts; ++i) AppendPart(spelt, split.parts[i]);
  if (folderEnd != std::string_view::npos) KnowFolder(name.substr(0, folderEnd), *spelt, *folder);
  return kDosOk;
}

}  // namespace

int SplitDosName(std::string_view name, SplitName* out) {
  out->root.clear();
  out->parts.clear();
  if (name.find('\0') != std::string_view::npos) return kDosPathNotFound;
  std::string_view rest = name;
  unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  bool drive = name.size() >= 2 && letter && name[1] == ':';
  if (drive) {
    const DriveRoot& d = DriveRootOf(first);
    if (!d.mapped) return kDosPathNotFound;
    out->root = d.root;
    rest = name.substr(2);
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
  // The folder as written and where each of its first parts ends in it; kept from call to
  // call so that their room is kept too.
  static std::string spelt;
  static std::vector<std::size_t> ends;
  spelt = split.root;
  ends.assign(1, spelt.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (HasWildcard(split.parts[i])) return kDosPathNotFound;
    AppendPart(&spelt, split.parts[i]);
    ends.push_back(spelt.size());
  }
  auto written = [](std::size_t parts) { return std::string_view(spelt).substr(0, ends[parts]); };
  if (spelt.empty()) {
    folder->clear();
    return kDosOk;
  }
  // Nothing found case-blind yet: the folder as spelt, with one look.
  if (resolvedFolders.empty() && IsFolderAt(spelt)) {
    *folder = spelt;
    return kDosOk;
  }
  // Folders spelt otherwise than on the host are walked once; later lookups below them start
  // from the longest part found then.
  std::size_t from = 0;
  const std::string* known = nullptr;
  for (std::size_t i = count; i > 0 && !resolvedFolders.empty(); --i) {
    auto it = resolvedFolders.find(written(i));
    if (it == resolvedFolders.end()) continue;
    from = i;
    known = &it->second;
    break;
  }
  if (from == count && from > 0) {
    if (IsFolderAt(*known)) {
      *folder = *known;
      return kDosOk;
    }
    resolvedFolders.clear();
    from = 0;
    known = nullptr;
  }
  std::string current = known ? *known : split.root;
  if (!resolvedFolders.empty() && current == written(from) && IsFolderAt(spelt)) {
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

void ForgetResolvedFolders() {
  resolvedFolders.clear();
  lastResolved.valid = false;
  for (KnownFolder& k : knownFolders) k.valid = false;
  for (DriveRoot& d : driveRoots) d.read = false;
  for (RecentStat& r : recentStats) r.path.clear();
}

void HostPathChanged(const std::string& path) {
  lastResolved.valid = false;
  for (KnownFolder& k : knownFolders)
    if (path == k.host) k.valid = false;
  for (RecentStat& r : recentStats)
    if (r.path == path) r.path.clear();
}

int ResolveFolderOf(std::string_view name, std::string* folder, std::string_view* last) {
  static std::string spelt;
  return FolderOf(name, folder, &spelt, last);
}

int ResolveName(std::string_view name, HostLookup* out) {
  // A run asks about a name and then opens it: the second question gets the first answer
  // while the program has changed nothing (the drive's root is read once per run).
  if (lastResolved.valid && lastResolved.name == name) {
    *out = lastResolved.found;
    return kDosOk;
  }
  // Kept from call to call, so that their room is kept too.
  static std::string folder, spelt;
  std::string_view last;
  if (int err = FolderOf(name, &folder, &spelt, &last)) return err;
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
  lastResolved.valid = true;
  lastResolved.name = name;
  lastResolved.found = *out;
  return kDosOk;
}

int StatFound(HostLookup* found) {
  if (!found->exists || !found->kindOnly) return kDosOk;
  if (int err = StatPath(found->path, &found->entry)) return err;
  found->kindOnly = false;
  if (!found->entry.exists) {
    // Gone since its folder was listed: the listing is read afresh at its next use.
    DirCacheForget(found->folder);
    lastResolved.valid = false;
    found->exists = false;
    return kDosOk;
  }
  if (lastResolved.valid && lastResolved.found.path == found->path) lastResolved.found = *found;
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

bool IsDotName(std::string_view s) {
  return s == "." || s == "..";
}

bool HasWildcard(std::string_view s) {
  for (char c : s)
    if (c == '*' || c == '?') return true;
  return false;
}

bool DosCanName(std::string_view entry) {
  return entry.find('\\') == std::string_view::npos && !HasWildcard(entry);
}

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // The common "*.EXT": one star in front, the rest plain.
  if (!pattern.empty() && pattern[0] == '*' && !HasWildcard(pattern.substr(1))) {
    std::string_view tail = pattern.substr(1);
    return name.size() >= tail.size() &&
           SameNameCaseBlind(name.substr(name.size() - tail.size()), tail);
  }
  // Greedy with one backtrack point: the latest "*" takes one more character on a mismatch.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
