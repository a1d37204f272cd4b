#include "platform/dir_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/dos_error.h"
#include "platform/host_path.h"

namespace {

// Names live side by side in one buffer, and an open-addressed table over their case-folded
// hashes finds every spelling of a name without walking the folder. Small folders, most area
// folders among them, are simply walked, as is any folder asked about only a few times: the
// table is built for a large folder once it is asked about more often.
constexpr std::size_t kWalkedFolder = 32;
struct Slot {
  uint32_t offset;
  uint16_t length;
  HostKind kind;
  bool alive;
};

struct Listing {
  std::string folder;
  // The names side by side, without end marks, in room of their own: appending a name is then
  // one copy, where a string would take a library call for each of thousands.
  std::unique_ptr<char[]> names;
  std::size_t namesSize = 0;
  std::size_t namesRoom = 0;
  std::vector<Slot> entries;
  std::vector<uint32_t> table;  // entry index + 1; 0 is free
  bool complete = false;
  HostDirStream* reading = nullptr;  // open while the listing is still being read
  int lookups = 0;  // names looked up in it: a few are walked, then the table is built
  long id = 0;      // tells this reading of the folder from later ones
};

std::list<Listing> lru;  // most recently used first
std::unordered_map<std::string, std::list<Listing>::iterator> byFolder;
// A dropped listing and its index entry, whose room the next reading takes: a run reads
// folders by the ten thousand, one after the other.
std::list<Listing> spare;
decltype(byFolder)::node_type spareIndex;
constexpr std::size_t kSpareRoom = 64 * 1024;  // a larger one is given back
std::size_t totalNames = 0;
long folderReads = 0;
Listing* readingNow = nullptr;  // the one listing with its folder open
long lastId = 0;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

// Sizes the table for one more entry and places every entry afresh when it grows.
void Rehash(Listing* l, std::size_t entries) {
  if (entries * 2 <= l->table.size()) return;
  std::size_t size = 64;
  while (size < entries * 2) size *= 2;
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
  ++totalNames;
}

void StopReading(Listing* l) {
  if (!l->reading) return;
  HostDirClose(l->reading);
  l->reading = nullptr;
  if (readingNow == l) readingNow = nullptr;
}

void Drop(std::list<Listing>::iterator it) {
  StopReading(&*it);
  totalNames -= it->entries.size();
  auto index = byFolder.extract(it->folder);
  if (spareIndex.empty()) spareIndex = std::move(index);
  if (spare.empty() && it->namesRoom <= kSpareRoom &&
      it->entries.capacity() * sizeof(Slot) <= kSpareRoom) {
    it->namesSize = 0;
    it->entries.clear();
    it->table.clear();
    it->table.shrink_to_fit();
    spare.splice(spare.begin(), lru, it);
  } else {
    lru.erase(it);
  }
}

// Keeps within the limit, never dropping the listing in use (the front).
void Trim() {
  while ((totalNames > kDirCacheNameLimit || lru.size() > kDirCacheFolderLimit) && lru.size() > 1)
    Drop(std::prev(lru.end()));
}

Listing* Kept(const std::string& folder) {
  if (!lru.empty() && lru.front().folder == folder) return &lru.front();
  auto it = byFolder.find(folder);
  if (it == byFolder.end()) return nullptr;
  lru.splice(lru.begin(), lru, it->second);
  return &lru.front();
}

// Starts reading `folder` afresh; only one folder is read at a time.
int Start(const std::string& folder, Listing** out) {
  if (auto it = byFolder.find(folder); it != byFolder.end()) Drop(it->second);
  if (readingNow) StopReading(readingNow);
  Trim();
  ++folderReads;
  // A search that stopped at its match leaves its folder open for the next one; the end of
  // the run closes it.
  static const bool closedAtExit = std::atexit([] {
                                     if (readingNow) StopReading(readingNow);
                                   }) == 0;
  (void)closedAtExit;
  HostDirStream* dir = nullptr;
  if (int err = HostDirOpen(folder, &dir)) return err;
  if (spare.empty())
    lru.push_front(Listing{});
  else
    lru.splice(lru.begin(), spare, spare.begin());
  Listing& l = lru.front();
  l.folder = folder;
  l.complete = false;
  l.lookups = 0;
  l.id = ++lastId;
  l.entries.reserve(32);
  l.reading = dir;
  readingNow = &l;
  if (spareIndex.empty()) {
    byFolder[folder] = lru.begin();
  } else {
    spareIndex.key() = folder;
    spareIndex.mapped() = lru.begin();
    byFolder.insert(std::move(spareIndex));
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
  static std::vector<uint32_t> found;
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

// Whether `name` matches `pattern` as WildcardMatch has it; "*.EXT", the marker search's, is
// told by its tail alone, without a call per entry.
struct Pattern {
  std::string_view text;
  std::string_view tail;
  bool tailOnly;
};

Pattern MakePattern(std::string_view text) {
  std::string_view tail = text.empty() ? text : text.substr(1);
  return Pattern{text, tail, !text.empty() && text[0] == '*' && !HasWildcard(tail)};
}

bool Matches(const Pattern& p, std::string_view name) {
  if (!p.tailOnly) return WildcardMatch(p.text, name);
  if (name.size() < p.tail.size()) return false;
  // From the end: the last character tells most names apart.
  const char* n = name.data() + (name.size() - p.tail.size());
  for (std::size_t i = p.tail.size(); i > 0; --i)
    if (LowerAscii(n[i - 1]) != LowerAscii(p.tail[i - 1])) return false;
  return true;
}

// DirWalkNext, or DirWalkNextMatch where `pattern` is given.
int Walk(DirWalk* walk, const std::string_view* pattern, DirEntry* entry, bool* more) {
  // A walk goes on in the listing in use far more often than not; its reading tells it.
  Listing* l = walk->listing != 0 && !lru.empty() && lru.front().id == walk->listing
                   ? &lru.front()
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
  const Pattern p = MakePattern(pattern ? *pattern : std::string_view());
  for (;;) {
    const Slot* slots = l->entries.data();
    const std::size_t count = l->entries.size();
    std::size_t i = walk->next;
    for (; i < count; ++i) {
      const Slot& s = slots[i];
      if (!s.alive) continue;
      std::string_view name = NameOf(*l, s);
      // The pattern rejects most entries, and more cheaply than the naming rule.
      if (pattern && (!Matches(p, name) || !DosCanName(name))) continue;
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

int DirWalkNext(DirWalk* walk, DirEntry* entry, bool* more) {
  return Walk(walk, nullptr, entry, more);
}

int DirWalkNextMatch(DirWalk* walk, std::string_view pattern, DirEntry* entry, bool* more) {
  return Walk(walk, &pattern, entry, more);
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
  if (!lru.empty() && lru.front().folder == folder) return lru.front().complete;
  auto it = byFolder.find(folder);
  return it != byFolder.end() && it->second->complete;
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
  if (auto it = byFolder.find(folder); it != byFolder.end()) Drop(it->second);
}

void DirCacheClear() {
  while (!lru.empty()) Drop(lru.begin());
}

DirCacheStats DirCacheStatsNow() {
  return DirCacheStats{folderReads, totalNames, lru.size()};
}
