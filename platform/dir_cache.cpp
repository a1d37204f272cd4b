#include "platform/dir_cache.h"

#include <algorithm>
#include <list>
#include <unordered_map>

#include "platform/dos_error.h"
#include "platform/host_fs.h"

namespace {

// A folder whose modification time is this close to the moment of reading may still change
// within the same timestamp tick (coarse clocks, 2-second FAT times, skewed network servers),
// so its listing is never trusted later.
constexpr int64_t kTrustMarginSeconds = 3;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

struct Listing {
  std::string folder;
  std::vector<std::string> names;
  HostFolderState state;  // its change time also moves when a folder is replaced and backdated
};

std::list<Listing> lru;  // most recently used first
std::unordered_map<std::string, std::list<Listing>::iterator> byFolder;
std::size_t totalNames = 0;
std::vector<std::string> uncached;  // the last listing that is not kept
long folderReads = 0;

bool SameState(const HostFolderState& a, const HostFolderState& b) {
  return a.volume == b.volume && a.id == b.id && a.modified == b.modified && a.changed == b.changed;
}

bool SameFolder(const HostFolderState& a, const HostFolderState& b) {
  return a.volume == b.volume && a.id == b.id;
}

void Drop(std::unordered_map<std::string, std::list<Listing>::iterator>::iterator it) {
  totalNames -= it->second->names.size();
  lru.erase(it->second);
  byFolder.erase(it);
}

int ReadFolder(const std::string& folder, std::vector<std::string>* names) {
  ++folderReads;
  return HostListFolder(folder, names);
}

}  // namespace

int DirListing(const std::string& folder, const std::vector<std::string>** names) {
  HostFolderState before;
  bool known = HostFolderStateOf(folder, &before) == kDosOk;
  auto it = byFolder.find(folder);
  if (it != byFolder.end()) {
    if (known && SameState(it->second->state, before)) {
      lru.splice(lru.begin(), lru, it->second);
      *names = &it->second->names;
      return kDosOk;
    }
    Drop(it);
  }
  int64_t now = HostNowNanoseconds() / kNanosecondsPerSecond;
  std::vector<std::string> read;
  int err = ReadFolder(folder, &read);
  if (err) return err;
  bool trusted = known && before.modified / kNanosecondsPerSecond + kTrustMarginSeconds < now;
  if (!trusted || read.size() > kDirCacheNameLimit) {
    uncached = std::move(read);
    *names = &uncached;
    return kDosOk;
  }
  totalNames += read.size();
  lru.push_front(Listing{folder, std::move(read), before});
  byFolder[folder] = lru.begin();
  while (totalNames > kDirCacheNameLimit) Drop(byFolder.find(lru.back().folder));
  *names = &lru.front().names;
  return kDosOk;
}

namespace {

// After the program's own change the listing is known again, so it takes the folder's new
// timestamps instead of being read afresh at its next use.
void TakeNewState(Listing* l) {
  HostFolderState now;
  if (HostFolderStateOf(l->folder, &now) != kDosOk || !SameFolder(now, l->state)) return;
  l->state = now;
}

}  // namespace

void DirCacheAdded(const std::string& folder, const std::string& name) {
  auto it = byFolder.find(folder);
  if (it == byFolder.end()) return;
  std::vector<std::string>& names = it->second->names;
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
    ++totalNames;
  }
  TakeNewState(&*it->second);
  while (totalNames > kDirCacheNameLimit) Drop(byFolder.find(lru.back().folder));
}

void DirCacheRemoved(const std::string& folder, const std::string& name) {
  auto it = byFolder.find(folder);
  if (it == byFolder.end()) return;
  std::vector<std::string>& names = it->second->names;
  auto pos = std::find(names.begin(), names.end(), name);
  if (pos != names.end()) {
    names.erase(pos);
    --totalNames;
  }
  TakeNewState(&*it->second);
}

void DirCacheClear() {
  lru.clear();
  byFolder.clear();
  totalNames = 0;
  uncached.clear();
}

DirCacheStats DirCacheStatsNow() {
  return DirCacheStats{folderReads, totalNames, lru.size()};
}
