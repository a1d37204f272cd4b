// What the lookups know for the run, in one record: the folder listings kept, the folders found
// case-blind, the entries looked at lately, the drive mappings read and the last search's place.
//
// The program is the only writer of the folders it works in while it runs, so what it learnt
// stays true for the run as long as the program reports its own creates and erases (dir_cache.h,
// host_path.h). The listings (dir_cache) stand on this record, the resolver (host_path) above them.
#ifndef TABUL_PLATFORM_DOSFS_LOOKUP_STATE_H_
#define TABUL_PLATFORM_DOSFS_LOOKUP_STATE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host/host_fs.h"

/// A walk through a folder's entries in directory order; start one with only `folder` set
/// ("" for the current directory).
struct DirWalk {
  std::string folder;
  std::size_t next = 0;
  long listing = 0;  ///< the listing walked; a walk kept past a fresh read starts again
};

/// One entry of a kept listing: its name lies in the listing's name buffer.
struct ListingSlot {
  uint32_t offset;
  uint16_t length;
  HostKind kind;
  bool alive;
};

/// A folder's listing, read so far or whole.
struct Listing {
  std::string folder;
  // The names side by side, without end marks, in room of their own: appending a name is then
  // one copy, where a string would take a library call for each of thousands.
  std::unique_ptr<char[]> names;
  std::size_t namesSize = 0;
  std::size_t namesRoom = 0;
  std::vector<ListingSlot> entries;
  std::vector<uint32_t> table;  ///< over the case-folded hashes: entry index + 1; 0 is free
  bool complete = false;
  HostDirStream* reading = nullptr;  ///< open while the listing is still being read
  int lookups = 0;  ///< names looked up in it: a few are walked, then the table is built
  long id = 0;      ///< tells this reading of the folder from later ones
};

/// The listings kept, in bounded memory (dir_cache.h).
struct ListingCache {
  std::list<Listing> lru;  ///< most recently used first
  std::unordered_map<std::string, std::list<Listing>::iterator> byFolder;
  // A dropped listing and its index entry, whose room the next reading takes: a run reads
  // folders by the ten thousand, one after the other.
  std::list<Listing> spare;
  decltype(byFolder)::node_type spareIndex;
  std::size_t totalNames = 0;
  long folderReads = 0;
  Listing* readingNow = nullptr;  ///< the one listing with its folder open
  long lastId = 0;
  std::string lastRead;             ///< the folder whose reading started last
  std::vector<uint32_t> spellings;  ///< the answer of the last spelling lookup, room reused
};

/// Looked up by a part of a longer name, without making a string of it.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

/// An entry looked at lately.
struct RecentEntry {
  std::string path;
  HostEntry entry;    ///< exists cleared for a name not there
  bool used = false;  ///< asked for again since it was last passed over: kept one more round
};

/// The folder part of a drive name resolved lately, as written, and where it led.
struct KnownFolder {
  bool valid = false;
  long used = 0;  ///< when it last answered: the one used least lately goes first
  std::string written;
  std::string spelt;  ///< the folder as written, in host form
  std::string host;
};

/// A drive's mapping, read from its variable once per run.
struct DriveRoot {
  bool mapped = false;
  std::string root;  ///< trailing separators dropped
};

/// Where the last search stopped, so that the same search again goes on from there.
struct SearchPlace {
  std::string pattern;
  int mask = -1;  ///< -1: no search to go on with
  DirWalk walk;   ///< its folder is the one searched last
};

constexpr int kRecentEntries = 8;
constexpr int kKnownFolders = 2;

/// The lookups' whole memory. Every part is what the program learnt from the host itself.
struct LookupState {
  ListingCache listings;
  /// Folders found case-blind, by their spelling as written; bounded, and dropped whole when
  /// full or when one of them is no longer there.
  std::unordered_map<std::string, std::string, PathHash, std::equal_to<>> resolvedFolders;
  // A run asks about the same names several times in a row (a folder, then each name in it),
  // and one look at the host answers them all.
  RecentEntry recent[kRecentEntries];
  int recentNext = 0;
  // A run asks several questions in a row about names in an area folder, with one about the
  // area folder itself in its parent between them: these need neither splitting nor resolving
  // again.
  KnownFolder known[kKnownFolders];
  long knownClock = 0;
  bool drivesRead = false;
  DriveRoot drives[26];
  SearchPlace search;
  ~LookupState();  ///< closes a folder still being read (the end of the run)
};

/// The run's lookup state; the platform's one record of it.
extern LookupState lookups;

/// Forgets everything the lookups learnt, a folder still being read closed: what a new run
/// would know (for tests that change folders or drive variables behind the program's back).
void LookupReset();

#endif  // TABUL_PLATFORM_DOSFS_LOOKUP_STATE_H_
