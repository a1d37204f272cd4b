// The fixed memory arena, its mark and the bytes still free.
#include "platform/run/memory.h"

#include <cstring>

#include "platform/core/dos_error.h"
#include "platform/run/process.h"

namespace {

// Static and zero-initialised, so pages never handed out cost the process nothing.
alignas(kArenaGrain) unsigned char arena[kArenaSize];
int32_t used = 0;  // the arena's bytes handed out so far

}  // namespace

void* MemoryAllocate(int32_t bytes, const char* location) {
  int64_t cost = MemoryCost(bytes);
  if (bytes < 0 || cost > kArenaSize - used) RunError(kDosOutOfMemory, location);
  unsigned char* block = arena + used;
  std::memset(block, 0, static_cast<size_t>(cost));
  used += static_cast<int32_t>(cost);
  return block;
}

int32_t MemoryAvailable() {
  return kArenaSize - used;
}

MemoryMark MemoryMarkNow() {
  return MemoryMark{used};
}

void MemoryRelease(MemoryMark mark) {
  // A mark from beyond the present state (already given back) would hand out memory twice.
  if (mark.used >= 0 && mark.used <= used) used = mark.used;
}
