// The fixed memory arena, its mark and the bytes still free.
#include "platform/run/memory.h"

#include <cstring>

#include "platform/core/dos_error.h"
#include "platform/run/process.h"

namespace {

// Static and zero-initialised, so pages never handed out cost the process nothing.
alignas(kArenaGrain) unsigned char arena[kArenaSize];
int32_t used = 0;    // the bytes counted as taken so far
int32_t placed = 0;  // the arena's bytes handed out so far; never more than `used`

}  // namespace

void* MemoryAllocate(int32_t bytes, const char* location) {
  return MemoryAllocateCharged(bytes, bytes, location);
}

void* MemoryAllocateCharged(int32_t bytes, int32_t charge, const char* location) {
  const int64_t cost = MemoryCost(charge);
  if (bytes < 0 || bytes > charge || cost > kArenaSize - used) RunError(kDosOutOfMemory, location);
  const int64_t size = MemoryCost(bytes);
  unsigned char* block = arena + placed;
  std::memset(block, 0, static_cast<size_t>(size));
  placed += static_cast<int32_t>(size);
  used += static_cast<int32_t>(cost);
  return block;
}

int32_t MemoryAvailable() {
  return kArenaSize - used;
}

MemoryMark MemoryMarkNow() {
  return MemoryMark{used, placed};
}

void MemoryRelease(MemoryMark mark) {
  // A mark from beyond the present state (already given back) would hand out memory twice.
  if (mark.used < 0 || mark.used > used || mark.placed < 0 || mark.placed > placed) return;
  used = mark.used;
  placed = mark.placed;
}
