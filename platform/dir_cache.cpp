#include "platform/dir_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <list>
#include <unordered_map>

#include "platform/dos_error.h"

namespace {

// A folder whose modification time is this close to the moment of reading may still change
// within the same timestamp tick (coarse clocks, 2-second FAT times, skewed network servers),
// so its listing is never trusted later.
constexpr long kTrustMarginSeconds = 3;

struct Listing {
  std::string folder;
  std::vector<std::string> names;
  dev_t dev;
  ino_t ino;
  timespec mtime;
  timespec ctime;  // also moves when a folder is replaced and backdated
};

std::list<Listing> lru;  // most recently used first
std::unordered_map<std::string, std::list<Listing>::iterator> byFolder;
std::size_t totalNames = 0;
std::vector<std::string> uncached;  // the last listing that is not kept
long folderReads = 0;

const char* HostArg(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameState(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim) &&
         SameTime(l.ctime, st.st_ctim);
}

void Drop(std::unordered_map<std::string, std::list<Listing>::iterator>::iterator it) {
  totalNames -= it->second->names.size();
  lru.erase(it->second);
  byFolder.erase(it);
}

int ReadFolder(const std::string& folder, std::vector<std::string>* names) {
  ++folderReads;
  names->clear();
  DIR* dir = opendir(HostArg(folder));
  if (!dir) {
    int err = errno;
    return err == ENOENT ? kDosPathNotFound : DosErrorFromErrno(err, kDosPathNotFound);
  }
  errno = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view n(e->d_name);
    if (n != "." && n != "..") names->emplace_back(n);
  }
  int err = errno;
  closedir(dir);
  return err ? DosErrorFromErrno(err, kDosPathNotFound) : kDosOk;
}

}  // namespace

int DirListing(const std::string& folder, const std::vector<std::string>** names) {
  struct stat before;
  bool known = stat(HostArg(folder), &before) == 0;
  auto it = byFolder.find(folder);
  if (it != byFolder.end()) {
    if (known && SameState(*it->second, before)) {
      lru.splice(lru.begin(), lru, it->second);
      *names = &it->second->names;
      return kDosOk;
    }
    Drop(it);
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::vector<std::string> read;
  int err = ReadFolder(folder, &read);
  if (err) return err;
  bool trusted = known && before.st_mtim.tv_sec + kTrustMarginSeconds < now.tv_sec;
  if (!trusted || read.size() > kDirCacheNameLimit) {
    uncached = std::move(read);
    *names = &uncached;
    return kDosOk;
  }
  totalNames += read.size();
  lru.push_front(Listing{folder, std::move(read), before.st_dev, before.st_ino, before.st_mtim,
                         before.st_ctim});
  byFolder[folder] = lru.begin();
  while (totalNames > kDirCacheNameLimit) Drop(byFolder.find(lru.back().folder));
  *names = &lru.front().names;
  return kDosOk;
}

namespace {

// After the program's own change the listing is known again, so it takes the folder's new
// timestamps instead of being read afresh at its next use.
void TakeNewState(Listing* l) {
  struct stat st;
  if (stat(HostArg(l->folder), &st) != 0 || st.st_dev != l->dev || st.st_ino != l->ino) return;
  l->mtime = st.st_mtim;
  l->ctime = st.st_ctim;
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
