// Folder listings for case-blind lookups and searches, cached for the run in bounded memory.
#ifndef TABUL_PLATFORM_DIR_CACHE_H_
#define TABUL_PLATFORM_DIR_CACHE_H_

#include <cstddef>
#include <string>
#include <vector>

/// The cache keeps at most this many names, over all folders; the least recently used folders
/// go first, and a folder holding more is read afresh at each use.
constexpr std::size_t kDirCacheNameLimit = 65536;

/// The entries of host folder `folder` ("" for the current directory) in directory order,
/// without "." and "..". A cached listing serves only while the folder is provably unchanged
/// since it was read (same identity and modification time, that time old enough to be
/// trusted); otherwise the folder is read again. Sets *names to a list that stays valid until
/// the next call of any function here. Fails with 3 when the folder is missing or not a
/// folder, otherwise with the DOS error of the host failure.
int DirListing(const std::string& folder, const std::vector<std::string>** names);

/// Keeps a cached listing in step with an entry the program created in `folder`.
void DirCacheAdded(const std::string& folder, const std::string& name);
/// Keeps a cached listing in step with an entry the program erased from `folder`.
void DirCacheRemoved(const std::string& folder, const std::string& name);

/// Forgets every cached listing.
void DirCacheClear();

/// Counters for tests and benchmarks: folders read from the host, and names cached now.
struct DirCacheStats {
  long folderReads;
  std::size_t cachedNames;
  std::size_t cachedFolders;
};
DirCacheStats DirCacheStatsNow();

#endif  // TABUL_PLATFORM_DIR_CACHE_H_
