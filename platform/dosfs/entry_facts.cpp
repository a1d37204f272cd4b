// Host facts behind a name, learnt without changing anything: where it leads, who may use it.
#include "platform/dosfs/entry_facts.h"

#include "platform/core/dos_error.h"
#include "platform/dosfs/dir_cache.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/files.h"
#include "platform/dosfs/host_path.h"
#include "platform/host/host_fs.h"

namespace {

// The entries of `folder` that `part` answers case-blind, the exact spelling first.
int NamesAnswering(const std::string& folder, std::string_view part,
                   std::vector<std::string>* out) {
  out->clear();
  std::vector<DirEntry> entries;
  if (int err = DirCandidates(folder, part, &entries)) return err;
  // Order is kept from DirCandidates, so an exact spelling stays at the front.
  for (DirEntry& e : entries) out->push_back(std::move(e.name));
  return kDosOk;
}

// A path the host cannot look at counts as no folder, so callers need no error path of their own.
bool IsFolder(const std::string& path) {
  HostEntry e;
  return HostStat(path, &e) == kDosOk && e.folder;
}

// A path without a separator comes back whole, and one that ends in a separator gives "". For
// "/srv/x/gt" the result is "gt".
std::string LastName(const std::string& path) {
  std::size_t slash = path.find_last_of(kHostSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Facts are reset first and then filled step by step, so a failure leaves those learnt before it
// in place: "X:\GT\" returns 2 with `folder` already set.
int InspectEntry(FileName name, EntryFacts* facts) {
  *facts = EntryFacts{};
  HostLookup found;
  if (int err = ResolveName(name, &found)) return err;
  facts->folder = found.folder;
  facts->hostPath = found.path;
  facts->name = found.name;
  if (found.name.empty()) return kDosFileNotFound;
  if (int err = StatFound(&found)) return err;
  facts->exists = found.exists;
  if (found.exists) {
    facts->attributes = DosAttributesOf(found.name, found.entry);
    facts->readable = HostMayAccess(found.path, kHostMayRead);
    facts->writable = HostMayAccess(found.path, kHostMayWrite);
  }
  // Asked even when nothing was found: a dangling link has `exists` false but must still be
  // reported as a link.
  HostLink link;
  HostLinkOf(found.path, &link, &facts->linkOwner);
  facts->link = link.link;
  facts->linkPermitted = link.link && link.trusted;
  // Adding or erasing an entry takes both rights on the folder, write and search. This is asked
  // for a missing entry too, as the name may be about to be created.
  facts->folderWritable = HostMayAccess(found.folder, kHostMayWrite | kHostMaySearch);
  return kDosOk;
}

int FindCaseTwins(FileName fileName, bool lastOnly, std::vector<CaseTwins>* out) {
  SplitName split;
  // A cut name gives nothing to look at, quietly.
  if (int err = SplitDosName(fileName, &split)) return FileNameTooLong(fileName) ? kDosOk : err;
  std::vector<std::string> names;
  for (std::size_t i = lastOnly ? split.parts.size() - 1 : 0; i < split.parts.size(); ++i) {
    std::string_view part = split.parts[i];
    if (part.empty() || IsDotName(part) || HasWildcard(part)) return kDosOk;
    std::string folder;
    // Resolves the first `i` components, which gives the folder that holds component `i`. For
    // "X:\MSG\GEN\MESSAGE.CTL" and i = 2 that is the folder taken for MSG\GEN. A failure ends the
    // search but keeps the twins already appended.
    if (ResolveFolder(split, i, &folder) != kDosOk) return kDosOk;
    if (NamesAnswering(folder, part, &names) != kDosOk) return kDosOk;
    const bool wantFolder = i + 1 < split.parts.size();
    if (wantFolder) {
      std::size_t kept = 0;
      for (std::string& n : names)
        if (IsFolder(HostJoin(folder, n))) names[kept++] = std::move(n);
      names.resize(kept);
    }
    if (names.size() < 2) continue;
    // `chosen` is asked of the lookup itself, not worked out from `names`, so it cannot drift from
    // what the file operations take. It stays empty when that lookup fails.
    CaseTwins twins{folder, names, {}};
    if (wantFolder) {
      std::string chosen;
      if (ResolveFolder(split, i + 1, &chosen) == kDosOk) twins.chosen = LastName(chosen);
    } else {
      HostLookup found;
      if (ResolveName(fileName, &found) == kDosOk && found.exists) twins.chosen = found.name;
    }
    out->push_back(std::move(twins));
  }
  return kDosOk;
}

int MatchAll(FileName patternName, std::vector<MatchedEntry>* out) {
  out->clear();
  SplitName split;
  if (int err = SplitDosName(patternName, &split)) return err;
  std::string folder;
  if (int err = ResolveFolder(split, split.parts.size() - 1, &folder)) return err;
  std::string_view last = split.parts.back();
  if (last.empty() || IsDotName(last)) return kDosOk;
  // The walk leaves out, as the searches do, entries that no DOS name could name again.
  std::vector<std::string> matching;
  DirWalk walk{folder};
  DirEntry entry;
  for (bool more = true;;) {
    if (int err = DirWalkNextMatch(&walk, last, &entry, &more)) return err;
    if (!more) break;
    matching.push_back(std::move(entry.name));
  }
  for (const std::string& name : matching) {
    HostEntry e;
    // Entries gone since the walk, and links that lead nowhere, are left out without failing the
    // whole call.
    if (HostStat(HostJoin(folder, name), &e) == kDosOk && e.exists)
      out->push_back(MatchedEntry{name, DosAttributesOf(name, e)});
  }
  return kDosOk;
}

HostFolderFacts InspectHostFolder(const std::string& path) {
  DriveMappingRead();  // a drive's folder is taken as its variable spells it
  HostFolderFacts facts;
  HostEntry e;
  // Every early return hands back the defaults, all false.
  if (path.empty() || HostStat(path, &e) != kDosOk || !e.exists) return facts;
  facts.exists = true;
  facts.folder = e.folder;
  facts.searchable = facts.folder && HostMayAccess(path, kHostMaySearch);
  return facts;
}
