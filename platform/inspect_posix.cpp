#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/host_path.h"
#include "platform/inspect.h"
#include "platform/link_rule.h"

extern char** environ;

namespace {

bool MayAccess(const std::string& path, int mode) {
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

std::string UserName(uid_t uid) {
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Folders this large are looked into through an index by folded name, so that checking every
// area of a big message folder stays linear.
constexpr std::size_t kIndexFrom = 256;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The index of the last large folder looked into. It serves while the folder keeps its
// identity and times; a change within the same timestamp tick may go unseen, which costs a
// check at most a stale word about names in other letter case.
struct FoldedIndex {
  std::string folder;
  struct stat st {};
  std::vector<std::string> names;
  std::unordered_map<std::string, std::vector<std::size_t>> positions;
};
FoldedIndex folded;

bool IndexServes(const std::string& folder, const struct stat& st) {
  return !folded.names.empty() && folded.folder == folder && folded.st.st_dev == st.st_dev &&
         folded.st.st_ino == st.st_ino && SameTime(folded.st.st_mtim, st.st_mtim) &&
         SameTime(folded.st.st_ctim, st.st_ctim);
}

// The entries of `folder` that `part` answers case-blind, in directory order.
int NamesAnswering(const std::string& folder, std::string_view part,
                   std::vector<std::string>* out) {
  out->clear();
  struct stat st;
  const bool known = stat(HostFolderArg(folder), &st) == 0 && IndexServes(folder, st);
  if (!known) {
    const std::vector<std::string>* names = nullptr;
    if (int err = DirListing(folder, &names)) return err;
    if (names->size() < kIndexFrom) {
      for (const std::string& n : *names)
        if (SameNameCaseBlind(n, part)) out->push_back(n);
      return kDosOk;
    }
    folded.folder = folder;
    folded.st = st;
    folded.names = *names;
    folded.positions.clear();
    for (std::size_t i = 0; i < folded.names.size(); ++i)
      folded.positions[Folded(folded.names[i])].push_back(i);
  }
  auto it = folded.positions.find(Folded(part));
  if (it != folded.positions.end())
    for (std::size_t i : it->second) out->push_back(folded.names[i]);
  return kDosOk;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LastName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int InspectEntry(std::string_view name, EntryFacts* facts) {
  *facts = EntryFacts{};
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  facts->folder = found.folder;
  facts->hostPath = found.path;
  if (found.name.empty()) return kDosFileNotFound;
  facts->exists = found.exists;
  if (found.exists) {
    facts->attributes = FileAttributes(found.path);
    facts->readable = MayAccess(found.path, R_OK);
    facts->writable = MayAccess(found.path, W_OK);
  }
  struct stat st;
  if (lstat(found.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    facts->link = true;
    facts->linkPermitted = CheckLinkForWriting(found.path) == kDosOk;
    facts->linkOwner = UserName(st.st_uid);
  }
  facts->folderWritable = MayAccess(HostFolderArg(found.folder), W_OK | X_OK);
  return kDosOk;
}

int FindCaseTwins(std::string_view name, bool lastOnly, std::vector<CaseTwins>* out) {
  SplitName split;
  if (int err = SplitDosName(name, &split)) return err;
  std::vector<std::string> names;
  for (std::size_t i = lastOnly ? split.parts.size() - 1 : 0; i < split.parts.size(); ++i) {
    std::string_view part = split.parts[i];
    if (part.empty() || part == "." || part == ".." || HasWildcard(part)) return kDosOk;
    std::string folder;
    if (ResolveFolder(split, i, &folder) != kDosOk) return kDosOk;
    if (NamesAnswering(folder, part, &names) != kDosOk) return kDosOk;
    const bool wantFolder = i + 1 < split.parts.size();
    if (wantFolder) {
      std::erase_if(names, [&](const std::string& n) { return !IsFolder(HostJoin(folder, n)); });
    }
    if (names.size() < 2) continue;
    CaseTwins twins{folder, names, {}};
    if (wantFolder) {
      std::string chosen;
      if (ResolveFolder(split, i + 1, &chosen) == kDosOk) twins.chosen = LastName(chosen);
    } else {
      HostLookup found;
      if (LookupInFolder(folder, part, &found) == kDosOk && found.exists) twins.chosen = found.name;
    }
    out->push_back(std::move(twins));
  }
  return kDosOk;
}

int MatchAll(std::string_view pattern, std::vector<MatchedEntry>* out) {
  out->clear();
  SplitName split;
  if (int err = SplitDosName(pattern, &split)) return err;
  std::string folder;
  if (int err = ResolveFolder(split, split.parts.size() - 1, &folder)) return err;
  std::string_view last = split.parts.back();
  if (last.empty() || last == "." || last == "..") return kDosOk;
  const std::vector<std::string>* names = nullptr;
  if (int err = DirListing(folder, &names)) return err;
  std::vector<std::string> matching;
  // As the searches do, entries that no DOS name could name again are left out.
  for (const std::string& entry : *names)
    if (entry.find('\\') == std::string::npos && !HasWildcard(entry) && WildcardMatch(last, entry))
      matching.push_back(entry);
  // FileAttributes may list folders again, which ends the life of `names`.
  for (const std::string& entry : matching) {
    int attributes = FileAttributes(HostJoin(folder, entry));
    if (attributes >= 0) out->push_back(MatchedEntry{entry, attributes});
  }
  return kDosOk;
}

HostFolderFacts InspectHostFolder(const std::string& path) {
  HostFolderFacts facts;
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return facts;
  facts.exists = true;
  facts.folder = S_ISDIR(st.st_mode);
  facts.searchable = facts.folder && MayAccess(path, X_OK);
  return facts;
}

std::vector<EnvironmentEntry> EnvironmentStartingWith(std::string_view prefix) {
  std::vector<EnvironmentEntry> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq < prefix.size()) continue;
    if (!SameNameCaseBlind(entry.substr(0, prefix.size()), prefix)) continue;
    out.push_back(
        EnvironmentEntry{std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1))});
  }
  return out;
}

std::string RunningUserName() {
  return UserName(geteuid());
}
