// The signal flag: the first signal's number, noted by the host's handler, read by the run.
#include "platform/core/signals.h"

#include <atomic>

namespace {

// Lock-free, so a POSIX handler and a Windows handler thread may both touch them.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// The flag, written by the handlers and read by the run: the one piece of state that signals
// keep.
constinit std::atomic<int> noted{0};
constinit std::atomic<bool> held{false};

}  // namespace

void SignalsNote(int number) {
  if (held.load()) return;
  int none = 0;
  noted.compare_exchange_strong(none, number);  // the first one counts
}

int SignalsPending() {
  return held.load() ? 0 : noted.load();
}

void SignalsHold() {
  held.store(true);
}
