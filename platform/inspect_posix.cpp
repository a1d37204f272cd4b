/*
 * Answers questions about where DOS names land on the host: what a name resolves to and how it may
 * be used, which path parts have spellings that differ only in case, and what a pattern matches.
 * Names are split and resolved first; the resulting host path is then put to calls such as stat,
 * lstat and faccessat. Queries that take a DOS name return a DOS error number and fill the
 * caller's output.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir_cache.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/host_path.h"
#include "platform/inspect.h"
#include "platform/link_rule.h"

extern char** environ;

namespace {

// AT_EACCESS asks with the effective user and group, as opening a file does; without it the real
// ones would count.
bool MayAccess(const std::string& path, int mode) {
  return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// The name is copied at once, since getpwuid may reuse its storage on the next call. An id without
// an account, say 1234, becomes "uid 1234".
std::string UserName(uid_t uid) {
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

// The entries of `folder` that `part` answers case-blind, the exact spelling first.
int NamesAnswering(const std::string& folder, std::string_view part,
                   std::vector<std::string>* out) {
  out->clear();
  std::vector<DirEntry> entries;
  if (int err = DirCandidates(folder, part, &entries)) return err;
  for (DirEntry& e : entries) out->push_back(std::move(e.name));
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
  // Asked even when the entry was not found to exist, because lstat also succeeds on a link whose
  // target is gone.
  if (lstat(found.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    facts->link = true;
    facts->linkPermitted = CheckLinkForWriting(found.path) == kDosOk;
    facts->linkOwner = UserName(st.st_uid);
  }
  facts->folderWritable = MayAccess(HostFolderArg(found.folder), W_OK | X_OK);
  return kDosOk;
}

// Appends to `out` without clearing it. A part that cannot be looked up ends the walk with
// success, keeping the twins of earlier parts.
int FindCaseTwins(std::string_view name, bool lastOnly, std::vector<CaseTwins>* out) {
  SplitName split;
  if (int err = SplitDosName(name, &split)) return err;
  std::vector<std::string> names;
  for (std::size_t i = lastOnly ? split.parts.size() - 1 : 0; i < split.parts.size(); ++i) {
    std::string_view part = split.parts[i];
    if (part.empty() || IsDotName(part) || HasWildcard(part)) return kDosOk;
    std::string folder;
    if (ResolveFolder(split, i, &folder) != kDosOk) return kDosOk;
    if (NamesAnswering(folder, part, &names) != kDosOk) return kDosOk;
    const bool wantFolder = i + 1 < split.parts.size();
    if (wantFolder) {
      // A part before the last has to be a folder. With a folder DATA beside a file data, one name
      // is left here, so no twins are reported.
      std::erase_if(names, [&](const std::string& n) { return !IsFolder(HostJoin(folder, n)); });
    }
    if (names.size() < 2) continue;
    CaseTwins twins{folder, names, {}};
    if (wantFolder) {
      std::string chosen;
      // Resolving one part further shows which spelling the resolver itself picks; the last
      // component of that path is the name.
      if (ResolveFolder(split, i + 1, &chosen) == kDosOk) twins.chosen = LastName(chosen);
    } else {
      HostLookup found;
      if (ResolveName(name, &found) == kDosOk && found.exists) twins.chosen = found.name;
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
  if (last.empty() || IsDotName(last)) return kDosOk;
  std::vector<std::string> matching;
  DirWalk walk{folder};
  DirEntry entry;
  for (bool more = true;;) {
    // `out` is filled only after the walk, so an error halfway leaves it empty.
    if (int err = DirWalkNext(&walk, &entry, &more)) return err;
    if (!more) break;
    // As the searches do, entries that no DOS name could name again are left out.
    if (WildcardMatch(last, entry.name) && DosCanName(entry.name))
      matching.push_back(std::move(entry.name));
  }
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
    // The prefix must lie wholly before the '='. For prefix "TAB", "TA=1" has it at 2 and is
    // skipped, while "TAB=1" has it at 3 and passes.
    if (eq == std::string_view::npos || eq < prefix.size()) continue;
    if (!SameNameCaseBlind(entry.substr(0, prefix.size()), prefix)) continue;
    out.push_back(
        EnvironmentEntry{std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1))});
  }
  return out;
}

// Uses the effective user, the same id that CheckLinkForWriting compares a link's owner with.
std::string RunningUserName() {
  return UserName(geteuid());
}
