// The run's one lookup state, and its reset.
#include "platform/dosfs/lookup_state.h"

namespace {

void CloseReading(ListingCache* listings) {
  for (Listing& l : listings->lru)
    if (l.reading) {
      HostDirClose(l.reading);
      l.reading = nullptr;
    }
  listings->readingNow = nullptr;
}

}  // namespace

// The one lookup record (lookup_state.h).
LookupState lookups;

LookupState::~LookupState() {
  CloseReading(&listings);
}

void LookupReset() {
  CloseReading(&lookups.listings);
  // The counters go on: tests compare them across a reset.
  const long folderReads = lookups.listings.folderReads;
  const long lastId = lookups.listings.lastId;
  lookups.listings = ListingCache{};
  lookups.listings.folderReads = folderReads;
  lookups.listings.lastId = lastId;
  lookups.resolvedFolders.clear();
  for (RecentEntry& r : lookups.recent) {
    r.path.clear();
    r.used = false;
  }
  lookups.recentNext = 0;
  for (KnownFolder& k : lookups.known) k.valid = false;
  lookups.drivesRead = false;
  lookups.search = SearchPlace{};
}
