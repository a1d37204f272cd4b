// Dynamic memory: a fixed arena with a mark.
#ifndef TABUL_PLATFORM_RUN_MEMORY_H_
#define TABUL_PLATFORM_RUN_MEMORY_H_

#include <cstdint>

/// Capacity of the arena in bytes: room for 16,384 area records of 256 bytes.
constexpr int32_t kArenaSize = 4 * 1024 * 1024;
/// Every allocation is rounded up to this many bytes, so equal requests cost equal bytes.
constexpr int32_t kArenaGrain = 16;

struct MemoryMark {
  int32_t used;    ///< bytes counted as taken
  int32_t placed;  ///< bytes of the arena handed out
};

/// What a request of `bytes` (not negative) takes from the arena: `bytes` rounded up to
/// kArenaGrain. Never fails.
constexpr int64_t MemoryCost(int32_t bytes) {
  return (static_cast<int64_t>(bytes) + kArenaGrain - 1) / kArenaGrain * kArenaGrain;
}

/// Takes `bytes` from the arena, zero-filled. When they do not fit (or `bytes` is negative),
/// ends the run with runtime error 203 at `location`; never returns null.
void* MemoryAllocate(int32_t bytes, const char* location);
/// Takes `bytes` from the arena, zero-filled, and counts `charge` bytes (at least `bytes`) as
/// taken, so that a record kept smaller than the figures charge for it leaves the figures and
/// the arena's capacity as they were, while the pages it never needs are never touched. Ends
/// the run with runtime error 203 at `location` when `charge` does not fit (or `bytes` is
/// negative or more than `charge`); never returns null.
void* MemoryAllocateCharged(int32_t bytes, int32_t charge, const char* location);
/// Bytes still available in the arena.
int32_t MemoryAvailable();
/// The arena's current state, to return to later.
MemoryMark MemoryMarkNow();
/// Gives back everything allocated since `mark`. A mark beyond the present state (taken
/// after an older mark that the arena has since returned to) is ignored.
void MemoryRelease(MemoryMark mark);

#endif  // TABUL_PLATFORM_RUN_MEMORY_H_
