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

struct FoldedIndex {
  std::string folder;
  const std::vector<std::string>* source = nullptr;
  std::size_t size = 0;
  std::unordered_map<std::string, std::vector<std::size_t>> positions;
};
FoldedIndex folded;

// The entries of `folder` that `part` answers case-blind, in directory order.
int NamesAnswering(const std::string& folder, std::string_view part,
                   std::vector<std::string>* out) {
  out->clear();
  const std::vector<std::string>* names = nullptr;
  if (int err = DirListing(folder, &names)) return err;
  if (names->size() < kIndexFrom) {
    for (const std::string& n : *names)
      if (SameNameCaseBlind(n, part)) out->push_back(n);
    return kDosOk;
  }
  if (folded.folder != folder || folded.source != names || folded.size != names->size()) {
    folded.folder = folder;
    folded.source = names;
    folded.size = names->size();
    folded.positions.clear();
    for (std::size_t i = 0; i < names->size(); ++i)
      folded.positions[Folded((*names)[i])].push_back(i);
  }
  auto it = folded.positions.find(Folded(part));
  if (it != folded.positions.end())
    for (std::size_t i : it->second) out->push_back((*names)[i]);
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
    facts->linkPermitted = st.st_uid == geteuid() || st.st_uid == 0;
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
  for (const std::string& entry : *names)
    if (WildcardMatch(last, entry)) matching.push_back(entry);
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
