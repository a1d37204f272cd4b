#include "platform/host_path.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"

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
std::unordered_map<std::string, std::string> resolvedFolders;

constexpr std::size_t kHostNameMax = 255;

// The last few entries looked up: a run asks about the same names several times in a row
// (a folder, then each name in it), and one stat answers them all.
constexpr int kRecentStats = 8;
struct RecentStat {
  std::string path;
  struct stat st;
  bool used;  // asked for again since it was last passed over: kept one more round
};
RecentStat recentStats[kRecentStats];
int recentNext = 0;

// stat() through the recent entries; 0 or the host error.
int StatPath(const std::string& path, struct stat* st) {
  for (RecentStat& r : recentStats)
    if (!r.path.empty() && r.path == path) {
      r.used = true;
      *st = r.st;
      return 0;
    }
  if (stat(HostFolderArg(path), st) != 0) return errno;
  while (recentStats[recentNext].used) {
    recentStats[recentNext].used = false;
    recentNext = (recentNext + 1) % kRecentStats;
  }
  recentStats[recentNext] = RecentStat{path, *st, false};
  recentNext = (recentNext + 1) % kRecentStats;
  return 0;
}

// The folder itself must be there for a name in it to be merely missing.
int CheckFolder(const std::string& folder) {
  struct stat st;
  if (int err = StatPath(folder, &st)) return DosPathErrorFromErrno(err);
  return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
}

// Steps from `folder` into component `part`; `wantFolder` admits only folders. A folder whose
// listing is kept answers without the host; one found case-blind (`listFirst`) is listed at
// once, since the names in it are most likely spelt otherwise too.
int Step(const std::string& folder, std::string_view part, bool wantFolder, bool listFirst,
         HostLookup* out) {
  out->folder = folder;
  out->exists = false;
  out->name = part;
  out->path = HostJoin(folder, part);
  // A kept listing must answer a name too long as the host would.
  if (part.size() > kHostNameMax) return kDosPathNotFound;
  bool triedExact = IsDotName(part) || !(listFirst || DirListingKept(folder));
  if (triedExact) {
    int err = StatPath(out->path, &out->st);
    if (err == 0 && (!wantFolder || S_ISDIR(out->st.st_mode))) {
      out->exists = true;
      return kDosOk;
    }
    if (err != 0 && err != ENOENT) return DosPathErrorFromErrno(err);
    if (IsDotName(part)) return kDosPathNotFound;
  }
  std::vector<DirEntry> candidates;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (int err = DirCandidates(folder, part, &candidates)) return err;
    bool stale = false;
    for (const DirEntry& c : candidates) {
      if (triedExact && c.name == part) continue;
      std::string candidate = HostJoin(folder, c.name);
      int err = StatPath(candidate, &out->st);
      if (err == ENOENT) {
        // A dangling link is simply not there; any other entry that vanished means the
        // listing is stale: it is read once more.
        stale = stale || c.type != DT_LNK;
        continue;
      }
      if (err) return DosPathErrorFromErrno(err);
      if (wantFolder && !S_ISDIR(out->st.st_mode)) continue;
      out->name = c.name;
      out->path = std::move(candidate);
      out->exists = true;
      return kDosOk;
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
    return CheckFolder(folder);
  }
  return Step(folder, name, false, listFirst, out);
}

}  // namespace

int SplitDosName(std::string_view name, SplitName* out) {
  out->root.clear();
  out->parts.clear();
  if (name.find('\0') != std::string_view::npos) return kDosPathNotFound;
  std::string_view rest = name;
  unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (name.size() >= 2 && letter && name[1] == ':') {
    char variable[] = "TABUL_DRIVE_X";
    variable[sizeof variable - 2] = static_cast<char>(first & ~0x20);
    const char* root = std::getenv(variable);
    if (!root || !*root) return kDosPathNotFound;
    out->root = root;
    while (out->root.size() > 1 && out->root.back() == '/') out->root.pop_back();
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
  return kDosOk;
}

int ResolveFolder(const SplitName& split, std::size_t count, std::string* folder) {
  if (resolvedFolders.empty()) {
    // Nothing found case-blind yet: the folder as spelt, with one stat.
    std::string spelt;
    spelt.reserve(256);
    spelt = split.root;
    for (std::size_t i = 0; i < count; ++i) {
      if (HasWildcard(split.parts[i])) return kDosPathNotFound;
      AppendPart(&spelt, split.parts[i]);
    }
    struct stat st;
    if (spelt.empty()) {
      folder->clear();
      return kDosOk;
    }
    if (StatPath(spelt, &st) == 0 && S_ISDIR(st.st_mode)) {
      *folder = std::move(spelt);
      return kDosOk;
    }
  }
  std::vector<std::string> written(count + 1);
  written[0] = split.root;
  bool wildcard = false;
  for (std::size_t i = 0; i < count; ++i) {
    written[i + 1] = HostJoin(written[i], split.parts[i]);
    wildcard = wildcard || HasWildcard(split.parts[i]);
  }
  if (wildcard) return kDosPathNotFound;
  if (written[count].empty()) {
    folder->clear();
    return kDosOk;
  }
  // Folders spelt otherwise than on the host are walked once; later lookups below them start
  // from the longest part found then.
  std::size_t from = 0;
  std::string current = split.root;
  for (std::size_t i = count; i > 0; --i) {
    auto known = resolvedFolders.find(written[i]);
    if (known == resolvedFolders.end()) continue;
    from = i;
    current = known->second;
    break;
  }
  struct stat st;
  if (from == count && from > 0) {
    if (StatPath(current, &st) == 0 && S_ISDIR(st.st_mode)) {
      *folder = std::move(current);
      return kDosOk;
    }
    resolvedFolders.clear();
    from = 0;
    current = split.root;
  }
  if (current == written[from] && StatPath(written[count], &st) == 0 && S_ISDIR(st.st_mode)) {
    *folder = std::move(written[count]);
    return kDosOk;
  }
  if (count == 0) return CheckFolder(current);
  HostLookup step;
  for (std::size_t i = from; i < count; ++i) {
    bool listFirst = current != written[i];
    if (int err = Step(current, split.parts[i], true, listFirst, &step)) return err;
    if (!step.exists) return kDosPathNotFound;
    current = std::move(step.path);
    if (current != written[i + 1]) {
      if (resolvedFolders.size() >= kResolvedFolderLimit) resolvedFolders.clear();
      resolvedFolders.emplace(written[i + 1], current);
    }
  }
  *folder = std::move(current);
  return kDosOk;
}

void ForgetResolvedFolders() {
  resolvedFolders.clear();
  for (RecentStat& r : recentStats) r.path.clear();
}

void HostPathChanged(const std::string& path) {
  for (RecentStat& r : recentStats)
    if (r.path == path) r.path.clear();
}

int ResolveName(std::string_view name, HostLookup* out) {
  // Kept from call to call, so that its parts keep their room: a run resolves names by the
  // ten thousand.
  static SplitName split;
  if (int err = SplitDosName(name, &split)) return err;
  std::size_t folderParts = split.parts.size() - 1;
  std::string folder;
  if (int err = ResolveFolder(split, folderParts, &folder)) return err;
  std::string spelt = split.root;
  for (std::size_t i = 0; i < folderParts; ++i) AppendPart(&spelt, split.parts[i]);
  return Lookup(folder, split.parts.back(), folder != spelt, out);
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
