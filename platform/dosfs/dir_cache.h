// Folder listings for case-blind lookups and searches, kept for the run in bounded memory (in
// the lookup state, lookup_state.h).
//
// A listing read once stays true for the run as long as the program reports its own creates
// and erases here. A change made by another program meanwhile may go unseen; the file layer
// makes what that costs a clear outcome (see files.h).
#ifndef TABUL_PLATFORM_DOSFS_DIR_CACHE_H_
#define TABUL_PLATFORM_DOSFS_DIR_CACHE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs/lookup_state.h"
#include "platform/host/host_fs.h"

/// Listings kept hold at most this many names together, of at most this many folders; the
/// least recently used folders go first. The folder in use is kept whatever its size.
constexpr std::size_t kDirCacheNameLimit = 32768;
constexpr std::size_t kDirCacheFolderLimit = 64;

/// One entry of a folder.
struct DirEntry {
  std::string name;
  HostKind kind = HostKind::kUnknown;  ///< what the listing tells of it
};

/// The next entry of the walk (lookup_state.h) whose name matches `pattern` (as WildcardMatch
/// has it) and that a DOS name can name (DosCanName); the others are passed over without being
/// copied. The folder is read from the host only when the part kept is used up, so a search
/// that stops at its first match reads no further. Sets *more to false at the end. Fails with 3
/// when the folder is missing or not a folder, otherwise with the DOS error of the host
/// failure. A walk stays valid across the program's own creates and erases (the entries before
/// its place stay as they were, new ones come at the end), and starts again from the first
/// entry when the folder has been read afresh since.
[[nodiscard]] int DirWalkNextMatch(DirWalk* walk, std::string_view pattern, DirEntry* entry,
                                   bool* more);

/// The entries of `folder` whose names equal `name` without regard to ASCII case: the exact
/// spelling first, then the others in directory order. Constant time per name over a listing
/// kept. Fails like DirWalkNextMatch.
[[nodiscard]] int DirCandidates(const std::string& folder, std::string_view name,
                                std::vector<DirEntry>* out);

/// The next entry of `folder` in directory order, from listing position *from on, spelt like
/// `name` without regard to ASCII case but not exactly so; the folder is read only as far as
/// that. Sets *found, and *from past the entry for the next call. Fails like DirWalkNextMatch.
[[nodiscard]] int DirNextSpelling(const std::string& folder, std::string_view name,
                                  std::size_t* from, DirEntry* out, bool* found);

/// True when a complete listing of `folder` is kept: a name it lacks is not there.
bool DirListingKept(const std::string& folder);
/// Starts reading `folder` unless a listing of it is kept or being read, reading none of it
/// yet: that it opens tells that it is there. Fails like DirWalkNextMatch.
[[nodiscard]] int DirStartListing(const std::string& folder);
/// Whether the listing of `folder` is being read now (DirSeekExact reads on in it).
bool DirListingBeingRead(const std::string& folder);
/// The entry of `folder` spelt exactly `name`, from the listing being read, read on only as far
/// as it: *found is false at the folder's end (its listing is then complete) and where no
/// listing of `folder` is being read. Fails like DirWalkNextMatch.
[[nodiscard]] int DirSeekExact(const std::string& folder, std::string_view name, DirEntry* out,
                               bool* found);
/// True when the folder read from the host last lies directly in `parent` (written as the
/// resolver writes it): a run reads folder after folder of one parent. Never fails.
bool DirLastReadIn(const std::string& parent);

/// Keeps a listing in step with an entry the program created in `folder`.
void DirCacheAdded(const std::string& folder, const std::string& name, HostKind kind);
/// Keeps a listing in step with an entry the program erased from `folder`.
void DirCacheRemoved(const std::string& folder, const std::string& name);
/// Forgets the listing of `folder` (one found stale), so that its next use reads it afresh.
void DirCacheForget(const std::string& folder);

// For tests and benchmarks.

/// Folder reads started on the host, names kept now.
struct DirCacheStats {
  long folderReads;
  std::size_t cachedNames;
  std::size_t cachedFolders;
};
DirCacheStats DirCacheStatsNow();

#endif  // TABUL_PLATFORM_DOSFS_DIR_CACHE_H_
