// Folder listings kept for the run: read as far as a question needs, answered case-blind.
#include "platform/dosfs/dir_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/core/dos_error.h"
#include "platform/dosfs/dos_names.h"
#include "platform/dosfs/lookup_state.h"

namespace {

// Names live side by side in one buffer, and an open-addressed table over their case-folded
// hashes finds every spelling of a name without walking the folder. Small folders, most area
// folders among them, are simply walked, as is any folder asked about only a few times: the
// table is built for a large folder once it is asked about more often.
constexpr std::size_t kWalkedFolder = 32;
using Slot = ListingSlot;
constexpr std::size_t kSpareRoom = 64 * 1024;  // a larger spare listing is given back

ListingCache& Cache() {
  return lookups.listings;
}

uint32_t FoldedHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 16777619u;
  return h;
}

std::string_view NameOf(const Listing& l, const Slot& s) {
  return std::string_view(l.names.get() + s.offset, s.length);
}

void Place(Listing* l, uint32_t index) {
  std::size_t mask = l->table.size() - 1;
  std::size_t at = FoldedHash(NameOf(*l, l->entries[index])) & mask;
  while (l->table[at] != 0) at = (at + 1) & mask;
  l->table[at] = index + 1;
}

// Sizes the table for one more entry and places every entry afresh when it grows. Filled up to
// three quarters, a probe still meets few others, and the table of ten thousand names takes
// 64 KiB, not 128.
void Rehash(Listing* l, std::size_t entries) {
  if (entries * 4 <= l->table.size() * 3) return;
  std::size_t size = 64;
  while (size * 3 < entries * 4) size *= 2;
  l->table.assign(size, 0);
  for (uint32_t i = 0; i < l->entries.size(); ++i) Place(l, i);
}

// Room for `more` bytes of names, twice what is needed so that names move only a few times.
void GrowNames(Listing* l, std::size_t more) {
  std::size_t room = std::max<std::size_t>(512, 2 * (l->namesSize + more));
  std::unique_ptr<char[]> grown(new char[room]);
  if (l->namesSize) std::memcpy(grown.get(), l->names.get(), l->namesSize);
  l->names = std::move(grown);
  l->namesRoom = room;
}

void Append(Listing* l, std::string_view name, HostKind kind) {
  bool indexed = !l->table.empty();
  if (indexed) Rehash(l, l->entries.size() + 1);
  if (l->namesRoom - l->namesSize < name.size()) GrowNames(l, name.size());
  l->entries.push_back(
      Slot{static_cast<uint32_t>(l->namesSize), static_cast<uint16_t>(name.size()), kind, true});
  std::memcpy(l->names.get() + l->namesSize, name.data(), name.size());
  l->namesSize += name.size();
  if (indexed) Place(l, static_cast<uint32_t>(l->entries.size() - 1));
  ++Cache().totalNames;
}

void StopReading(Listing* l) {
  if (!l->reading) return;
  HostDirClose(l->reading);
  l->reading = nullptr;
  if (Cache().readingNow == l) Cache().readingNow = nullptr;
}

void Drop(std::list<Listing>::iterator it) {
  StopReading(&*it);
  Cache().totalNames -= it->entries.size();
  auto index = Cache().byFolder.extract(it->folder);
  if (Cache().spareIndex.empty()) Cache().spareIndex = std::move(index);
  if (Cache().spare.empty() && it->namesRoom <= kSpareRoom &&
      it->entries.capacity() * sizeof(Slot) <= kSpareRoom) {
    it->namesSize = 0;
    it->entries.clear();
    it->table.clear();
    it->table.shrink_to_fit();
    Cache().spare.splice(Cache().spare.begin(), Cache().lru, it);
  } else {
    Cache().lru.erase(it);
  }
}

// Keeps within the limit, never dropping the listing in use (the front).
void Trim() {
  while ((Cache().totalNames > kDirCacheNameLimit || Cache().lru.size() > kDirCacheFolderLimit) &&
         Cache().lru.size() > 1)
    Drop(std::prev(Cache().lru.end()));
}

Listing* Kept(const std::string& folder) {
  if (!Cache().lru.empty() && Cache().lru.front().folder == folder) return &Cache().lru.front();
  auto it = Cache().byFolder.find(folder);
  if (it == Cache().byFolder.end()) return nullptr;
  Cache().lru.splice(Cache().lru.begin(), Cache().lru, it->second);
  return &Cache().lru.front();
}

// Starts reading `folder` afresh; only one folder is read at a time.
int Start(const std::string& folder, Listing** out) {
  if (auto it = Cache().byFolder.find(folder); it != Cache().byFolder.end()) Drop(it->second);
  if (Cache().readingNow) StopReading(Cache().readingNow);
  Trim();
  ++Cache().folderReads;
  // A search that stopped at its match leaves its folder open for the next one; the lookup
  // state closes it at the end of the run.
  HostDirStream* dir = nullptr;
  if (int err = HostDirOpen(folder, &dir)) return err;
  if (Cache().spare.empty())
    Cache().lru.push_front(Listing{});
  else
    Cache().lru.splice(Cache().lru.begin(), Cache().spare, Cache().spare.begin());
  Listing& l = Cache().lru.front();
  l.folder = folder;
  Cache().lastRead = folder;
  l.complete = false;
  l.lookups = 0;
  l.id = ++Cache().lastId;
  l.entries.reserve(32);
  l.reading = dir;
  Cache().readingNow = &l;
  if (Cache().spareIndex.empty()) {
    Cache().byFolder[folder] = Cache().lru.begin();
  } else {
    Cache().spareIndex.key() = folder;
    Cache().spareIndex.mapped() = Cache().lru.begin();
    Cache().byFolder.insert(std::move(Cache().spareIndex));
  }
  *out = &l;
  return kDosOk;
}

// Reads one more entry; *more is false once the folder is read to its end.
int ReadOne(Listing* l, bool* more) {
  std::string_view name;
  HostKind kind = HostKind::kUnknown;
  int err = HostDirNext(l->reading, &name, &kind, more);
  if (err || !*more) {
    StopReading(l);
    l->complete = !err;
    *more = false;
    return err;
  }
  Append(l, name, kind);
  return kDosOk;
}

// The whole listing of `folder`, read to its end (afresh when a part read before was left).
int Complete(const std::string& folder, Listing** out) {
  Listing* l = Kept(folder);
  if (!l || (!l->complete && !l->reading)) {
    if (int err = Start(folder, &l)) return err;
  }
  bool more = !l->complete;
  while (more) {
    if (int err = ReadOne(l, &more)) {
      DirCacheForget(folder);
      return err;
    }
  }
  Trim();
  *out = l;
  return kDosOk;
}

// The live entries spelt like `name` without regard to case, in directory order; valid until
// the next call, which reuses its room (a run looks up names by the ten thousand).
const std::vector<uint32_t>& Spellings(Listing& l, std::string_view name) {
  std::vector<uint32_t>& found = Cache().spellings;
  found.clear();
  constexpr int kWalkedLookups = 8;
  if (l.table.empty() && (l.entries.size() <= kWalkedFolder || l.lookups++ < kWalkedLookups)) {
    for (uint32_t i = 0; i < l.entries.size(); ++i)
      if (l.entries[i].alive && l.entries[i].length == name.size() &&
          SameNameCaseBlind(NameOf(l, l.entries[i]), name))
        found.push_back(i);
    return found;
  }
  Rehash(&l, l.entries.size());
  std::size_t mask = l.table.size() - 1;
  for (std::size_t at = FoldedHash(name) & mask; l.table[at] != 0; at = (at + 1) & mask) {
    uint32_t i = l.table[at] - 1;
    const Slot& s = l.entries[i];
    if (s.alive && SameNameCaseBlind(NameOf(l, s), name)) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  return found;
}

Slot* Exact(Listing* l, std::string_view name) {
  if (l->table.empty()) {
    for (Slot& s : l->entries)
      if (s.alive && s.length == name.size() && NameOf(*l, s) == name) return &s;
    return nullptr;
  }
  for (uint32_t i : Spellings(*l, name))
    if (NameOf(*l, l->entries[i]) == name) return &l->entries[i];
  return nullptr;
}

// The next entry of the walk whose name matches `pattern` and that a DOS name can name.
int Walk(DirWalk* walk, std::string_view pattern, DirEntry* entry, bool* more) {
  // A walk goes on in the listing in use far more often than not; its reading tells it.
  Listing* l = walk->listing != 0 && !Cache().lru.empty() && Cache().lru.front().id == walk->listing
                   ? &Cache().lru.front()
                   : Kept(walk->folder);
  if (!l) {
    if (int err = Start(walk->folder, &l)) return err;
  } else if (!l->complete && !l->reading && walk->next >= l->entries.size()) {
    if (int err = Complete(walk->folder, &l)) return err;
  }
  if (walk->listing != l->id) {
    if (walk->listing != 0) walk->next = 0;
    walk->listing = l->id;
  }
  const NamePattern p = MakeNamePattern(pattern);
  for (;;) {
    const Slot* slots = l->entries.data();
    const std::size_t count = l->entries.size();
    std::size_t i = walk->next;
    for (; i < count; ++i) {
      const Slot& s = slots[i];
      if (!s.alive) continue;
      std::string_view name = NameOf(*l, s);
      // The pattern rejects most entries, and more cheaply than the naming rule.
      if (!NameMatches(p, name) || !DosCanName(name)) continue;
      walk->next = i + 1;
      entry->name.assign(name);
      entry->kind = s.kind;
      *more = true;
      return kDosOk;
    }
    walk->next = i;
    if (l->complete) {
      *more = false;
      Trim();
      return kDosOk;
    }
    bool read = false;
    if (int err = ReadOne(l, &read)) {
      DirCacheForget(walk->folder);
      return err;
    }
  }
}

}  // namespace

int DirWalkNextMatch(DirWalk* walk, std::string_view pattern, DirEntry* entry, bool* more) {
  return Walk(walk, pattern, entry, more);
}

int DirCandidates(const std::string& folder, std::string_view name, std::vector<DirEntry>* out) {
  out->clear();
  Listing* l = nullptr;
  if (int err = Complete(folder, &l)) return err;
  const std::vector<uint32_t>& found = Spellings(*l, name);
  auto exact = std::find_if(found.begin(), found.end(),
                            [&](uint32_t i) { return NameOf(*l, l->entries[i]) == name; });
  auto put = [&](uint32_t i) {
    out->push_back(DirEntry{std::string(NameOf(*l, l->entries[i])), l->entries[i].kind});
  };
  if (exact != found.end()) put(*exact);
  for (auto it = found.begin(); it != found.end(); ++it)
    if (it != exact) put(*it);
  return kDosOk;
}

int DirNextSpelling(const std::string& folder, std::string_view name, std::size_t* from,
                    DirEntry* out, bool* found) {
  *found = false;
  Listing* l = Kept(folder);
  if (!l) {
    if (int err = Start(folder, &l)) return err;
  } else if (!l->complete && !l->reading) {
    if (int err = Complete(folder, &l)) return err;
  }
  auto take = [&](uint32_t i) {
    *from = i + 1;
    out->name.assign(NameOf(*l, l->entries[i]));
    out->kind = l->entries[i].kind;
    *found = true;
  };
  for (uint32_t i : Spellings(*l, name))
    if (i >= *from && NameOf(*l, l->entries[i]) != name) {
      take(i);
      return kDosOk;
    }
  *from = std::max(*from, l->entries.size());
  for (bool more = !l->complete; more;) {
    if (int err = ReadOne(l, &more)) {
      DirCacheForget(folder);
      return err;
    }
    if (!more) break;
    uint32_t i = static_cast<uint32_t>(l->entries.size() - 1);
    std::string_view n = NameOf(*l, l->entries[i]);
    if (n != name && SameNameCaseBlind(n, name)) {
      take(i);
      return kDosOk;
    }
  }
  *from = l->entries.size();
  Trim();
  return kDosOk;
}

bool DirListingKept(const std::string& folder) {
  if (!Cache().lru.empty() && Cache().lru.front().folder == folder)
    return Cache().lru.front().complete;
  auto it = Cache().byFolder.find(folder);
  return it != Cache().byFolder.end() && it->second->complete;
}

int DirStartListing(const std::string& folder) {
  if (Listing* l = Kept(folder); l && (l->complete || l->reading)) return kDosOk;
  Listing* l = nullptr;
  return Start(folder, &l);
}

bool DirListingBeingRead(const std::string& folder) {
  const Listing* l = Cache().readingNow;
  return l && l->folder == folder;
}

int DirSeekExact(const std::string& folder, std::string_view name, DirEntry* out, bool* found) {
  *found = false;
  if (!DirListingBeingRead(folder)) return kDosOk;
  Listing* l = Kept(folder);
  auto take = [&](const Slot& s) {
    out->name.assign(NameOf(*l, s));
    out->kind = s.kind;
    *found = true;
  };
  if (const Slot* s = Exact(l, name)) {
    take(*s);
    return kDosOk;
  }
  for (bool more = true;;) {
    if (int err = ReadOne(l, &more)) {
      DirCacheForget(folder);
      return err;
    }
    if (!more) break;
    const Slot& s = l->entries.back();
    if (s.length == name.size() && NameOf(*l, s) == name) {
      take(s);
      return kDosOk;
    }
  }
  Trim();
  return kDosOk;
}

bool DirLastReadIn(const std::string& parent) {
  const std::string& last = Cache().lastRead;
  std::size_t start = parent.size();
  if (last.size() <= start || last.compare(0, start, parent) != 0) return false;
  if (start > 0 && kHostSeparators.find(parent.back()) == std::string_view::npos) {
    if (kHostSeparators.find(last[start]) == std::string_view::npos) return false;
    ++start;
  }
  return start < last.size() && last.find_first_of(kHostSeparators, start) == std::string::npos;
}

void DirCacheAdded(const std::string& folder, const std::string& name, HostKind kind) {
  Listing* l = Kept(folder);
  if (!l) return;
  if (!l->complete) {
    // A listing still being read may or may not meet the new entry: finish it first.
    if (!l->reading || Complete(folder, &l) != kDosOk) {
      DirCacheForget(folder);
      return;
    }
  }
  if (Slot* s = Exact(l, name)) {
    s->kind = kind;
    return;
  }
  Append(l, name, kind);
  Trim();
}

void DirCacheRemoved(const std::string& folder, const std::string& name) {
  Listing* l = Kept(folder);
  if (!l) return;
  if (!l->complete && (!l->reading || Complete(folder, &l) != kDosOk)) {
    DirCacheForget(folder);
    return;
  }
  if (Slot* s = Exact(l, name)) s->alive = false;
}

void DirCacheForget(const std::string& folder) {
  if (auto it = Cache().byFolder.find(folder); it != Cache().byFolder.end()) Drop(it->second);
}

DirCacheStats DirCacheStatsNow() {
  return DirCacheStats{Cache().folderReads, Cache().totalNames, Cache().lru.size()};
}
