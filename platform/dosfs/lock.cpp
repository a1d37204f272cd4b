// The board's lock on every host: how long to wait, and which host folder is locked.
#include "platform/dosfs/lock.h"

#include "platform/core/signals.h"
#include "platform/dosfs/host_path.h"
#include "platform/host/folder_lock.h"

namespace {

constexpr int kLongestWait = 86400;

}  // namespace

int LockWaitSeconds(std::string_view setting) {
  if (setting.empty() || setting.size() > 9) return kLockWaitDefault;
  int seconds = 0;
  for (char c : setting) {
    if (c < '0' || c > '9') return kLockWaitDefault;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds > kLongestWait ? kLongestWait : seconds;
}

bool LockFolderOf(std::string_view name, std::string* folder) {
  SplitName split;
  if (SplitDosName(name, &split) != 0) return false;
  std::size_t count = split.parts.size() - (split.parts.back().empty() ? 1 : 0);
  return ResolveFolder(split, count, folder) == 0;
}

int FolderLockTry(std::string_view name) {
  std::string folder;
  if (!LockFolderOf(name, &folder)) return kLockUnavailable;
  return HostFolderLockTry(folder);
}

bool FolderLockWait(int seconds) {
  // Counted in steps, not read from the clock, which a test may hold still.
  long steps = static_cast<long>(seconds) * (1000L / kLockRetryMilliseconds);
  for (long i = 0;; ++i) {
    if (SignalsPending()) return false;  // the caller's stop then ends on the signal
    // A lock that can no longer be tried at all is no reason to stop: the run goes on.
    if (HostFolderLockRetry() != kLockBusy) return true;
    if (i >= steps) return false;
    HostLockPause();
  }
}
